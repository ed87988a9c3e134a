// Behaviour of the record edit dialog: filling, the transmitter picture, the
// function list, times, relays and the checks at OK.
#include "model/gui/recordeditdialog.h"

#include "model/editrules.h"
#include "model/gui/messages.h"
#include "model/singleline.h"
#include "model/txdefinitions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Selects the entry with this text, or the fallback entry when none has it.
void selectText(QComboBox *combo, const QString &text, int fallback)
{
    // Blocking the signals keeps a programmatic selection from reaching onTypeChanged,
    // onFunctionChanged or switchRelay.
    const QSignalBlocker block(combo);
    const int index = combo->findText(text);
    // A fallback of -1 leaves the combo without a selection.
    combo->setCurrentIndex(index >= 0 ? index : fallback);
}

void setComboText(QComboBox *combo, const QString &text)
{
    const QSignalBlocker block(combo);
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
    // The edit text is set even when no item matches, so an editable combo still shows the given
    // text.
    combo->setEditText(text);
}

} // namespace

void RecordEditDialog::done(int result)
{
    // The flag is set before the dialog hides, so the editingFinished signal the serial field
    // emits when it loses focus on closing is ignored.
    m_closing = true;
    QDialog::done(result);
}

void RecordEditDialog::setSerialText(const QString &text)
{
    // Blocked so that a serial set by code triggers none of the serial field's handlers.
    const QSignalBlocker block(m_serialEdit);
    m_serialEdit->setText(text);
}

void RecordEditDialog::fillTypeList()
{
    const QSignalBlocker block(m_typeCombo);
    const QString current = m_typeCombo->currentText();
    m_typeCombo->clear();
    // "-" stands for no type; the names follow in file order.
    m_typeCombo->addItem(QStringLiteral("-"));
    for (const TransmitterType &type : std::as_const(m_types))
        m_typeCombo->addItem(type.name);
    // The previous choice is kept by text; if it is gone, findText gives -1 and max() falls back
    // to row 0, the "-" entry.
    m_typeCombo->setCurrentIndex(std::max(m_typeCombo->findText(current), 0));
}

void RecordEditDialog::prepareShow()
{
    // Without a prior prepare call there is no record to show.
    if (!m_record || !m_functions)
        return;
    m_closing = false;
    setCaptions();
    // All eight channel boxes start unchecked and disabled; only single-function mode re-enables
    // the first min(relayCount, 8).
    for (QCheckBox *box : m_relayBoxes) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    {
        // Blocked so that clearing and refilling do not run switchRelay or applyFunction on a
        // half-filled state.
        const QSignalBlocker blockRelay(m_relayCombo);
        const QSignalBlocker blockFunction(m_functionCombo);
        m_relayCombo->clear();
        m_functionCombo->clear();
        m_functionCombo->addItems(m_functions->functionList);
    }
    const UserRecord &record = *m_record;
    m_userIdEdit->setValue(record.userId);
    m_edits[0]->setText(record.user1);
    m_edits[1]->setText(record.user2);
    m_edits[2]->setText(record.user3);
    m_edits[3]->setText(record.user4);
    m_positionEdit->setText(QString::number(record.position));
    setSerialText(record.serialNumber());
    setComboText(m_buttonCombo, record.button);

    // In per-relay mode each relay gets its own function through the relay combo; otherwise one
    // function applies to the relays ticked in the channel boxes.
    const bool perRelay = m_functions->perRelay();
    m_relaysGroup->setEnabled(!perRelay);
    m_relayCombo->setEnabled(perRelay);
    m_relayLabel->setEnabled(perRelay);
    if (!perRelay) {
        selectText(m_functionCombo, m_functions->functionName(record), -1);
        for (int k = 0; k < std::min(m_relayCount, 8); ++k)
            m_relayBoxes[k]->setEnabled(true);
        const QString relays = RelayFunctions::relayList(record.channels);
        for (const QChar c : relays) {
            // Each digit names a relay: '3' ticks m_relayBoxes[2].
            if (c >= QLatin1Char('1') && c <= QLatin1Char('8'))
                m_relayBoxes[c.unicode() - '1']->setChecked(true);
        }
    } else {
        selectText(m_functionCombo, m_functions->functionNameOfRelay(record, 1), -1);
        const QSignalBlocker block(m_relayCombo);
        for (int r = 1; r <= m_functions->singleRelay; ++r)
            m_relayCombo->addItem(QStringLiteral("RE %1").arg(r));
        m_relayCombo->setCurrentIndex(0);
        // The working codes hold every relay's function and time until OK; m_currentRelay is the
        // relay whose values the function combo and time fields show.
        m_workCode = record.functionCode;
        m_workTime = record.timeCode;
        m_currentRelay = 1;
    }

    // Tx.def is read on every show; when reading fails, the type is set to "-" and the message is
    // shown, but the dialog stays usable.
    const TxDefinitions::ReadResult tx = TxDefinitions::read(m_txDefPath);
    m_types = tx.types;
    fillTypeList();
    selectText(m_typeCombo, tx.ok() ? record.txType : QStringLiteral("-"), 0);
    if (!tx.ok())
        Messages::error(this, tx.message.text(m_texts));
    // The picture is drawn first because chooseFunctionList may force button code F and then
    // redraw it.
    showTransmitter();
    chooseFunctionList();
    m_userIdEdit->setFocus();
    m_userIdEdit->selectAll();
}

