#pragma once

#include "online/lasttxpanelstate.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The strip at the bottom of the main window that shows the last event of
// online mode: serial, button or input state, memory position, the low
// battery mark, the temperature of a sensor, and "Add".
class LastTxPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LastTxPanel)

public:
    LastTxPanel(const QStringList &texts, QWidget *parent = nullptr);

    void showState(const LastTxPanelState &state);
    const LastTxPanelState &state() const { return m_state; }
    void setAddEnabled(bool enabled);
    void applyTexts();

    QLineEdit *lastTxEdit() const { return m_lastTx; }
    QLineEdit *buttonEdit() const { return m_button; }
    QLineEdit *memoryEdit() const { return m_memory; }
    QLabel *lowBatteryLabel() const { return m_lowBattery; }
    QLabel *temperatureLabel() const { return m_temperature; }
    QPushButton *addButton() const { return m_add; }

Q_SIGNALS:
    void addClicked();

private:
    const QStringList &m_texts;
    LastTxPanelState m_state;
    QLabel *m_lastTxLabel;
    QLabel *m_buttonLabel;
    QLabel *m_memoryLabel;
    QLineEdit *m_lastTx;
    QLineEdit *m_button;
    QLineEdit *m_memory;
    QLabel *m_lowBattery;
    QLabel *m_temperature;
    QPushButton *m_add;
};
