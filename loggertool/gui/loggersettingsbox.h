#pragma once

#include "link/configrecord.h"

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The group "Nastavení": the device's network configuration, transmitter
// filter and MAC address as edited, and the buttons that write them.
class LoggerSettingsBox final : public QGroupBox
{
    Q_OBJECT

public:
    explicit LoggerSettingsBox(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LoggerSettingsBox)

    QLineEdit *ipEdit = nullptr;
    QLineEdit *maskEdit = nullptr;
    QLineEdit *gateEdit = nullptr;
    QLineEdit *ntpEdit = nullptr;
    QLineEdit *macEdit = nullptr;
    QCheckBox *txFilterBox = nullptr;
    QPushButton *setConfigButton = nullptr;
    QPushButton *setTimeButton = nullptr;
    QPushButton *setMacButton = nullptr;
    QPushButton *firmwareButton = nullptr;

    void showConfig(const ConfigRecord &config);
    // The configuration as edited: every address parsed as the device takes it.
    ConfigRecord editedConfig() const;
    // Everything but the IP address.
    void clearDeviceFields();
    void setDeviceButtonsEnabled(bool enabled);
};