int RecordEditDialog::foundType() const
{
    return EditRules::findType(m_types, m_typeCombo->currentText());
}

void RecordEditDialog::showTransmitter()
{
    const int found = foundType();
    // A type found with a count of 0 is treated like no type: the index drops to 0 and the combo
    // goes back to "-".
    if (found >= 0 && m_types.at(found).count != 0) {
        m_typeIndex = found;
        QString serial = m_serialEdit->text();
        const QString prefix = m_types.at(found).codePrefix;
        if (!serial.isEmpty() && !prefix.isEmpty()) {
            // Only the first character of the serial is replaced, with the first character of the
            // type's prefix; the rest is kept.
            serial[0] = prefix.at(0);
            setSerialText(serial);
        }
    } else {
        m_typeIndex = 0;
        selectText(m_typeCombo, QStringLiteral("-"), 0);
    }
    if (m_types.isEmpty()) {
        m_buttonGroup->hide();
        m_inputRadio->hide();
        return;
    }
    // With no type chosen m_typeIndex is 0, so the first type's picture is shown.
    const TransmitterType &type = m_types.at(m_typeIndex);
    int v = EditRules::buttonCode(m_buttonCombo->currentText());
    if (type.isButtonType) {
        m_inputRadio->hide();
        m_buttonGroup->show();
        for (int k = 0; k < 4; ++k) {
            const TransmitterButton &button = type.buttons.at(k);
            m_buttonShapes[k]->setVisible(button.visible);
            m_buttonBoxes[k]->setVisible(button.visible);
            m_buttonShapes[k]->move(button.left, button.top);
            m_buttonBoxes[k]->move(button.left + 8, button.top + 8);
            m_buttonBoxes[k]->raise();
            m_buttonBoxes[k]->setChecked(false);
        }
        // The picture shows the fixed weights 8, 4, 2, 1 of buttons 1 to 4.
        for (int k = 0, weight = 8; k < 4; ++k, weight /= 2) {
            // Example: code B (11) ticks 8 (leaving 3), skips 4, then ticks 2 and 1, so buttons 1,
            // 3 and 4 are checked.
            if (v >= weight) {
                m_buttonBoxes[k]->setChecked(true);
                v -= weight;
            }
        }
        return;
    }
    m_buttonGroup->hide();
    m_inputRadio->show();
    const QList<QAbstractButton *> old = m_inputButtons->buttons();
    for (QAbstractButton *button : old) {
        m_inputButtons->removeButton(button);
        // The radios are rebuilt for every type shown; their ids equal the input's position in
        // type.inputs.
        delete button;
    }
    bool selected = false;
    for (int i = 0; i < type.inputs.size(); ++i) {
        auto *radio = new QRadioButton(type.inputs.at(i).name, m_inputRadio);
        radio->setObjectName(QStringLiteral("InputRadio%1").arg(i));
        m_inputLayout->addWidget(radio);
        m_inputButtons->addButton(radio, i);
        // Only the first input whose value equals the current code is checked.
        if (!selected && type.inputs.at(i).value == v) {
            radio->setChecked(true);
            selected = true;
        }
    }
    if (!selected)
        setComboText(m_buttonCombo, QStringLiteral("0"));
}

