/*
 * Implements the document interface's questions, file choices and refreshes on top of the main
 * window. Message texts are looked up in the context's text table. The file dialogs are Qt's own
 * rather than native ones, filtered to the program's data files. The new-file form supplies the
 * receiver type, and the view, settings and monitoring calls pass straight to the window.
 */
#include "shell/gui/records/filecommandsui.h"

#include "model/gui/messages.h"
#include "model/gui/newfiledialog.h"
#include "shell/gui/mainwindow/maincontext.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"

#include <QFileDialog>

namespace {

const QString kFilter = QStringLiteral("Tavrel files (*.tvd);;All files (*.*)");

// Only Yes and No map through; any other button becomes Cancel.
DocumentUi::Answer answerOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes: return DocumentUi::Answer::Yes;
    case QMessageBox::No: return DocumentUi::Answer::No;
    default: return DocumentUi::Answer::Cancel;
    }
}

} // namespace

FileCommandsUi::FileCommandsUi(MainContext &context, MainWindow &window, NewFileDialog &newForm)
    : m_context(context)
    , m_window(window)
    , m_newForm(newForm)
{
}

DocumentUi::Answer FileCommandsUi::askYesNoCancel(const UserMessage &question, bool titledWithCaption)
{
    // With titledWithCaption false, the box carries a fixed title instead of the window's caption;
    // Yes is the default button.
    const QString title = titledWithCaption ? m_window.windowTitle() : QStringLiteral("Tavrel");
    return answerOf(Messages::question(&m_window, title, question.text(m_context.texts),
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes));
}

DocumentUi::Answer FileCommandsUi::askYesNoDefaultNo(const UserMessage &question)
{
    const QMessageBox::StandardButton button = Messages::question(
        &m_window, m_window.windowTitle(), question.text(m_context.texts), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::No);
    // Anything but Yes counts as No.
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void FileCommandsUi::showError(const UserMessage &message)
{
    Messages::error(&m_window, message.text(m_context.texts));
}

QString FileCommandsUi::chooseOpenFile(const QString &startDir)
{
    // Returns an empty string when the dialog is cancelled or nothing is selected.
    QFileDialog dialog(&m_window, QString(), startDir, kFilter);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString FileCommandsUi::chooseSaveFile(const QString &proposed)
{
    // The proposed name is both the start path and, when not empty, the preselected file; a name
    // typed without a suffix gets the tvd suffix.
    QFileDialog dialog(&m_window, QString(), proposed, kFilter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("tvd"));
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> FileCommandsUi::chooseReceiverType(const QList<ReceiverTypeEntry> &types)
{
    m_newForm.setTypes(types);
    // A cancelled form gives no type; an accepted one gives the id the form reports.
    if (m_newForm.exec() != QDialog::Accepted)
        return std::nullopt;
    return m_newForm.chosenTypeId();
}

void FileCommandsUi::refreshViews()
{
    m_window.refreshViews();
}

void FileCommandsUi::refreshRecordLists()
{
    m_window.refreshRecordLists();
}

void FileCommandsUi::showFileView()
{
    m_window.showTab(StatusRefresh::UserPage);
}

void FileCommandsUi::showMemoryView()
{
    m_window.showTab(StatusRefresh::MemoryPage);
}

void FileCommandsUi::storeFileViewWidths()
{
    // The column widths are kept by the views object that the window holds.
    m_window.views().storeFileWidths();
}

void FileCommandsUi::loadFileViewWidths()
{
    m_window.views().loadFileWidths();
}

void FileCommandsUi::saveSettings()
{
    m_window.saveSettings();
}

void FileCommandsUi::saveMonitoring()
{
    m_window.saveMonitoring();
}
