/*
 * Connects a LinkTrace's file to message boxes: startFile reports a failed start at once, and
 * reportStops installs a handler that reports later stops on the interface thread.
 */
#include "link/gui/tracemessages.h"

#include "link/linktrace.h"
#include "model/extratexts.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace {

void showError(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace

namespace TraceMessages {

void reportStops(LinkTrace &trace, const QString &languageCode, const QString &title)
{
    const QString format = ExtraTexts::text(ExtraTexts::Id::LinkTraceStopped, languageCode);
    // Called on the trace file's thread; the box is shown on the interface thread.
    trace.setStopHandler([format, title](const QString &path, const QString &reason) {
        const QString text = format.arg(QDir::toNativeSeparators(path), reason);
        // The queued call returns at once, so the trace thread never waits for the user to close
        // the box.
        QMetaObject::invokeMethod(qApp, [title, text] { showError(title, text); }, Qt::QueuedConnection);
    });
}

bool startFile(LinkTrace &trace, const QString &path, const QString &languageCode, const QString &title)
{
    if (path.isEmpty())
        return true;
    QString error;
    if (trace.startFile(path, &error))
        return true;
    showError(title, ExtraTexts::text(ExtraTexts::Id::LinkTraceNotOpened, languageCode)
                         .arg(QDir::toNativeSeparators(path), error));
    return false;
}

} // namespace TraceMessages