void RecordEditDialog::chooseFunctionList()
{
    const QString current = m_functionCombo->currentText();
    {
        const QSignalBlocker block(m_functionCombo);
        m_functionCombo->clear();
        if (m_serialEdit->text().startsWith(QLatin1Char('A'))) {
            // An input module knows only these three functions and button code F.
            m_functionCombo->addItems({QStringLiteral("-"), QStringLiteral("Direct"), QStringLiteral("Inverse")});
            setComboText(m_buttonCombo, QStringLiteral("F"));
        } else {
            m_functionCombo->addItems(m_functions->functionList);
        }
        // The previous function is kept by name; if the new list lacks it, the index becomes -1
        // and applyFunction selects row 0.
        m_functionCombo->setCurrentIndex(m_functionCombo->findText(current));
    }
    if (m_serialEdit->text().startsWith(QLatin1Char('A')))
        showTransmitter();
    applyFunction();
}

void RecordEditDialog::applyFunction()
{
    if (m_functionCombo->currentIndex() < 0) {
        const QSignalBlocker block(m_functionCombo);
        m_functionCombo->setCurrentIndex(0);
    }
    // Only the row numbered timedFunction enables the time fields, and only then are they filled
    // from the record.
    const bool timed = m_functionCombo->currentIndex() >= 0 && m_functionCombo->currentIndex() == m_functions->timedFunction;
    for (QSpinBox *spin : {m_minEdit, m_secEdit, m_msEdit})
        spin->setEnabled(timed);
    for (QLabel *label : std::as_const(m_timeLabels))
        label->setEnabled(timed);
    if (timed)
        loadTime();
}

void RecordEditDialog::loadTime()
{
    QString timeText;
    if (m_functions->perRelay()) {
        const int relay = std::max(m_relayCombo->currentIndex(), 0) + 1;
        // Each relay owns four characters of m_workTime: relay 3 reads mid(8, 4).
        timeText = RelayFunctions::timeTextOf(m_workTime.mid(4 * (relay - 1), 4));
    } else {
        timeText = m_functions->timeText(*m_record);
    }
    const std::optional<EditRules::TimeParts> parts = EditRules::parseTimeText(timeText);
    if (!parts) {
        // A time that cannot be parsed leaves the spin boxes at their previous values after the
        // error.
        error(139);
        return;
    }
    m_minEdit->setValue(parts->minutes);
    m_secEdit->setValue(parts->seconds);
    m_msEdit->setValue(parts->milliseconds);
}

int RecordEditDialog::timeUnitsOfEdits() const
{
    return EditRules::timeUnits({m_minEdit->value(), m_secEdit->value(), m_msEdit->value()});
}

void RecordEditDialog::normaliseTime()
{
    // The three fields are rebuilt from their combined unit count, so they always show the split
    // that partsOf returns.
    const EditRules::TimeParts parts = EditRules::partsOf(timeUnitsOfEdits());
    m_minEdit->setValue(parts.minutes);
    m_secEdit->setValue(parts.seconds);
    m_msEdit->setValue(parts.milliseconds);
}

bool RecordEditDialog::checkSerial()
{
    const QString typed = m_serialEdit->text();
    const int found = foundType();
    // The type's prefix is passed to the check only when a type is found; otherwise nullopt is
    // passed.
    const std::optional<QString> prefix = found >= 0 ? std::optional<QString>(m_types.at(found).codePrefix) : std::nullopt;
    if (const std::optional<QString> serial = EditRules::checkSerial(typed, prefix)) {
        setSerialText(*serial);
        return true;
    }
    error(138);
    // An invalid serial is replaced by the record's stored one.
    setSerialText(m_record->serialNumber());
    const bool xSerial = typed.size() == 7 && (typed.at(0) == QLatin1Char('x') || typed.at(0) == QLatin1Char('X'));
    // Focus returns to the field unless the typed text was a seven-character serial starting with
    // x or X.
    if (!xSerial)
        m_serialEdit->setFocus();
    return false;
}

void RecordEditDialog::switchRelay()
{
    if (!m_functions->perRelay())
        return;
    // An unknown function name keeps the relay combo on the relay being left, so nothing is stored
    // under the wrong relay.
    if (const std::optional<QString> code = m_functions->functionCodeForRelay(m_functionCombo->currentText())) {
        m_workCode = *code;
    } else {
        const QSignalBlocker block(m_relayCombo);
        m_relayCombo->setCurrentIndex(m_currentRelay - 1);
    }
    // The time fields still show the relay being left (m_currentRelay), so their value is stored
    // under that relay before switching.
    m_workTime = RelayFunctions::timeCodeForRelay(m_workTime, m_currentRelay, timeUnitsOfEdits());
    if (m_relayCombo->currentIndex() < 0) {
        const QSignalBlocker block(m_relayCombo);
        m_relayCombo->setCurrentIndex(0);
    }
    const int selected = m_relayCombo->currentIndex() + 1;
    // functionNameOfRelay reads a record, so a scratch record carrying only the working function
    // code is built.
    UserRecord working;
    working.functionCode = m_workCode;
    selectText(m_functionCombo, m_functions->functionNameOfRelay(working, selected), -1);
    m_currentRelay = selected;
    applyFunction();
}

