/*
 * Builds the settings group: line edits for IP, mask, gateway, NTP and MAC, the transmitter-filter
 * check box, and four write buttons that start disabled. showConfig fills the address edits from a
 * ConfigRecord, and editedConfig parses them back into one, stopping at the first edit that does
 * not parse. fieldName finds an edit's visible label through m_form, so error messages can name
 * the field the user sees. The window toggles the buttons and clears the device fields as the
 * connection changes.
 */
#include "loggertool/gui/loggersettingsbox.h"

#include "loggertool/deviceinput.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The object name is also what fieldName falls back to when an edit has no form label.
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
    // Every button made here starts disabled, and setDeviceButtonsEnabled switches all four
    // together.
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

    m_form = new QFormLayout;
    m_form->addRow(tr("IP adresa:"), ipEdit);
    m_form->addRow(tr("Maska:"), maskEdit);
    m_form->addRow(tr("Brána:"), gateEdit);
    m_form->addRow(tr("NTP server (IP):"), ntpEdit);
    m_form->addRow(tr("MAC adresa:"), macEdit);
    // The check box spans its form row without a label.
    m_form->addRow(txFilterBox);
    auto *buttons = new QGridLayout;
    buttons->addWidget(setConfigButton, 0, 0);
    buttons->addWidget(setTimeButton, 0, 1);
    buttons->addWidget(setMacButton, 1, 0);
    buttons->addWidget(firmwareButton, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(buttons);
    layout->addStretch();
}

void LoggerSettingsBox::showConfig(const ConfigRecord &config)
{
    // The MAC edit is not touched here; only the four addresses and the filter box are set.
    ipEdit->setText(ConfigRecord::addressText(config.ip));
    maskEdit->setText(ConfigRecord::addressText(config.mask));
    gateEdit->setText(ConfigRecord::addressText(config.gateway));
    ntpEdit->setText(ConfigRecord::addressText(config.ntp));
    // Any non-zero filter value checks the box.
    txFilterBox->setChecked(config.txFilter != 0);
}

std::optional<ConfigRecord> LoggerSettingsBox::editedConfig(QLineEdit **badField) const
{
    ConfigRecord config;
    // Each edit is paired with the record field it fills, in form order, so the first bad edit in
    // that order is the one reported.
    const std::pair<QLineEdit *, quint32 *> fields[] = {
        {ipEdit, &config.ip}, {maskEdit, &config.mask}, {gateEdit, &config.gateway}, {ntpEdit, &config.ntp}};
    for (const auto &[edit, value] : fields) {
        const std::optional<quint32> address = DeviceInput::address(edit->text());
        if (!address) {
            if (badField)
                *badField = edit;
            // The fields already parsed went into the local record, which is thrown away with it.
            return std::nullopt;
        }
        *value = *address;
    }
    // The filter is stored as exactly 1 or 0.
    config.txFilter = txFilterBox->isChecked() ? 1 : 0;
    return config;
}

QString LoggerSettingsBox::fieldName(QLineEdit *edit) const
{
    // labelForField gives the label widget the form made for a text row; qobject_cast turns
    // anything else into null.
    const auto *label = qobject_cast<QLabel *>(m_form->labelForField(edit));
    QString name = label ? label->text() : edit->objectName();
    // "Maska:" becomes "Maska".
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

void LoggerSettingsBox::clearDeviceFields()
{
    // ipEdit is kept so that the address chosen for the next connection stays.
    for (QLineEdit *e : {maskEdit, gateEdit, ntpEdit, macEdit})
        e->clear();
    txFilterBox->setChecked(false);
}

void LoggerSettingsBox::setDeviceButtonsEnabled(bool enabled)
{
    for (QPushButton *b : {setConfigButton, setTimeButton, setMacButton, firmwareButton})
        b->setEnabled(enabled);
}
