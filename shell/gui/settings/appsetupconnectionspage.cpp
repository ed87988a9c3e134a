/*
 * Edits the connection profiles through a ProfileList built on the program's profile list, so
 * every change takes effect at once. Selecting a grid row runs rowSelected, which loads that row's
 * fields into the edits through ProfileList::fieldsOf. Add and Save pass fields() and the selected
 * row to the list. The result carries either a problem, which report shows and points at with
 * focus, or the row to select. fillGrid then redraws the grid from the list, refreshes the fields
 * and emits profilesChanged. applyTexts must run before report, because report needs
 * m_languageCode for texts the language table lacks.
 */
#include "shell/gui/settings/appsetupconnectionspage.h"

#include "model/extratexts.h"
#include "model/gui/messages.h"
#include "shell/gui/settings/filechoice.h"
#include "shell/gui/settings/listgrid.h"
#include "shell/gui/settings/radiogroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using ListGrid::named;

namespace {

// Number of grid columns. applyTexts supplies six header texts, and only columns 1 and 2 get
// titles.
constexpr int kColumns = 6;

} // namespace

// The grid starts with one row. Members are initialized in the header's declaration order, which
// this list follows.
AppSetupConnectionsPage::AppSetupConnectionsPage(const QStringList &texts, QList<ConnectionProfile> &profiles,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_list(profiles)
    , m_grid(named(new QTableWidget(1, kColumns, this), "ConnGrid"))
    , m_typeRadio(new RadioGroup(QStringLiteral("ConnTypeRadio"), 2, this))
    , m_numLabel(named(new QLabel(this), "NumLabel"))
    , m_portCombo(named(new QComboBox(this), "ComboPortNum"))
    , m_speedLabel(named(new QLabel(this), "SpeedLabel"))
    , m_speedCombo(named(new QComboBox(this), "ComboPortSpeed"))
    , m_unitLabel(named(new QLabel(QStringLiteral("bit/s"), this), "SpeedUnitLabel"))
    , m_addressLabel(named(new QLabel(this), "IPAddressLabel"))
    , m_addressEdit(named(new QLineEdit(this), "IPAddressEdit"))
    , m_ipPortLabel(named(new QLabel(this), "IPPortLabel"))
    , m_ipPortEdit(named(new QLineEdit(this), "IPPortEdit"))
    , m_nameLabel(named(new QLabel(this), "NameLabel"))
    , m_nameEdit(named(new QLineEdit(this), "NameEdit"))
    , m_downloadBox(named(new QCheckBox(this), "ConnDownloadBox"))
    , m_onlineBox(named(new QCheckBox(this), "ConnOnlineBox"))
    , m_monitorBox(named(new QCheckBox(this), "ConnMonitorBox"))
    , m_dataBox(named(new QCheckBox(this), "ConnOpenDataBox"))
    , m_dataEdit(named(new QLineEdit(this), "ConnDataEdit"))
    , m_dataButton(named(new QPushButton(this), "ConnOpenDataButton"))
    , m_monitorFileBox(named(new QCheckBox(this), "ConnOpenMonitorBox"))
    , m_monitorEdit(named(new QLineEdit(this), "ConnMonitorEdit"))
    , m_monitorButton(named(new QPushButton(this), "ConnOpenMonitorButton"))
    , m_addButton(named(new QPushButton(this), "AddButton"))
    , m_saveButton(named(new QPushButton(this), "SaveButton"))
    , m_deleteButton(named(new QPushButton(this), "DelButton"))
{
    setObjectName(QStringLiteral("ConnectionsPage"));
    ListGrid::setUp(m_grid);
    // Both combos are editable, so a typed port or speed that is not in the list reaches fields()
    // through currentText and is checked only by ProfileList.
    m_portCombo->setEditable(true);
    m_speedCombo->setEditable(true);
    // Offers ports 1 through 32, each formatted by ProfileList::portText.
    for (int n = 1; n <= 32; ++n)
        m_portCombo->addItem(ProfileList::portText(n));
    m_speedCombo->addItems({QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                            QStringLiteral("28800"), QStringLiteral("38400"), QStringLiteral("57600")});
    // These two captions are fixed here and are not taken from the text table, so applyTexts
    // leaves them unchanged.
    m_typeRadio->setTexts({QStringLiteral("COM port"), QStringLiteral("TCP/IP")});
    // Turning autoDefault off keeps these buttons from taking the default role when focused inside
    // the dialog, so Enter stays with the dialog's OK button.
    for (QPushButton *button : {m_dataButton, m_monitorButton, m_addButton, m_saveButton, m_deleteButton})
        button->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(m_nameLabel, 0, 0);
    fields->addWidget(m_nameEdit, 0, 1, 1, 3);
    fields->addWidget(m_numLabel, 1, 0);
    fields->addWidget(m_portCombo, 1, 1);
    fields->addWidget(m_speedLabel, 2, 0);
    fields->addWidget(m_speedCombo, 2, 1);
    fields->addWidget(m_unitLabel, 2, 2);
    // The TCP/IP widgets share rows 1 and 2 with the serial port and speed widgets.
    // showConnectionType keeps only one set visible, so they never show on top of each other.
    fields->addWidget(m_addressLabel, 1, 0);
    fields->addWidget(m_addressEdit, 1, 1, 1, 2);
    fields->addWidget(m_ipPortLabel, 2, 0);
    fields->addWidget(m_ipPortEdit, 2, 1);
    fields->addWidget(m_downloadBox, 3, 0, 1, 4);
    fields->addWidget(m_onlineBox, 4, 0, 1, 4);
    fields->addWidget(m_monitorBox, 5, 0, 1, 4);
    fields->addWidget(m_dataBox, 6, 0, 1, 4);
    fields->addWidget(m_dataEdit, 7, 0, 1, 3);
    fields->addWidget(m_dataButton, 7, 3);
    fields->addWidget(m_monitorFileBox, 8, 0, 1, 4);
    fields->addWidget(m_monitorEdit, 9, 0, 1, 3);
    fields->addWidget(m_monitorButton, 9, 3);
    fields->setColumnStretch(1, 1);
    auto *lower = new QHBoxLayout;
    lower->addWidget(m_typeRadio, 0, Qt::AlignTop);
    lower->addLayout(fields, 1);
    ListGrid::layOutPage(this, m_grid, lower, {m_addButton, m_saveButton, m_deleteButton});

    // Every selection change copies the newly selected profile into the fields.
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, [this] { rowSelected(); });
    connect(m_typeRadio, &RadioGroup::itemChosen, this, [this](int type) { showConnectionType(type); });
    connect(m_dataBox, &QCheckBox::toggled, this, [this] { enableFileFields(); });
    connect(m_monitorFileBox, &QCheckBox::toggled, this, [this] { enableFileFields(); });
    FileChoice::connectButton(m_dataButton, m_dataEdit, FileChoice::Kind::DataFile);
    FileChoice::connectButton(m_monitorButton, m_monitorEdit, FileChoice::Kind::MonitorFile);
    connect(m_addButton, &QPushButton::clicked, this, [this] { addProfile(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveProfile(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteProfile(); });
    // The serial fields show first, until a loaded row sets the actual type.
    showConnectionType(LinkSettings::Serial);
}

void AppSetupConnectionsPage::applyTexts(const QString &languageCode)
{
    // Kept for report, which looks up ExtraTexts in this language.
    m_languageCode = languageCode;
    const auto t = [this](int entry) { return m_texts.value(entry); };
    m_grid->setHorizontalHeaderLabels({QString(), t(107), t(108), QString(), QString(), QString()});
    m_typeRadio->setTitle(t(147));
    m_numLabel->setText(t(41));
    m_speedLabel->setText(t(42));
    m_addressLabel->setText(t(148));
    m_ipPortLabel->setText(t(149));
    m_nameLabel->setText(t(107));
    m_downloadBox->setText(t(270));
    m_onlineBox->setText(t(271));
    m_monitorBox->setText(t(272));
    m_dataBox->setText(t(273));
    m_monitorFileBox->setText(t(274));
    m_dataButton->setText(t(275));
    m_monitorButton->setText(t(275));
    m_addButton->setText(t(242));
    m_saveButton->setText(t(39));
    m_deleteButton->setText(t(244));
}

void AppSetupConnectionsPage::load()
{
    fillGrid(0);
}

void AppSetupConnectionsPage::fillGrid(int select)
{
    // The grid is rebuilt from the list's row count and each row's texts, with row `select`
    // chosen. The fields are then refreshed directly, without relying on a selection signal from
    // the fill.
    ListGrid::fill(m_grid, m_list.rowCount(), [this](int row) { return m_list.rowTexts(row); }, select);
    rowSelected();
    // Every refill emits profilesChanged: load, and each successful add, save or delete. The
    // dialog connects it to the accounts page's refreshProfiles.
    Q_EMIT profilesChanged();
}

int AppSetupConnectionsPage::selectedRow() const
{
    return ListGrid::selectedRow(m_grid);
}

void AppSetupConnectionsPage::rowSelected()
{
    // fieldsOf gets both the selected row and the fields as currently typed. Its result replaces
    // every edit through setFields.
    setFields(m_list.fieldsOf(selectedRow(), fields()));
}

ProfileList::Fields AppSetupConnectionsPage::fields() const
{
    // Reads serial and TCP/IP values alike, including the hidden ones, so ProfileList receives the
    // whole form whatever the connection type.
    ProfileList::Fields f;
    f.name = m_nameEdit->text();
    f.connectionType = m_typeRadio->itemIndex();
    f.portText = m_portCombo->currentText();
    f.speedText = m_speedCombo->currentText();
    f.ipAddress = m_addressEdit->text();
    f.ipPort = m_ipPortEdit->text();
    f.goDownload = m_downloadBox->isChecked();
    f.goOnline = m_onlineBox->isChecked();
    f.goMonitor = m_monitorBox->isChecked();
    f.openData = m_dataBox->isChecked();
    f.dataFile = m_dataEdit->text();
    f.openMonitor = m_monitorFileBox->isChecked();
    f.monitorFile = m_monitorEdit->text();
    return f;
}

void AppSetupConnectionsPage::setFields(const ProfileList::Fields &f)
{
    m_nameEdit->setText(f.name);
    m_typeRadio->setItemIndex(f.connectionType);
    // Visibility is switched here directly, not left to the radio's itemChosen signal.
    showConnectionType(f.connectionType);
    m_portCombo->setCurrentText(f.portText);
    m_speedCombo->setCurrentText(f.speedText);
    m_addressEdit->setText(f.ipAddress);
    m_ipPortEdit->setText(f.ipPort);
    m_downloadBox->setChecked(f.goDownload);
    m_onlineBox->setChecked(f.goOnline);
    m_monitorBox->setChecked(f.goMonitor);
    m_dataBox->setChecked(f.openData);
    m_dataEdit->setText(f.dataFile);
    m_monitorFileBox->setChecked(f.openMonitor);
    m_monitorEdit->setText(f.monitorFile);
    // setChecked emits toggled only when the state changes. This call covers rows whose checkbox
    // states match the previous row, so the file edits always follow their boxes.
    enableFileFields();
}

void AppSetupConnectionsPage::showConnectionType(int type)
{
    // Any type other than LinkSettings::Tcp shows the serial widgets.
    const bool tcp = type == LinkSettings::Tcp;
    for (QWidget *serial : {static_cast<QWidget *>(m_numLabel), static_cast<QWidget *>(m_portCombo),
                            static_cast<QWidget *>(m_speedLabel), static_cast<QWidget *>(m_speedCombo),
                            static_cast<QWidget *>(m_unitLabel)})
        serial->setVisible(!tcp);
    for (QWidget *ip : {static_cast<QWidget *>(m_addressLabel), static_cast<QWidget *>(m_addressEdit),
                        static_cast<QWidget *>(m_ipPortLabel), static_cast<QWidget *>(m_ipPortEdit)})
        ip->setVisible(tcp);
}

void AppSetupConnectionsPage::enableFileFields()
{
    m_dataEdit->setEnabled(m_dataBox->isChecked());
    m_dataButton->setEnabled(m_dataBox->isChecked());
    m_monitorEdit->setEnabled(m_monitorFileBox->isChecked());
    m_monitorButton->setEnabled(m_monitorFileBox->isChecked());
}

void AppSetupConnectionsPage::report(const ProfileList::Problem &problem)
{
    // A problem with its own text is worded from ExtraTexts in the stored language code; any other
    // problem uses its entry in the text table.
    Messages::error(this, problem.ownText ? ExtraTexts::text(*problem.ownText, m_languageCode)
                                          : m_texts.value(problem.entry));
    // After the message, focus moves to the field at fault. The port and speed combos also open
    // their lists so the valid choices show. A field missing from the cases leaves the focus where
    // it was.
    switch (problem.field) {
    case ProfileList::Field::Name:
        m_nameEdit->setFocus();
        break;
    case ProfileList::Field::IpAddress:
        m_addressEdit->setFocus();
        break;
    case ProfileList::Field::IpPort:
        m_ipPortEdit->setFocus();
        break;
    case ProfileList::Field::Port:
        m_portCombo->setFocus();
        m_portCombo->showPopup();
        break;
    case ProfileList::Field::Speed:
        m_speedCombo->setFocus();
        m_speedCombo->showPopup();
        break;
    }
}

void AppSetupConnectionsPage::addProfile()
{
    // add receives the selected row as well. On success, result.row is the row to select after the
    // refill.
    const ProfileList::Result result = m_list.add(fields(), selectedRow());
    // On a problem, the grid and fields stay as typed, so the user can correct them and try again.
    if (result.problem)
        return report(*result.problem);
    fillGrid(result.row);
}

void AppSetupConnectionsPage::saveProfile()
{
    // Same flow as addProfile, but the list changes the profile at the selected row instead of
    // adding one.
    const ProfileList::Result result = m_list.save(fields(), selectedRow());
    if (result.problem)
        return report(*result.problem);
    fillGrid(result.row);
}

void AppSetupConnectionsPage::deleteProfile()
{
    // The row number is taken before removal, and refilling at the same number keeps the selection
    // in place, now on the profile that followed.
    const int row = selectedRow();
    m_list.remove(row);
    fillGrid(row);
}
