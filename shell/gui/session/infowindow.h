#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The small progress notice shown while a long step runs; its Cancel button
// raises the cancel request of the running receiver operation.
class InfoWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoWindow)

public:
    explicit InfoWindow(QWidget *mainWindow);

    // Shows the notice modelessly, centred on the main window, and lets pending
    // interface events run so that it is drawn before the work starts.
    void showNotice(const QString &text, bool cancellable);
    void closeNotice();

    bool cancelRequested() const { return m_cancel; }

Q_SIGNALS:
    // The cancel request changed: raised by the button, cleared on show and close.
    void cancelChanged(bool requested);

private:
    void setCancel(bool requested);

    QWidget *m_mainWindow;
    QLabel *m_label;
    QPushButton *m_cancelButton;
    bool m_cancel = false;
};
