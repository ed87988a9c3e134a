/*
 * Builds every widget of the record edit dialog once and connects each signal to its handler in
 * TEditForm. The dialog keeps a reference to the language table, so that list must outlive it.
 * Before the dialog is shown, prepare must be called: it hands over the Tx.def path, the function
 * table, the relay count and the record. On each show that the program asks for, showEvent calls
 * FormShow, which returns at once when prepare was never called. FormShow reads the captions from
 * the table and fills the controls from the record, which is written back only by OKButtonClick.
 */
#include "model/gui/teditform.h"

#include "model/gui/messages.h"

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

// Sets the object name and returns the same pointer, so a new widget can be named inside the
// expression that creates it.
template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Side of each button shape in pixels. A border radius of half this side turns the square frame
// into a circle.
constexpr int kShapeSize = 30;

} // namespace

TEditForm::TEditForm(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("EditForm"));
    // The fixed-size hint matches the SetFixedSize constraint that buildControls puts on the main
    // layout.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();
}

void TEditForm::buildControls()
{
    m_userGroup = named(new QGroupBox(this), "UserGroup");
    auto *userLayout = new QFormLayout(m_userGroup);
    m_userIDLabel = named(new QLabel(m_userGroup), "UserIDLabel");
    m_editID = named(new QSpinBox(m_userGroup), "EditID");
    // A QSpinBox allows only 0 to 99 unless told otherwise, so the full int range keeps any stored
    // UserID from being clamped.
    m_editID->setRange(INT_MIN, INT_MAX);
    userLayout->addRow(m_userIDLabel, m_editID);
    // Four comment rows with object names Label1 to Label4 and Edit1 to Edit4, numbered from 1.
    for (int i = 0; i < 4; ++i) {
        m_userLabels[i] = new QLabel(m_userGroup);
        m_userLabels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        m_edits[i] = new QLineEdit(m_userGroup);
        m_edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        m_userLabels[i]->setBuddy(m_edits[i]);
        userLayout->addRow(m_userLabels[i], m_edits[i]);
    }
    m_userIDLabel->setBuddy(m_editID);

    auto *recordLayout = new QFormLayout;
    m_memLabel = named(new QLabel(this), "MemLabel");
    m_mistoEdit = named(new QLineEdit(this), "MistoEdit");
    // The memory position is only shown: it is read-only and takes no focus, so Tab skips it.
    m_mistoEdit->setReadOnly(true);
    m_mistoEdit->setFocusPolicy(Qt::NoFocus);
    QFont bold = m_mistoEdit->font();
    bold.setBold(true);
    m_mistoEdit->setFont(bold);
    recordLayout->addRow(m_memLabel, m_mistoEdit);
    m_serialLabel = named(new QLabel(this), "SerialLabel");
    m_kodEdit = named(new QLineEdit(this), "KodEdit");
    // Seven characters: a two-character prefix and five code characters, which OKButtonClick
    // splits with left(2) and mid(2, 5).
    m_kodEdit->setMaxLength(7);
    m_serialLabel->setBuddy(m_kodEdit);
    recordLayout->addRow(m_serialLabel, m_kodEdit);
    m_txTypeLabel = named(new QLabel(this), "TxTypeLabel");
    m_typCombo = named(new QComboBox(this), "TypCombo");
    m_txTypeLabel->setBuddy(m_typCombo);
    recordLayout->addRow(m_txTypeLabel, m_typCombo);
    m_buttonLabel = named(new QLabel(this), "ButtonLabel");
    m_btnCombo = named(new QComboBox(this), "BtnCombo");
    // Editable so a digit can be typed, and NoInsert so typing never adds an entry. Only the
    // sixteen entries 0 to F exist.
    m_btnCombo->setEditable(true);
    m_btnCombo->setInsertPolicy(QComboBox::NoInsert);
    for (int v = 0; v < 16; ++v)
        m_btnCombo->addItem(QString::number(v, 16).toUpper());
    // One character, and the validator allows one hex digit or nothing. Lower case gets through
    // here and is upper-cased in BtnComboChange.
    m_btnCombo->lineEdit()->setMaxLength(1);
    m_btnCombo->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]?")), m_btnCombo));
    m_buttonLabel->setBuddy(m_btnCombo);
    recordLayout->addRow(m_buttonLabel, m_btnCombo);

    // The button picture: shapes and check boxes placed where Tx.def says.
    m_btnGroup = named(new QGroupBox(this), "BtnGroup");
    // Shapes and boxes are placed with move() at absolute positions and no layout, so the group
    // would not grow to hold them without this minimum size.
    m_btnGroup->setMinimumSize(150, 140);
    for (int k = 0; k < 4; ++k) {
        m_btnShapes[k] = new QFrame(m_btnGroup);
        m_btnShapes[k]->setObjectName(QStringLiteral("Btn%1").arg(k + 1));
        m_btnShapes[k]->setFixedSize(kShapeSize, kShapeSize);
        m_btnShapes[k]->setStyleSheet(QStringLiteral(
            "QFrame { background: palette(button); border: 1px solid palette(dark); border-radius: %1px; }")
                                          .arg(kShapeSize / 2));
        m_btnBoxes[k] = new QCheckBox(m_btnGroup);
        m_btnBoxes[k]->setObjectName(QStringLiteral("BtnBox%1").arg(k + 1));
        m_btnBoxes[k]->setFixedSize(16, 16);
        // clicked comes only from the user and not from setChecked. The checks that
        // showTransmitter sets therefore do not recompute the button code.
        connect(m_btnBoxes[k], &QCheckBox::clicked, this, [this] { BtnBoxClick(); });
    }
    m_inputRadio = named(new QGroupBox(this), "InputRadio");
    m_inputLayout = new QVBoxLayout(m_inputRadio);
    // Starts empty: showTransmitter adds a radio button for each input of the chosen type, with
    // the input's index as its id.
    m_inputButtons = new QButtonGroup(m_inputRadio);
    connect(m_inputButtons, &QButtonGroup::idClicked, this, [this] { InputRadioClick(); });

    auto *pictureLayout = new QVBoxLayout;
    pictureLayout->addWidget(m_btnGroup);
    pictureLayout->addWidget(m_inputRadio);
    auto *middle = new QHBoxLayout;
    // Stretch factor 1 gives spare width to the record fields, not to the picture.
    middle->addLayout(recordLayout, 1);
    middle->addLayout(pictureLayout);

    auto *relayLayout = new QFormLayout;
    m_releLabel = named(new QLabel(this), "ReleLabel");
    m_releCombo = named(new QComboBox(this), "ReleCombo");
    m_releLabel->setBuddy(m_releCombo);
    relayLayout->addRow(m_releLabel, m_releCombo);
    m_funkceLabel = named(new QLabel(this), "FunkceLabel");
    m_funkceCombo = named(new QComboBox(this), "FunkceCombo");
    m_funkceLabel->setBuddy(m_funkceCombo);
    relayLayout->addRow(m_funkceLabel, m_funkceCombo);

    m_chanelsGroup = named(new QGroupBox(this), "ChanelsGroup");
    auto *channels = new QGridLayout(m_chanelsGroup);
    // Two rows of four: k / 4 is the row and k % 4 the column. For example, k = 5 goes to row 1,
    // column 1 with the caption "CH 6".
    for (int k = 0; k < 8; ++k) {
        m_chBoxes[k] = new QCheckBox(QStringLiteral("CH %1").arg(k + 1), m_chanelsGroup);
        m_chBoxes[k]->setObjectName(QStringLiteral("ChBox%1").arg(k + 1));
        channels->addWidget(m_chBoxes[k], k / 4, k % 4);
    }

    m_timeGroup = named(new QGroupBox(this), "TimeGroup");
    auto *time = new QHBoxLayout(m_timeGroup);
    // Each unit label is kept in m_timeLabels so applyFunction can enable or disable it along with
    // its spin box. Leaving any spin box runs normaliseTime.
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
    // Minutes go from 0 to 110, seconds from 0 to 59, and milliseconds from 0 to 900 in steps of
    // 100.
    m_minEdit = addSpin("MinEdit", 110, 1, QStringLiteral("min"));
    m_secEdit = addSpin("SecEdit", 59, 1, QStringLiteral("s"));
    m_milEdit = addSpin("MilEdit", 900, 100, QStringLiteral("ms"));
    time->addStretch();

    m_okButton = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    m_okButton->setDefault(true);
    m_stornoButton = named(new QPushButton(QStringLiteral("Cancel"), this), "StornoButton");
    // With autoDefault off, Enter presses OK even while Cancel has focus.
    m_stornoButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_stornoButton);

    auto *main = new QVBoxLayout(this);
    main->addWidget(m_userGroup);
    main->addLayout(middle);
    main->addLayout(relayLayout);
    main->addWidget(m_chanelsGroup);
    main->addWidget(m_timeGroup);
    main->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(426);

    connect(m_typCombo, &QComboBox::currentIndexChanged, this, [this] { TypComboChange(); });
    connect(m_btnCombo, &QComboBox::currentTextChanged, this, [this] { BtnComboChange(); });
    connect(m_kodEdit, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field because the dialog closes is no exit to check.
        if (m_closing || !isVisible())
            return;
        // The function list depends on the serial, because a serial starting with 'A' gets its own
        // list. It is rebuilt only when the serial passes the check.
        if (checkSerial())
            chooseFunctionList();
    });
    connect(m_funkceCombo, &QComboBox::currentIndexChanged, this, [this] { FunkceComboChange(); });
    connect(m_releCombo, &QComboBox::currentIndexChanged, this, [this] { switchRelay(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    // Cancel ends in done(), which sets m_closing.
    connect(m_stornoButton, &QPushButton::clicked, this, &QDialog::reject);

    // Tab runs from the user number through the four comments to the serial, the type and the
    // button.
    setTabOrder(m_editID, m_edits[0]);
    setTabOrder(m_edits[0], m_edits[1]);
    setTabOrder(m_edits[1], m_edits[2]);
    setTabOrder(m_edits[2], m_edits[3]);
    setTabOrder(m_edits[3], m_kodEdit);
    setTabOrder(m_kodEdit, m_typCombo);
    setTabOrder(m_typCombo, m_btnCombo);
}

// Only pointers are kept, so the function table and the record must outlive the dialog. The record
// changes only when OK succeeds.
void TEditForm::prepare(const QString &txDefPath, const TRxFnc &functions, int relayCount, TData *record)
{
    m_txDefPath = txDefPath;
    m_functions = &functions;
    m_relayCount = relayCount;
    m_record = record;
}

// QStringList::value returns an empty string for a missing entry, so a short list leaves the
// remaining labels blank.
void TEditForm::setUserLabels(const QStringList &labels)
{
    m_userIDLabel->setText(labels.value(0));
    for (int i = 0; i < 4; ++i)
        m_userLabels[i]->setText(labels.value(i + 1));
}

// An entry outside the table gives an empty string instead of failing.
QString TEditForm::text(int entry) const
{
    return entry >= 0 && entry < m_texts.size() ? m_texts.at(entry) : QString();
}

void TEditForm::error(int entry)
{
    Messages::error(this, text(entry));
}

// The button label and the button group title both use entry 55.
void TEditForm::setCaptions()
{
    setWindowTitle(text(50));
    m_userGroup->setTitle(text(51));
    m_memLabel->setText(text(52));
    m_serialLabel->setText(text(53));
    m_txTypeLabel->setText(text(54));
    m_buttonLabel->setText(text(55));
    m_btnGroup->setTitle(text(55));
    m_releLabel->setText(text(56));
    m_funkceLabel->setText(text(58));
    m_timeGroup->setTitle(text(59));
    m_chanelsGroup->setTitle(text(151));
    m_inputRadio->setTitle(text(160));
}

// Spontaneous show events come from the window system, for example a restore after minimising.
// Only the show the program asks for refills the form, so the user's edits survive a restore.
void TEditForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}
