#pragma once

#include "monitor/monitormessage.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The message dialog: text, colour, size, blinking, sound, picture and what
// an activation does, of one monitoring message.
class MessageDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageDialog)

public:
    explicit MessageDialog(const QStringList &texts, QWidget *parent = nullptr);

    // Fills the controls from a message; its events are not shown.
    void setMessage(const MonitorMessage &message);
    // The values of the controls (number and events empty).
    MonitorMessage message() const;

    // How "Play" sounds a file; nothing plays without it.
    void setPlayer(std::function<void(const QString &path)> play) { m_play = std::move(play); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void applyTexts();
    void updateEnabled();
    void showWindowToggled(bool on);
    void chooseSoundFile();
    void choosePicture();

    const QStringList &m_texts;
    std::function<void(const QString &)> m_play;
    bool m_storedActivation = false;

    QLineEdit *m_textEdit = nullptr;
    QComboBox *m_colourCombo = nullptr;
    QComboBox *m_sizeCombo = nullptr;
    QComboBox *m_soundCombo = nullptr;
    QLineEdit *m_soundFileEdit = nullptr;
    QPushButton *m_soundOpenButton = nullptr;
    QPushButton *m_playButton = nullptr;
    QCheckBox *m_blinkBox = nullptr;
    QCheckBox *m_activationBox = nullptr;
    QCheckBox *m_windowBox = nullptr;
    QLineEdit *m_pictureEdit = nullptr;
    QPushButton *m_pictureOpenButton = nullptr;
    QList<QLabel *> m_labels; // in the order of their language entries below
    QLabel *m_sizeNote = nullptr;
};
