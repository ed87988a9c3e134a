/*
 * Edits one monitoring event: its serial, transmitter type and button digit, with read-only user
 * fields and either a picture of the type's buttons or a list of its input states. prepare applies
 * the texts, the user field labels and the types read from the Tx.def path. It must come before
 * setEvent, which matches the serial against those types. Changing the type rewrites the serial,
 * the digit sets the tick boxes or radio buttons, and a tick or radio click writes the digit back.
 * OK checks the serial and stores serial and button into the event before accepting.
 */
#include "monitor/gui/eventdialog.h"

#include "model/editrules.h"
#include "model/gui/messages.h"
#include "model/txdefinitions.h"
#include "monitor/eventbutton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kShapeSize = 30;
// Index into the texts list of the error shown when the serial fails the check.
constexpr int kInvalidSerialEntry = 138;

template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The states an input module of family "A" reports, whatever Tx.def lists.
const QList<TransmitterInput> &fixedInputs()
{
    // Their values 3, 6, 9 and 12 are the digits digitOf gives for the stored state texts, so a
    // stored state checks its radio button.
    static const QList<TransmitterInput> inputs = {{QStringLiteral("A=0 B=0"), 3},
                                                   {QStringLiteral("A=1 B=0"), 6},
                                                   {QStringLiteral("A=0 B=1"), 9},
                                                   {QStringLiteral("A=1 B=1"), 12}};
    return inputs;
}

} // namespace

EventDialog::EventDialog(const QStringList &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("MonitorEventEditForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();
}

void EventDialog::buildControls()
{
    auto *form = new QFormLayout;
    // Captions pair by position with the serial edit, type combo and button combo below;
    // applyTexts sets their texts.
    for (int i = 0; i < 3; ++i)
        m_captions.append(new QLabel(this));
    m_serialEdit = named(new QLineEdit(this), "KodEdit");
    m_serialEdit->setMaxLength(7);
    m_typeCombo = named(new QComboBox(this), "TypCombo");
    m_buttonCombo = named(new QComboBox(this), "BtnCombo");
    // Editable without inserting, so a typed digit changes the text but never adds an item; the
    // length limit and validator allow one hexadecimal digit or nothing.
    m_buttonCombo->setEditable(true);
    m_buttonCombo->setInsertPolicy(QComboBox::NoInsert);
    for (int v = 0; v < 16; ++v)
        m_buttonCombo->addItem(EditRules::hexDigit(v));
    m_buttonCombo->lineEdit()->setMaxLength(1);
    m_buttonCombo->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]?")), m_buttonCombo));
    const QList<QWidget *> fields = {m_serialEdit, m_typeCombo, m_buttonCombo};
    for (int i = 0; i < 3; ++i) {
        m_captions.at(i)->setBuddy(fields.at(i));
        form->addRow(m_captions.at(i), fields.at(i));
    }
    for (int i = 0; i < 5; ++i) {
        m_userLabels[i] = new QLabel(this);
        m_userEdits[i] = new QLineEdit(this);
        m_userEdits[i]->setObjectName(QStringLiteral("UserEdit%1").arg(i));
        m_userEdits[i]->setReadOnly(true);
        m_userEdits[i]->setFocusPolicy(Qt::NoFocus);
        form->addRow(m_userLabels[i], m_userEdits[i]);
    }

    m_buttonGroup = named(new QGroupBox(this), "BtnGroup");
    m_buttonGroup->setMinimumSize(150, 140);
    for (int k = 0; k < 4; ++k) {
        m_buttonShapes[k] = new QFrame(m_buttonGroup);
        m_buttonShapes[k]->setFixedSize(kShapeSize, kShapeSize);
        m_buttonShapes[k]->setStyleSheet(QStringLiteral(
            "QFrame { background: palette(button); border: 1px solid palette(dark); border-radius: %1px; }")
                                             .arg(kShapeSize / 2));
        m_buttonBoxes[k] = new QCheckBox(m_buttonGroup);
        m_buttonBoxes[k]->setObjectName(QStringLiteral("BtnBox%1").arg(k + 1));
        m_buttonBoxes[k]->setFixedSize(16, 16);
        // clicked fires only for user clicks, so the setChecked calls in showTransmitter do not
        // write the digit back.
        connect(m_buttonBoxes[k], &QCheckBox::clicked, this, [this] { onButtonBoxClicked(); });
    }
    m_inputGroup = named(new QGroupBox(this), "InputRadio");
    m_inputLayout = new QVBoxLayout(m_inputGroup);
    m_inputButtons = new QButtonGroup(m_inputGroup);
    connect(m_inputButtons, &QButtonGroup::idClicked, this, [this] { onInputChosen(); });

    auto *picture = new QVBoxLayout;
    picture->addWidget(m_buttonGroup);
    picture->addWidget(m_inputGroup);
    picture->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(form, 1);
    middle->addLayout(picture);

    auto *ok = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    ok->setDefault(true);
    auto *cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "StornoButton");
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] { acceptIfValid(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A new type may rewrite the serial and redraws the picture; any change of the button text
    // redraws it too.
    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, [this] { onTypeChanged(); });
    connect(m_buttonCombo, &QComboBox::currentTextChanged, this, [this] { showTransmitter(); });
}

