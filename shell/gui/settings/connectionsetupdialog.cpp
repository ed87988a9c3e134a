/*
 * Builds the modal Communication Setup dialog and runs its edit cycle. The constructor lays out
 * both the serial and the TCP fields once, and showType shows one set and hides the other. edit
 * copies the link into m_values, refreshes the captions, fills the fields from m_values and runs
 * the dialog. OK goes to confirm, which passes the entered texts through ConnectionSetup::check
 * and accepts only on success, so link is written back only from checked values. edit can only
 * select a port or speed that fillLists has put into the lists; any other value leaves that field
 * empty.
 */
#include "shell/gui/settings/connectionsetupdialog.h"

#include "link/serialport.h"
#include "model/gui/dialogbuttons.h"
#include "model/gui/messages.h"
#include "shell/connectionsetup.h"
#include "shell/serialportline.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Typed text is never added to the list, so the list keeps only what fillLists offers, and what
// the user typed is read through currentText.
QComboBox *editableCombo(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

ConnectionSetupDialog::ConnectionSetupDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("CommSetupForm"));
    setWindowTitle(QStringLiteral("Communication Setup"));
    // A fixed-size dialog with a title bar and a close button only; the layout's SetFixedSize
    // below also fixes its size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    m_typeBox = new QGroupBox(QStringLiteral("Connect over"), this);
    m_typeBox->setObjectName(QStringLiteral("ConnTypeRadio"));
    m_typeGroup = new QButtonGroup(this);
    auto *serial = new QRadioButton(QStringLiteral("COM port"), m_typeBox);
    serial->setObjectName(QStringLiteral("ConnTypeSerial"));
    auto *tcp = new QRadioButton(QStringLiteral("TCP/IP"), m_typeBox);
    tcp->setObjectName(QStringLiteral("ConnTypeTcp"));
    // The button ids are the LinkSettings connection type values, so checkedId and idClicked give
    // the type directly.
    m_typeGroup->addButton(serial, LinkSettings::Serial);
    m_typeGroup->addButton(tcp, LinkSettings::Tcp);
    auto *typeLayout = new QHBoxLayout(m_typeBox);
    typeLayout->addWidget(serial);
    typeLayout->addWidget(tcp);

    m_numLabel = label(this, "NumLabel", QStringLiteral("Port"));
    m_portCombo = editableCombo(this, "ComboPortNum");
    m_portLine = label(this, "PortInfoLabel", QString());
    m_portLine->setWordWrap(true);
    m_portLine->setMinimumWidth(300);
    QFont small = m_portLine->font();
    // The port information line uses 90% of the label font: a 10 pt font becomes 9 pt.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_portLine->setFont(small);
    m_speedLabel = label(this, "SpeedLabel", QStringLiteral("Speed"));
    m_speedCombo = editableCombo(this, "ComboPortSpeed");
    m_unitLabel = label(this, "UnitLabel", QStringLiteral("bit/s"));
    m_addressLabel = label(this, "IPAddressLabel", QStringLiteral("Address"));
    m_addressEdit = new QLineEdit(this);
    m_addressEdit->setObjectName(QStringLiteral("IPAddressEdit"));
    m_ipPortLabel = label(this, "IPPortLabel", QStringLiteral("Port"));
    m_ipPortEdit = new QLineEdit(this);
    m_ipPortEdit->setObjectName(QStringLiteral("IPPortEdit"));
    m_modeLabel = label(this, "ModeLabel", QStringLiteral("Dump read"));
    m_dumpReadBox = new QCheckBox(this);
    m_dumpReadBox->setObjectName(QStringLiteral("DumpReadBox"));
    // The dump-read row is built but kept hidden; confirm still reads its box, which edit always
    // unchecks.
    m_modeLabel->hide();
    m_dumpReadBox->hide();
    m_numLabel->setBuddy(m_portCombo);
    m_speedLabel->setBuddy(m_speedCombo);
    m_addressLabel->setBuddy(m_addressEdit);
    m_ipPortLabel->setBuddy(m_ipPortEdit);

    m_okButton = DialogButtons::ok(this);
    m_cancelButton = DialogButtons::cancel(this);

    auto *grid = new QGridLayout;
    grid->addWidget(m_numLabel, 0, 0);
    grid->addWidget(m_portCombo, 0, 1);
    grid->addWidget(m_portLine, 1, 1, 1, 2);
    grid->addWidget(m_speedLabel, 2, 0);
    grid->addWidget(m_speedCombo, 2, 1);
    grid->addWidget(m_unitLabel, 2, 2);
    grid->addWidget(m_addressLabel, 3, 0);
    grid->addWidget(m_addressEdit, 3, 1, 1, 2);
    grid->addWidget(m_ipPortLabel, 4, 0);
    grid->addWidget(m_ipPortEdit, 4, 1, 1, 2);
    grid->addWidget(m_modeLabel, 5, 0);
    grid->addWidget(m_dumpReadBox, 5, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_typeBox);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(DialogButtons::row(m_okButton, m_cancelButton));
    // The dialog takes the layout's size hint, so hiding one set of fields in showType shrinks or
    // grows the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_typeGroup, &QButtonGroup::idClicked, this, [this](int id) { showType(id); });
    connect(m_portCombo, &QComboBox::currentTextChanged, this, [this] { updatePortLine(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { confirm(); });
}

void ConnectionSetupDialog::fillLists()
{
    m_portCombo->clear();
    // Each port number is judged by SerialPortLine::listed from whether the port exists and from
    // its probe result; portItems builds the list texts from those answers.
    m_portCombo->addItems(ConnectionSetup::portItems(
        [](int n) { return SerialPortLine::listed(portExists(n), SerialPortLine::probe(n)); }));
    m_speedCombo->clear();
    m_speedCombo->addItems(ConnectionSetup::speedItems());
}

void ConnectionSetupDialog::setComboText(QComboBox *combo, const QString &text)
{
    // Only an exact match selects an item; with none, index -1 leaves no current item and the edit
    // text is set empty as well, so confirm sees an empty entry.
    const int index = combo->findText(text, Qt::MatchExactly);
    combo->setCurrentIndex(index);
    if (index < 0)
        combo->setEditText(QString());
}

bool ConnectionSetupDialog::edit(LinkSettings &link)
{
    m_values = link;
    // Sets a label's text, a group box's title or, for the dialog itself, the window title; the
    // captions are set again on each edit, so a changed texts list shows the next time.
    const auto caption = [this](int entry, QWidget *widget, const QString &designText) {
        // An entry that the language file leaves empty keeps the design text.
        const QString text = m_texts.value(entry).isEmpty() ? designText : m_texts.value(entry);
        if (auto *l = qobject_cast<QLabel *>(widget))
            l->setText(text);
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            box->setTitle(text);
        else
            widget->setWindowTitle(text);
    };
    caption(40, this, QStringLiteral("Communication Setup"));
    caption(41, m_numLabel, QStringLiteral("Port"));
    caption(42, m_speedLabel, QStringLiteral("Speed"));
    caption(43, m_modeLabel, QStringLiteral("Dump read"));
    caption(147, m_typeBox, QStringLiteral("Connect over"));
    caption(148, m_addressLabel, QStringLiteral("Address"));
    caption(149, m_ipPortLabel, QStringLiteral("Port"));

    setComboText(m_portCombo, ConnectionSetup::portItem(m_values.portNumber));
    setComboText(m_speedCombo, QString::number(m_values.baudRate));
    m_dumpReadBox->setChecked(false);
    m_addressEdit->setText(m_values.ipAddress);
    m_ipPortEdit->setText(m_values.ipPort);
    // Any stored type other than Tcp opens on the serial fields.
    const int type = m_values.connectionType == LinkSettings::Tcp ? LinkSettings::Tcp : LinkSettings::Serial;
    m_typeGroup->button(type)->setChecked(true);
    showType(type);
    // Called directly because the port text may be the same as after the last edit, and then
    // currentTextChanged does not fire.
    updatePortLine();
    // Any ending other than an accept from confirm leaves link as it was.
    if (exec() != QDialog::Accepted)
        return false;
    link = m_values;
    return true;
}

void ConnectionSetupDialog::showType(int type)
{
    // Any id other than Tcp, including -1 when no button is checked, counts as serial.
    const bool serial = type != LinkSettings::Tcp;
    for (QWidget *w : {static_cast<QWidget *>(m_numLabel), static_cast<QWidget *>(m_portCombo),
                       static_cast<QWidget *>(m_portLine), static_cast<QWidget *>(m_speedLabel),
                       static_cast<QWidget *>(m_speedCombo), static_cast<QWidget *>(m_unitLabel)})
        w->setVisible(serial);
    for (QWidget *w : {static_cast<QWidget *>(m_addressLabel), static_cast<QWidget *>(m_addressEdit),
                       static_cast<QWidget *>(m_ipPortLabel), static_cast<QWidget *>(m_ipPortEdit)})
        w->setVisible(!serial);
}

void ConnectionSetupDialog::updatePortLine()
{
    // A negative number means the text names no port, and the information line is emptied;
    // otherwise the port is probed again on each change of the text.
    const int number = ConnectionSetup::portNumberOf(m_portCombo->currentText());
    m_portLine->setText(number < 0 ? QString() : SerialPortLine::text(number, SerialPortLine::probe(number)));
}

void ConnectionSetupDialog::confirm()
{
    ConnectionSetup::Entered entered;
    // The same normalisation as in edit: anything but Tcp is taken as Serial.
    entered.connectionType = m_typeGroup->checkedId() == LinkSettings::Tcp ? LinkSettings::Tcp : LinkSettings::Serial;
    entered.portText = m_portCombo->currentText();
    entered.speedText = m_speedCombo->currentText();
    entered.ipAddress = m_addressEdit->text();
    entered.ipPort = m_ipPortEdit->text();
    // check gets the raw texts together with m_values and returns either the link to keep or an
    // error text entry with the field to blame.
    const ConnectionSetup::CheckResult checked = ConnectionSetup::check(entered, m_values);
    if (!checked.ok()) {
        Messages::error(this, m_texts.value(checked.errorEntry));
        // The field to blame takes the focus with its text selected, so typing replaces it; the IP
        // port edit only takes the focus.
        switch (checked.field) {
        case ConnectionSetup::Field::Port:
            m_portCombo->setFocus();
            m_portCombo->lineEdit()->selectAll();
            break;
        case ConnectionSetup::Field::Speed:
            m_speedCombo->setFocus();
            m_speedCombo->lineEdit()->selectAll();
            break;
        case ConnectionSetup::Field::Address:
            m_addressEdit->setFocus();
            m_addressEdit->selectAll();
            break;
        case ConnectionSetup::Field::IpPort:
            m_ipPortEdit->setFocus();
            break;
        case ConnectionSetup::Field::None:
            break;
        }
        // The dialog stays open for another try, and m_values is unchanged.
        return;
    }
    m_values = checked.link;
    // dumpRead is not part of the check and is taken from the box.
    m_values.dumpRead = m_dumpReadBox->isChecked();
    accept();
}