void RecordEditDialog::onTypeChanged()
{
    const QString chosen = m_typeCombo->currentText();
    // "-", a blank or empty text means no type: the serial prefix becomes "x0", the five code
    // characters are kept and the list is rebuilt.
    if (chosen == QStringLiteral("-") || chosen == QStringLiteral(" ") || chosen.isEmpty()) {
        setSerialText(QStringLiteral("x0") + m_serialEdit->text().mid(2, 5));
        fillTypeList();
    }
    showTransmitter();
    chooseFunctionList();
}

void RecordEditDialog::onButtonCodeChanged()
{
    const QString typed = m_buttonCombo->currentText().toUpper();
    if (typed.isEmpty())
        return;
    // Lowercase "b" becomes "B" and matches an item; any text not in the list resets the code to
    // "0".
    setComboText(m_buttonCombo, m_buttonCombo->findText(typed) >= 0 ? typed : QStringLiteral("0"));
    showTransmitter();
}

void RecordEditDialog::onButtonBoxClicked()
{
    if (m_types.isEmpty())
        return;
    const TransmitterType &type = m_types.at(m_typeIndex);
    int sum = 0;
    for (int k = 0; k < 4; ++k) {
        if (m_buttonBoxes[k]->isChecked())
            sum += type.buttons.at(k).value;
    }
    setComboText(m_buttonCombo, EditRules::hexDigit(sum));
}

void RecordEditDialog::onInputChosen()
{
    const int selected = m_inputButtons->checkedId();
    const QList<TransmitterInput> &inputs = m_types.value(m_typeIndex).inputs;
    // With no radio checked, or an id out of range, the code becomes 0.
    const int value = selected >= 0 && selected < inputs.size() ? inputs.at(selected).value : 0;
    setComboText(m_buttonCombo, EditRules::hexDigit(value));
}

void RecordEditDialog::onFunctionChanged()
{
    applyFunction();
}

void RecordEditDialog::acceptIfValid()
{
    // The record is edited as a copy; every early return leaves *m_record unchanged and the dialog
    // open.
    UserRecord copy = *m_record;
    // If the serial is invalid, checkSerial has already put the stored serial back, so the copy
    // takes that one.
    checkSerial();
    normaliseTime();
    if (!m_types.isEmpty() && m_types.at(m_typeIndex).isButtonType)
        onButtonBoxClicked();
    if (m_functions->perRelay())
        switchRelay();

    copy.userId = m_userIdEdit->value();
    copy.user1 = SingleLine::of(m_edits[0]->text());
    copy.user2 = SingleLine::of(m_edits[1]->text());
    copy.user3 = SingleLine::of(m_edits[2]->text());
    copy.user4 = SingleLine::of(m_edits[3]->text());
    const QString serial = m_serialEdit->text();
    // The two-character prefix and the five-character code are stored separately.
    copy.code = serial.mid(2, 5);
    copy.codePrefix = serial.left(2);
    copy.txType = m_typeCombo->currentText();
    copy.button = m_buttonCombo->currentText();
    if (!m_functions->perRelay()) {
        const std::optional<QString> code = m_functions->functionCode(m_functionCombo->currentText());
        if (!code) {
            error(79);
            return;
        }
        copy.functionCode = *code;
        copy.timeCode = RelayFunctions::timeCode(timeUnitsOfEdits());
        int mask = 0;
        for (int k = 0; k < 8; ++k) {
            if (m_relayBoxes[k]->isChecked())
                mask |= 1 << k;
        }
        copy.channels = QStringLiteral("%1").arg(mask, 2, 16, QLatin1Char('0')).toUpper();
    } else {
        copy.functionCode = m_workCode;
        copy.timeCode = m_workTime;
    }
    // A failed check shows an error and keeps the dialog open; only a passing copy has its set
    // rules applied and replaces the record.
    if (!m_functions->check(copy)) {
        error(78);
        return;
    }
    m_functions->applySetRules(copy);
    *m_record = copy;
    accept();
}