void EventDialog::applyTexts()
{
    setWindowTitle(m_texts.value(251));
    m_captions.at(0)->setText(m_texts.value(53));
    m_captions.at(1)->setText(m_texts.value(54));
    m_captions.at(2)->setText(m_texts.value(55));
    m_buttonGroup->setTitle(m_texts.value(55));
    m_inputGroup->setTitle(m_texts.value(160));
}

void EventDialog::prepare(const QString &txDefPath, const std::array<QString, 5> &labels,
                          const std::array<bool, 5> &shown)
{
    applyTexts();
    m_txDefPath = txDefPath;
    for (int i = 0; i < 5; ++i) {
        m_userLabels[i]->setText(labels[i]);
        m_userLabels[i]->setVisible(shown[i]);
        m_userEdits[i]->setVisible(shown[i]);
    }
    // The file is read again on every prepare; type i in m_types is combo item i + 1, behind the
    // "-" item.
    const TxDefinitions::ReadResult tx = TxDefinitions::read(m_txDefPath);
    m_types = tx.types;
    // Blocked so that refilling the combo does not run onTypeChanged and rewrite the serial.
    const QSignalBlocker block(m_typeCombo);
    m_typeCombo->clear();
    m_typeCombo->addItem(QStringLiteral("-"));
    for (const TransmitterType &type : std::as_const(m_types))
        m_typeCombo->addItem(type.name);
}

void EventDialog::setEvent(const MonitorEvent &event)
{
    m_event = event;
    setSerialText(event.serial);
    const UserFields &u = event.user;
    const std::array<QString, 5> values = {QString::number(u.userId), u.user1, u.user2, u.user3, u.user4};
    for (int i = 0; i < 5; ++i)
        m_userEdits[i]->setText(values[i]);
    setButtonText(EventButton::digitOf(event.button));
    // The type whose prefix the serial carries, when one does.
    int type = 0;
    // The first type with a nonzero count and a non-empty prefix that starts the serial wins; if
    // none does, "-" stays selected.
    for (int i = 0; i < m_types.size(); ++i) {
        if (m_types.at(i).count != 0 && !m_types.at(i).codePrefix.isEmpty()
            && event.serial.startsWith(m_types.at(i).codePrefix)) {
            type = i + 1;
            break;
        }
    }
    {
        // Blocked so that choosing the type here does not rewrite the event's serial.
        const QSignalBlocker block(m_typeCombo);
        m_typeCombo->setCurrentIndex(type);
    }
    showTransmitter();
    m_serialEdit->setFocus();
    m_serialEdit->selectAll();
}

int EventDialog::foundType() const
{
    return EditRules::findType(m_types, m_typeCombo->currentText());
}

void EventDialog::setSerialText(const QString &text)
{
    const QSignalBlocker block(m_serialEdit);
    m_serialEdit->setText(text);
}

void EventDialog::setButtonText(const QString &text)
{
    const QSignalBlocker block(m_buttonCombo);
    // The edit text is set even when no item matches, such as for an empty text.
    const int index = m_buttonCombo->findText(text);
    if (index >= 0)
        m_buttonCombo->setCurrentIndex(index);
    m_buttonCombo->setEditText(text);
}

void EventDialog::onTypeChanged()
{
    const int found = foundType();
    QString serial = m_serialEdit->text();
    if (found < 0) {
        // With no type, the serial becomes "x0" followed by at most five of its characters from
        // index 2: "B123456" turns into "x023456".
        setSerialText(QStringLiteral("x0") + serial.mid(2, 5));
    } else if (!serial.isEmpty() && !m_types.at(found).codePrefix.isEmpty()) {
        // A known type puts its prefix's first character in place of the serial's first; an empty
        // serial or prefix is left unchanged.
        serial[0] = m_types.at(found).codePrefix.at(0);
        setSerialText(serial);
    }
    showTransmitter();
}

