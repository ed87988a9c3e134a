/*
 * Runs the file commands on the monitoring data held by a Monitor: load, open, save, save as, the
 * monitoring part of "Save all" and the question on close. Errors and questions go through
 * Messages, with texts looked up by index in the shared list. Before choosing a file, open may
 * call the injected saveAll callback, then checks needsSaving again so that a failed save stops
 * the open. The saving paths record their outcome with setSaved.
 */
#include "monitor/gui/monitorfilecommands.h"

#include "model/gui/messages.h"
#include "monitor/monitor.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString kFilter = QStringLiteral("Tavrel monitoring files (*.mon);;All files (*.*)");
// These are indexes into m_texts for the texts of the two questions.
constexpr int kSaveFirstEntry = 97;
constexpr int kSaveChangesEntry = 84;
constexpr int kMonitoringEntry = 231;

} // namespace

MonitorFileCommands::MonitorFileCommands(Monitor &monitor, const QStringList &texts, QWidget *window,
                                         std::function<void()> saveAll)
    : m_monitor(monitor)
    , m_texts(texts)
    , m_window(window)
    , m_saveAll(std::move(saveAll))
{
}

bool MonitorFileCommands::load()
{
    const Monitor::Result r = m_monitor.load();
    // Any message the load returns is shown, even when r.ok is true, so a successful load can
    // still report a notice.
    if (!r.message.isNull())
        Messages::error(m_window, r.message.text(m_texts));
    return r.ok;
}

QString MonitorFileCommands::chooseFile(bool forSaving)
{
    const QString current = m_monitor.fileName();
    // The dialog starts in the folder of the current file, or in the dialog's default folder when
    // there is no file name yet.
    QFileDialog dialog(m_window, QString(), current.isEmpty() ? QString() : QFileInfo(current).absolutePath(), kFilter);
    dialog.setObjectName(forSaving ? QStringLiteral("SaveMonitorDialog") : QStringLiteral("OpenMonitorDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (forSaving) {
        dialog.setDefaultSuffix(QStringLiteral("mon"));
        if (!current.isEmpty())
            dialog.selectFile(current);
    }
    // A cancelled dialog, or one with no file selected, returns an empty string, which every
    // caller takes as "nothing chosen".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool MonitorFileCommands::open()
{
    if (m_monitor.needsSaving()) {
        const QMessageBox::StandardButton answer =
            Messages::question(m_window, QStringLiteral("Tavrel"), m_texts.value(kSaveFirstEntry),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Cancel, or any answer other than Yes or No, abandons the open before a file is chosen.
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return false;
        if (answer == QMessageBox::Yes) {
            if (m_saveAll)
                m_saveAll();
            // A save that failed or was cancelled keeps the monitoring it was to keep.
            if (m_monitor.needsSaving())
                return false;
        }
    }
    const QString path = chooseFile(false);
    if (path.isEmpty())
        return false;
    m_monitor.setFileName(path);
    return load();
}

bool MonitorFileCommands::save()
{
    const Monitor::Result r = m_monitor.save();
    // Only a failure is reported here, unlike load, which shows any message.
    if (!r.ok)
        Messages::error(m_window, r.message.text(m_texts));
    return r.ok;
}

bool MonitorFileCommands::saveAs()
{
    const QString path = chooseFile(true);
    if (path.isEmpty()) {
        // Cancelling the file choice records the monitoring as not saved.
        m_monitor.setSaved(false);
        return false;
    }
    m_monitor.setFileName(path);
    const bool saved = save();
    m_monitor.setSaved(saved);
    return saved;
}

void MonitorFileCommands::saveAll()
{
    // With no content there is nothing to save. With no file name yet, the save goes through
    // saveAs so the user picks a file.
    if (!m_monitor.hasContent())
        return;
    if (m_monitor.fileName().isEmpty()) {
        saveAs();
        return;
    }
    m_monitor.setSaved(save());
}

bool MonitorFileCommands::confirmClose()
{
    if (!m_monitor.needsSaving())
        return true;
    const QMessageBox::StandardButton answer = Messages::question(
        m_window, m_window ? m_window->windowTitle() : QStringLiteral("Tavrel"),
        m_texts.value(kSaveChangesEntry) + QStringLiteral(" - ") + m_texts.value(kMonitoringEntry),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // No closes without saving, and Cancel keeps the window open. Yes saves, and only a successful
    // save lets the window close.
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    if (m_monitor.fileName().isEmpty())
        return saveAs();
    const bool saved = save();
    m_monitor.setSaved(saved);
    return saved;
}
