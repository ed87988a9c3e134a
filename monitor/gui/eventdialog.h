#pragma once

#include "model/transmittertype.h"
#include "monitor/monitorevent.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The event dialog: the transmitter serial and button of one monitoring
// event, with the transmitter types of Tx.def, and the user fields of the
// matching record shown read-only.
class EventDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventDialog)

public:
    explicit EventDialog(const QStringList &texts, QWidget *parent = nullptr);

    // Tx.def, the captions of the user fields and which of them are shown.
    void prepare(const QString &txDefPath, const std::array<QString, 5> &labels, const std::array<bool, 5> &shown);
    void setEvent(const MonitorEvent &event);
    // The event as accepted; unchanged when the dialog was cancelled.
    MonitorEvent event() const { return m_event; }

private:
    void buildControls();
    void applyTexts();
    int foundType() const;
    void showTransmitter();
    void setSerialText(const QString &text);
    void setButtonText(const QString &text);
    bool checkSerial();
    void onTypeChanged();
    void onButtonBoxClicked();
    void onInputChosen();
    void acceptIfValid();

    const QStringList &m_texts;
    QString m_txDefPath;
    QList<TransmitterType> m_types;
    int m_typeIndex = 0;
    MonitorEvent m_event;

    QLineEdit *m_serialEdit = nullptr;
    QComboBox *m_typeCombo = nullptr;
    QComboBox *m_buttonCombo = nullptr;
    QGroupBox *m_buttonGroup = nullptr;
    std::array<QFrame *, 4> m_buttonShapes{};
    std::array<QCheckBox *, 4> m_buttonBoxes{};
    QGroupBox *m_inputGroup = nullptr;
    QVBoxLayout *m_inputLayout = nullptr;
    QButtonGroup *m_inputButtons = nullptr;
    QList<QLabel *> m_captions; // serial, type, button
    std::array<QLabel *, 5> m_userLabels{};
    std::array<QLineEdit *, 5> m_userEdits{};
};
