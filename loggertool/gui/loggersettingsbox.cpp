#include "loggertool/gui/loggersettingsbox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setEnabled(false);
    return b;
}

} // namespace

LoggerSettingsBox::LoggerSettingsBox(QWidget *parent)
    : QGroupBox(tr("Nastavení"), parent)
{
    ipEdit = edit(this, "IPEdit");
    maskEdit = edit(this, "MaskEdit");
    gateEdit = edit(this, "GateEdit");
    ntpEdit = edit(this, "NTPEdit");
    macEdit = edit(this, "MACEdit");
    txFilterBox = new QCheckBox(tr("Ukládat jen Tx nahrané v přijímači"), this);
    txFilterBox->setObjectName(QStringLiteral("TxFilterBox"));
    setConfigButton = button(this, "SetConfigButton", tr("Nastav param."));
    setTimeButton = button(this, "SetTimeButton", tr("Nastav čas z PC"));
    setMacButton = button(this, "SetMACButton", tr("Nastav MAC"));
    firmwareButton = button(this, "FWButton", tr("Upload fw"));

    auto *form = new QFormLayout;
    form->addRow(tr("IP adresa:"), ipEdit);
    form->addRow(tr("Maska:"), maskEdit);
    form->addRow(tr("Brána:"), gateEdit);
    form->addRow(tr("NTP server (IP):"), ntpEdit);
    form->addRow(tr("MAC adresa:"), macEdit);
    form->addRow(txFilterBox);
    auto *buttons = new QGridLayout;
    buttons->addWidget(setConfigButton, 0, 0);
    buttons->addWidget(setTimeButton, 0, 1);
    buttons->addWidget(setMacButton, 1, 0);
    buttons->addWidget(firmwareButton, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
}

void LoggerSettingsBox::showConfig(const ConfigRecord &config)
{
    ipEdit->setText(ConfigRecord::addressText(config.ip));
    maskEdit->setText(ConfigRecord::addressText(config.mask));
    gateEdit->setText(ConfigRecord::addressText(config.gateway));
    ntpEdit->setText(ConfigRecord::addressText(config.ntp));
    txFilterBox->setChecked(config.txFilter != 0);
}

ConfigRecord LoggerSettingsBox::editedConfig() const
{
    ConfigRecord config;
    config.ip = ConfigRecord::parseAddress(ipEdit->text());
    config.mask = ConfigRecord::parseAddress(maskEdit->text());
    config.gateway = ConfigRecord::parseAddress(gateEdit->text());
    config.ntp = ConfigRecord::parseAddress(ntpEdit->text());
    config.txFilter = txFilterBox->isChecked() ? 1 : 0;
    return config;
}

void LoggerSettingsBox::clearDeviceFields()
{
    for (QLineEdit *e : {maskEdit, gateEdit, ntpEdit, macEdit})
        e->clear();
    txFilterBox->setChecked(false);
}

void LoggerSettingsBox::setDeviceButtonsEnabled(bool enabled)
{
    for (QPushButton *b : {setConfigButton, setTimeButton, setMacButton, firmwareButton})
        b->setEnabled(enabled);
}
