/*
 * Builds every widget and layout of the record edit dialog once, in the constructor, and connects
 * their signals to the handlers defined in recordeditdialogevents.cpp. prepare only stores the
 * Tx.def path, the relay function table, the relay count and the target record. Nothing is read
 * until a non-spontaneous show runs prepareShow, so prepare must be called before showing.
 * Captions are looked up by entry number in the language table on every show, and text returns an
 * empty string for an entry that does not exist.
 */
#include "model/gui/recordeditdialog.h"

#include "model/gui/messages.h"
#include "model/gui/singlelinevalidator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

// Sets the Qt object name and returns the same pointer with its own type, so creating, naming and
// storing a widget fit into one expression.
template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Side in pixels of each square button shape; the style sheet uses half of it (15) as the corner
// radius, which draws a circle.
constexpr int kShapeSize = 30;

} // namespace

RecordEditDialog::RecordEditDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("EditForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();
}

void RecordEditDialog::buildControls()
{
    m_userGroup = named(new QGroupBox(this), "UserGroup");
    auto *userLayout = new QFormLayout(m_userGroup);
    m_userIdLabel = named(new QLabel(m_userGroup), "UserIDLabel");
    m_userIdEdit = named(new QSpinBox(m_userGroup), "EditID");
    // The full int range lets any stored user number be shown without the spin box clamping it.
    m_userIdEdit->setRange(INT_MIN, INT_MAX);
    userLayout->addRow(m_userIdLabel, m_userIdEdit);
    for (int i = 0; i < 4; ++i) {
        m_userLabels[i] = new QLabel(m_userGroup);
        m_userLabels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        m_edits[i] = new QLineEdit(m_userGroup);
        m_edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        // The validator is parented to its line edit; it turns typed or pasted line breaks into
        // blanks so a comment stays on one line.
        m_edits[i]->setValidator(new SingleLineValidator(m_edits[i]));
        m_userLabels[i]->setBuddy(m_edits[i]);
        userLayout->addRow(m_userLabels[i], m_edits[i]);
    }
    m_userIdLabel->setBuddy(m_userIdEdit);

    auto *recordLayout = new QFormLayout;
    m_memLabel = named(new QLabel(this), "MemLabel");
    m_positionEdit = named(new QLineEdit(this), "MistoEdit");
    // The memory position is for display only: it is read-only and kept out of the tab chain.
    m_positionEdit->setReadOnly(true);
    m_positionEdit->setFocusPolicy(Qt::NoFocus);
    QFont bold = m_positionEdit->font();
    bold.setBold(true);
    m_positionEdit->setFont(bold);
    recordLayout->addRow(m_memLabel, m_positionEdit);
    m_serialLabel = named(new QLabel(this), "SerialLabel");
    m_serialEdit = named(new QLineEdit(this), "KodEdit");
    // Seven characters: acceptIfValid splits them into a two-character prefix (left(2)) and a
    // five-character code (mid(2, 5)).
    m_serialEdit->setMaxLength(7);
    m_serialLabel->setBuddy(m_serialEdit);
    recordLayout->addRow(m_serialLabel, m_serialEdit);
    m_txTypeLabel = named(new QLabel(this), "TxTypeLabel");
    m_typeCombo = named(new QComboBox(this), "TypCombo");
    m_txTypeLabel->setBuddy(m_typeCombo);
    recordLayout->addRow(m_txTypeLabel, m_typeCombo);
    m_buttonLabel = named(new QLabel(this), "ButtonLabel");
    m_buttonCombo = named(new QComboBox(this), "BtnCombo");
    m_buttonCombo->setEditable(true);
    m_buttonCombo->setInsertPolicy(QComboBox::NoInsert);
    // Items "0" to "F": QString::number(10, 16) gives "a", which toUpper turns into "A".
    for (int v = 0; v < 16; ++v)
        m_buttonCombo->addItem(QString::number(v, 16).toUpper());
    m_buttonCombo->lineEdit()->setMaxLength(1);
    // The pattern accepts one hex digit or nothing; an empty field is allowed while typing,
    // onButtonCodeChanged ignores it and upper-cases lowercase input.
    m_buttonCombo->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]?")), m_buttonCombo));
    m_buttonLabel->setBuddy(m_buttonCombo);
    recordLayout->addRow(m_buttonLabel, m_buttonCombo);

    // The button picture: shapes and check boxes placed where Tx.def says.
    m_buttonGroup = named(new QGroupBox(this), "BtnGroup");
    // The shapes and check boxes are placed with absolute move() calls in showTransmitter rather
    // than by a layout, so the group needs a fixed minimum area to hold them.
    m_buttonGroup->setMinimumSize(150, 140);
    for (int k = 0; k < 4; ++k) {
        m_buttonShapes[k] = new QFrame(m_buttonGroup);
        m_buttonShapes[k]->setObjectName(QStringLiteral("Btn%1").arg(k + 1));
        m_buttonShapes[k]->setFixedSize(kShapeSize, kShapeSize);
        m_buttonShapes[k]->setStyleSheet(QStringLiteral(
            "QFrame { background: palette(button); border: 1px solid palette(dark); border-radius: %1px; }")
                                          .arg(kShapeSize / 2));
        m_buttonBoxes[k] = new QCheckBox(m_buttonGroup);
        m_buttonBoxes[k]->setObjectName(QStringLiteral("BtnBox%1").arg(k + 1));
        // A 16-pixel box moved 8 pixels into a 30-pixel shape sits roughly in its centre.
        m_buttonBoxes[k]->setFixedSize(16, 16);
        connect(m_buttonBoxes[k], &QCheckBox::clicked, this, [this] { onButtonBoxClicked(); });
    }
    m_inputRadio = named(new QGroupBox(this), "InputRadio");
    m_inputLayout = new QVBoxLayout(m_inputRadio);
    // The button group's ids are input indices; showTransmitter creates the radio buttons for each
    // transmitter type.
    m_inputButtons = new QButtonGroup(m_inputRadio);
    // idClicked fires only on user clicks, so radios checked by code do not rewrite the button
    // code.
    connect(m_inputButtons, &QButtonGroup::idClicked, this, [this] { onInputChosen(); });

    auto *pictureLayout = new QVBoxLayout;
    pictureLayout->addWidget(m_buttonGroup);
    pictureLayout->addWidget(m_inputRadio);
    auto *middle = new QHBoxLayout;
    middle->addLayout(recordLayout, 1);
    middle->addLayout(pictureLayout);

    auto *relayLayout = new QFormLayout;
    m_relayLabel = named(new QLabel(this), "ReleLabel");
    m_relayCombo = named(new QComboBox(this), "ReleCombo");
    m_relayLabel->setBuddy(m_relayCombo);
    relayLayout->addRow(m_relayLabel, m_relayCombo);
    m_functionLabel = named(new QLabel(this), "FunkceLabel");
    m_functionCombo = named(new QComboBox(this), "FunkceCombo");
    m_functionLabel->setBuddy(m_functionCombo);
    relayLayout->addRow(m_functionLabel, m_functionCombo);

    m_relaysGroup = named(new QGroupBox(this), "ChanelsGroup");
    auto *channels = new QGridLayout(m_relaysGroup);
    for (int k = 0; k < 8; ++k) {
        m_relayBoxes[k] = new QCheckBox(QStringLiteral("CH %1").arg(k + 1), m_relaysGroup);
        m_relayBoxes[k]->setObjectName(QStringLiteral("ChBox%1").arg(k + 1));
        // Two rows of four: CH 6 (k = 5) lands in row 1, column 1.
        channels->addWidget(m_relayBoxes[k], k / 4, k % 4);
    }

    m_timeGroup = named(new QGroupBox(this), "TimeGroup");
    auto *time = new QHBoxLayout(m_timeGroup);
    // Each spin box's unit label is collected in m_timeLabels so that applyFunction can enable or
    // disable the labels together with the spins; finishing an edit normalises all three fields.
    const auto addSpin = [&](const char *name, int max, int step, const QString &unit) {
        auto *spin = named(new QSpinBox(m_timeGroup), name);
        spin->setRange(0, max);
        spin->setSingleStep(step);
        auto *label = new QLabel(unit, m_timeGroup);
        label->setBuddy(spin);
        m_timeLabels.append(label);
        time->addWidget(spin);
        time->addWidget(label);
        connect(spin, &QSpinBox::editingFinished, this, [this] { normaliseTime(); });
        return spin;
    };
    m_minEdit = addSpin("MinEdit", 110, 1, QStringLiteral("min"));
    m_secEdit = addSpin("SecEdit", 59, 1, QStringLiteral("s"));
    // Milliseconds move in steps of 100 up to 900, seconds up to 59, minutes up to 110.
    m_msEdit = addSpin("MilEdit", 900, 100, QStringLiteral("ms"));
    time->addStretch();

    m_okButton = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    m_okButton->setDefault(true);
    m_cancelButton = named(new QPushButton(QStringLiteral("Cancel"), this), "StornoButton");
    m_cancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto *main = new QVBoxLayout(this);
    main->addWidget(m_userGroup);
    main->addLayout(middle);
    main->addLayout(relayLayout);
    main->addWidget(m_relaysGroup);
    main->addWidget(m_timeGroup);
    main->addLayout(buttons);
    // The fixed-size constraint makes the dialog follow its content, which changes when
    // showTransmitter swaps the button picture for input radios or rebuilds the radios.
    main->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(426);

    // Handlers that change other combos do so under QSignalBlocker, so these connections do not
    // call one another recursively.
    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, [this] { onTypeChanged(); });
    connect(m_buttonCombo, &QComboBox::currentTextChanged, this, [this] { onButtonCodeChanged(); });
    connect(m_serialEdit, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field because the dialog closes is no exit to check.
        if (m_closing || !isVisible())
            return;
        // A valid serial can switch between the input-module function list and the normal one, so
        // the list is chosen again.
        if (checkSerial())
            chooseFunctionList();
    });
    connect(m_functionCombo, &QComboBox::currentIndexChanged, this, [this] { onFunctionChanged(); });
    connect(m_relayCombo, &QComboBox::currentIndexChanged, this, [this] { switchRelay(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { acceptIfValid(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // An explicit chain from the user number through the comments to the serial, type and button
    // fields; the other widgets keep their creation order.
    setTabOrder(m_userIdEdit, m_edits[0]);
    setTabOrder(m_edits[0], m_edits[1]);
    setTabOrder(m_edits[1], m_edits[2]);
    setTabOrder(m_edits[2], m_edits[3]);
    setTabOrder(m_edits[3], m_serialEdit);
    setTabOrder(m_serialEdit, m_typeCombo);
    setTabOrder(m_typeCombo, m_buttonCombo);
}

// functions is kept by address and record by pointer, so both must outlive the dialog; the record
// is written only when OK passes every check.
void RecordEditDialog::prepare(const QString &txDefPath, const RelayFunctions &functions, int relayCount, UserRecord *record)
{
    m_txDefPath = txDefPath;
    m_functions = &functions;
    m_relayCount = relayCount;
    m_record = record;
}

void RecordEditDialog::setUserLabels(const QStringList &labels)
{
    // value() yields an empty string for missing entries, so a shorter list leaves the remaining
    // labels blank.
    m_userIdLabel->setText(labels.value(0));
    for (int i = 0; i < 4; ++i)
        m_userLabels[i]->setText(labels.value(i + 1));
}

QString RecordEditDialog::text(int entry) const
{
    // An out-of-range entry gives an empty string rather than failing, as at() would.
    return entry >= 0 && entry < m_texts.size() ? m_texts.at(entry) : QString();
}

void RecordEditDialog::error(int entry)
{
    Messages::error(this, text(entry));
}

void RecordEditDialog::setCaptions()
{
    // Entry 55 serves both as the button label and as the button picture's title.
    setWindowTitle(text(50));
    m_userGroup->setTitle(text(51));
    m_memLabel->setText(text(52));
    m_serialLabel->setText(text(53));
    m_txTypeLabel->setText(text(54));
    m_buttonLabel->setText(text(55));
    m_buttonGroup->setTitle(text(55));
    m_relayLabel->setText(text(56));
    m_functionLabel->setText(text(58));
    m_timeGroup->setTitle(text(59));
    m_relaysGroup->setTitle(text(151));
    m_inputRadio->setTitle(text(160));
}

void RecordEditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only programmatic shows reload the record, so restoring a minimised dialog keeps unsaved
    // edits.
    if (!event->spontaneous())
        prepareShow();
}
