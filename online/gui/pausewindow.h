#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of a pause after a failed read in online mode: the
// waiting text, a bar over the 30 seconds and Cancel, which leaves online mode.
class PauseWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PauseWindow)

public:
    explicit PauseWindow(const QStringList &texts, QWidget *parent = nullptr);

    // Shows the window with the text of a language entry and an empty bar.
    void start(int entry);
    void setProgress(int percent);
    void finish();
    int progress() const;
    QPushButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void cancelled();

protected:
    // Escape and the window's close button act as Cancel.
    void reject() override;

private:
    const QStringList &m_texts;
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};
