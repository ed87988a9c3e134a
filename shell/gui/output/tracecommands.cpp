/*
 * Saves the active link trace to a text file the user picks in a save dialog opened from the
 * action it is given. The constructor connects that action to saveTrace and gives it its text.
 * applyTexts stores the language code, and the dialog title, filter and error text are later read
 * in that language, so applyTexts must run again whenever the language changes.
 */
#include "shell/gui/output/tracecommands.h"

#include "link/linktrace.h"
#include "model/extratexts.h"
#include "model/gui/messages.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>

TraceCommands::TraceCommands(QWidget *window, QAction *saveAction)
    : QObject(window)
    , m_window(window)
    , m_saveAction(saveAction)
{
    connect(m_saveAction, &QAction::triggered, this, &TraceCommands::saveTrace);
    // Runs with the default language code, so the action has a text before any language is
    // applied.
    applyTexts(m_languageCode);
}

void TraceCommands::applyTexts(const QString &languageCode)
{
    m_languageCode = languageCode;
    m_saveAction->setText(ExtraTexts::text(ExtraTexts::Id::SaveLinkTrace, languageCode));
}

void TraceCommands::saveTrace()
{
    // With no active trace the command does nothing, not even open the dialog.
    LinkTrace *trace = LinkTrace::active();
    if (!trace)
        return;
    QString title = m_saveAction->text();
    // The dialog title is the action text without its trailing ellipsis and its mnemonic
    // ampersand.
    title.remove(QStringLiteral(" ...")).remove(QLatin1Char('&'));
    QFileDialog dialog(m_window, title, QDir::homePath(),
                       ExtraTexts::text(ExtraTexts::Id::LinkTraceFilter, m_languageCode));
    dialog.setObjectName(QStringLiteral("SaveTraceDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QStringLiteral("tavrel-trace-%1.txt")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QString error;
    // On failure, save fills error, and the message shows it together with the path in native
    // separators.
    if (!trace->save(path, &error))
        Messages::error(m_window, ExtraTexts::text(ExtraTexts::Id::LinkTraceNotSaved, m_languageCode)
                                      .arg(QDir::toNativeSeparators(path), error));
}