void EventDialog::showTransmitter()
{
    const int found = foundType();
    // A type with a count of 0 is treated like no type, hiding both the picture and the input
    // list.
    m_typeIndex = found >= 0 && m_types.at(found).count != 0 ? found : -1;
    if (m_typeIndex < 0) {
        m_buttonGroup->hide();
        m_inputGroup->hide();
        return;
    }
    const TransmitterType &type = m_types.at(m_typeIndex);
    int v = EditRules::buttonCode(m_buttonCombo->currentText());
    if (type.isButtonType) {
        m_inputGroup->hide();
        m_buttonGroup->show();
        // The picture shows the fixed weights 8, 4, 2, 1 of buttons 1 to 4.
        for (int k = 0, weight = 8; k < 4; ++k, weight /= 2) {
            const TransmitterButton &button = type.buttons.at(k);
            m_buttonShapes[k]->setVisible(button.visible);
            m_buttonBoxes[k]->setVisible(button.visible);
            m_buttonShapes[k]->move(button.left, button.top);
            // The 16-pixel box sits 8 pixels into the 30-pixel shape, about centred on it, and is
            // raised so the shape never covers it.
            m_buttonBoxes[k]->move(button.left + 8, button.top + 8);
            m_buttonBoxes[k]->raise();
            // Example: if buttonCode gives 10, button 1 is ticked (10 - 8 = 2), then button 3 (2 -
            // 2 = 0), and buttons 2 and 4 stay clear.
            m_buttonBoxes[k]->setChecked(v >= weight);
            if (v >= weight)
                v -= weight;
        }
        return;
    }
    m_buttonGroup->hide();
    m_inputGroup->show();
    // Radio buttons are rebuilt on every call, and the previous ones are deleted, so the list
    // follows the current type.
    const QList<QAbstractButton *> old = m_inputButtons->buttons();
    for (QAbstractButton *button : old) {
        m_inputButtons->removeButton(button);
        delete button;
    }
    const QList<TransmitterInput> &inputs = type.codePrefix.startsWith(QLatin1Char('A')) ? fixedInputs() : type.inputs;
    for (int i = 0; i < inputs.size(); ++i) {
        auto *radio = new QRadioButton(inputs.at(i).name, m_inputGroup);
        radio->setObjectName(QStringLiteral("InputRadio%1").arg(i));
        m_inputLayout->addWidget(radio);
        m_inputButtons->addButton(radio, i);
        // Only an input whose value equals the current digit is checked; none is when no value
        // matches.
        radio->setChecked(inputs.at(i).value == v);
    }
}

void EventDialog::onButtonBoxClicked()
{
    if (m_typeIndex < 0)
        return;
    const TransmitterType &type = m_types.at(m_typeIndex);
    // The digit is the sum of the checked buttons' values from the type definition, not the fixed
    // picture weights: values 8 and 2 give the digit for 10.
    int sum = 0;
    for (int k = 0; k < 4; ++k) {
        if (m_buttonBoxes[k]->isChecked())
            sum += type.buttons.at(k).value;
    }
    setButtonText(EditRules::hexDigit(sum));
}

void EventDialog::onInputChosen()
{
    if (m_typeIndex < 0)
        return;
    const TransmitterType &type = m_types.at(m_typeIndex);
    const QList<TransmitterInput> &inputs = type.codePrefix.startsWith(QLatin1Char('A')) ? fixedInputs() : type.inputs;
    // checkedId is -1 when no radio is checked, and the range test rejects it.
    const int chosen = m_inputButtons->checkedId();
    if (chosen >= 0 && chosen < inputs.size())
        setButtonText(EditRules::hexDigit(inputs.at(chosen).value));
}

bool EventDialog::checkSerial()
{
    const int found = foundType();
    // A prefix is passed only when the combo names a known type.
    const std::optional<QString> prefix = found >= 0 ? std::optional<QString>(m_types.at(found).codePrefix) : std::nullopt;
    if (const std::optional<QString> serial = EditRules::checkSerial(m_serialEdit->text(), prefix)) {
        // On success the serial edit takes the text checkSerial returns; on failure the event's
        // earlier serial is put back and focus returns to the edit.
        setSerialText(*serial);
        return true;
    }
    Messages::error(this, m_texts.value(kInvalidSerialEntry));
    setSerialText(m_event.serial);
    m_serialEdit->setFocus();
    return false;
}

void EventDialog::acceptIfValid()
{
    if (!checkSerial())
        return;
    // For button types the digit is recomputed from the tick boxes, so what is stored matches the
    // picture.
    if (m_typeIndex >= 0 && m_types.at(m_typeIndex).isButtonType)
        onButtonBoxClicked();
    const QString serial = m_serialEdit->text();
    const QString digit = m_buttonCombo->currentText().toUpper();
    m_event.serial = serial;
    // An empty digit is stored as "0", and a lowercase digit as uppercase, before storedOf builds
    // the stored form for the serial.
    m_event.button = EventButton::storedOf(serial, digit.isEmpty() ? QStringLiteral("0") : digit);
    accept();
}
