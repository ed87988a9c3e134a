#pragma once

#include <QLabel>
#include <QTimer>

// A few seconds of text at the right of the status bar saying what a quick
// command has just done; the status panels beside it stay as they are.
class StatusNote final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusNote)

public:
    static constexpr int kShownMs = 5000;

    explicit StatusNote(QWidget *parent = nullptr);

    // Shows text for kShownMs, replacing what was shown.
    void say(const QString &text);
    // Takes the text away at once, so an earlier success is not read as the next command's.
    void dismiss();

private:
    QTimer m_timer;
};
