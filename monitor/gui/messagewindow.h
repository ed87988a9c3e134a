#pragma once

#include "monitor/messagestyle.h"

#include <QWidget>

class QLabel;

// The window of one active message: its text on the message's colours at
// the top and its picture below. Closing it only hides it; the message
// stays active until it is deactivated.
class MessageWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageWindow)

public:
    explicit MessageWindow(QWidget *parent = nullptr);

    // Caption, text, font and colours, and the picture (built-in when none or unusable).
    void showMessage(const QString &caption, const QString &text, const MessageLook &look, const QString &picture);
    // The colours of the text; the blink timer calls this.
    void setColours(const MessageColours &colours);
    // Another font family for the text, at its size.
    void setFontName(const QString &name);
    MessageColours colours() const { return m_colours; }
    QString text() const;
    // The picture shown is the named file rather than the built-in one.
    bool showsOwnPicture() const { return m_ownPicture; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePicture();

    QLabel *m_label;
    QLabel *m_picture;
    MessageColours m_colours;
    bool m_ownPicture = false;
};
