/*
 * A status-bar label that shows a note and then hides it again. say sets the text and tooltip,
 * shows the label and restarts a single-shot timer, so a second say within kShownMs gets a full
 * kShownMs. The timer's timeout calls dismiss, which also runs at once when called directly and
 * stops the pending timeout.
 */
#include "shell/gui/mainwindow/statusnote.h"

StatusNote::StatusNote(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("StatusNote"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(kShownMs);
    connect(&m_timer, &QTimer::timeout, this, &StatusNote::dismiss);
    hide();
}

void StatusNote::say(const QString &text)
{
    setText(text);
    setToolTip(text);
    show();
    m_timer.start();
}

void StatusNote::dismiss()
{
    m_timer.stop();
    clear();
    setToolTip(QString());
    hide();
}
