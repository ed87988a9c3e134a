#pragma once

#include "link/configrecord.h"

#include <QGroupBox>

#include <optional>

class QCheckBox;
class QFormLayout;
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
    // The configuration as edited; nullopt when an address edit holds no address
    // (four numbers 0-255), the first such edit then in badField.
    std::optional<ConfigRecord> editedConfig(QLineEdit **badField = nullptr) const;
    // The edit's name as its label shows it, without the colon.
    QString fieldName(QLineEdit *edit) const;
    // Everything but the IP address.
    void clearDeviceFields();
    void setDeviceButtonsEnabled(bool enabled);

private:
    QFormLayout *m_form = nullptr;
};
