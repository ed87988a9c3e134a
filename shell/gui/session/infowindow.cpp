/*
 * Runs a small tool window with a bold centred label and a Cancel button for long steps. Pressing
 * Cancel sets a cancel flag through setCancel, which emits cancelChanged on each real change.
 * showNotice and closeNotice clear that flag.
 */
#include "shell/gui/session/infowindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The hints leave a title bar without a close button, so the window closes only through
// closeNotice.
InfoWindow::InfoWindow(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_mainWindow(mainWindow)
    , m_label(new QLabel(QStringLiteral("Working ..."), this))
    , m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("Tavrel"));
    m_label->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(240);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    // The button stays disabled unless showNotice is asked for a cancellable notice.
    m_cancelButton->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { setCancel(true); });
}

void InfoWindow::setCancel(bool requested)
{
    // Setting the same value again emits nothing, so listeners see only real changes.
    if (m_cancel == requested)
        return;
    m_cancel = requested;
    Q_EMIT cancelChanged(requested);
}

void InfoWindow::showNotice(const QString &text, bool cancellable)
{
    m_label->setText(text);
    m_cancelButton->setEnabled(cancellable);
    // A cancellable notice starts with no request pending. A non-cancellable one leaves the flag
    // as it was.
    if (cancellable)
        setCancel(false);
    adjustSize();
    if (m_mainWindow) {
        const QRect frame = m_mainWindow->frameGeometry();
        move(frame.center() - rect().center());
    }
    show();
    raise();
    // One pass over the pending events, with input left out, gets the window drawn before the
    // caller blocks.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void InfoWindow::closeNotice()
{
    hide();
    setCancel(false);
    m_cancelButton->setEnabled(false);
}
