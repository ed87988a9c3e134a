// Behaviour of the record edit dialog: filling, the transmitter picture, the
// function list, times, relays and the checks at OK.
#include "model/gui/teditform.h"

#include "model/gui/editrules.h"
#include "model/gui/messages.h"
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
    // Signals are blocked so a selection made in code does not reach the change handlers. A
    // fallback of -1 clears the selection.
    const QSignalBlocker block(combo);
    const int index = combo->findText(text);
    combo->setCurrentIndex(index >= 0 ? index : fallback);
}

// Selects the matching entry if one exists, then sets the edit text anyway. A value missing from
// the list still shows in the editable button combo.
void setComboText(QComboBox *combo, const QString &text)
{
    const QSignalBlocker block(combo);
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
    combo->setEditText(text);
}

} // namespace

// m_closing is set before QDialog::done hides the dialog, so the editingFinished that fires when
// focus leaves the serial field does not run the serial check. FormShow clears it again.
void TEditForm::done(int result)
{
    m_closing = true;
    QDialog::done(result);
}

// Blocks the serial field's signals so that text set in code starts no handler.
void TEditForm::setKodText(const QString &text)
{
    const QSignalBlocker block(m_kodEdit);
    m_kodEdit->setText(text);
}

// Keeps the current selection by its text. If that name is gone, findText gives -1 and max selects
// index 0, which is "-".
void TEditForm::fillTypeList()
{
    const QSignalBlocker block(m_typCombo);
    const QString current = m_typCombo->currentText();
    m_typCombo->clear();
    // "-" stands for no type; the names follow in file order.
    m_typCombo->addItem(QStringLiteral("-"));
    for (const TTx &type : std::as_const(m_types))
        m_typCombo->addItem(type.Name);
    m_typCombo->setCurrentIndex(std::max(m_typCombo->findText(current), 0));
}

void TEditForm::FormShow()
{
    // Without prepare there is nothing to show.
    if (!m_record || !m_functions)
        return;
    m_closing = false;
    setCaptions();
    for (QCheckBox *box : m_chBoxes) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    {
        const QSignalBlocker blockRele(m_releCombo);
        const QSignalBlocker blockFunkce(m_funkceCombo);
        m_releCombo->clear();
        m_funkceCombo->clear();
        // The full list goes in here. chooseFunctionList may later swap it for the three
        // input-module functions.
        m_funkceCombo->addItems(m_functions->FunctionList);
    }
    const TData &record = *m_record;
    m_editID->setValue(record.UserID);
    m_edits[0]->setText(record.User1);
    m_edits[1]->setText(record.User2);
    m_edits[2]->setText(record.User3);
    m_edits[3]->setText(record.User4);
    m_mistoEdit->setText(QString::number(record.Position));
    setKodText(record.serialNumber());
    setComboText(m_btnCombo, record.Button);

    const bool perRelay = m_functions->perRelay();
    m_chanelsGroup->setEnabled(!perRelay);
    m_releCombo->setEnabled(perRelay);
    m_releLabel->setEnabled(perRelay);
    if (!perRelay) {
        selectText(m_funkceCombo, m_functions->functionName(record), -1);
        // Only channels up to the relay count can be ticked, capped at eight: a count of 3 enables
        // CH 1 to CH 3.
        for (int k = 0; k < std::min(m_relayCount, 8); ++k)
            m_chBoxes[k]->setEnabled(true);
        const QString relays = TRxFnc::relayList(record.Channels);
        for (const QChar c : relays) {
            // Each digit in the relay list ticks its box. c - '1' turns '3' into index 2.
            if (c >= QLatin1Char('1') && c <= QLatin1Char('8'))
                m_chBoxes[c.unicode() - '1']->setChecked(true);
        }
    } else {
        selectText(m_funkceCombo, m_functions->functionNameOfRelay(record, 1), -1);
        // In per-relay mode, the function and time codes are edited in working copies, one slot
        // per relay. Relay 1 matches combo index 0.
        const QSignalBlocker block(m_releCombo);
        for (int r = 1; r <= m_functions->SingleRelay; ++r)
            m_releCombo->addItem(QStringLiteral("RE %1").arg(r));
        m_releCombo->setCurrentIndex(0);
        m_workCode = record.FunctionCode;
        m_workTime = record.TimeCode;
        m_currentRelay = 1;
    }

    // Tx.def is read on every show. If the read fails, "-" is selected and the error is reported
    // after the type list is filled.
    const TxDefinitions::ReadResult tx = TxDefinitions::read(m_txDefPath);
    m_types = tx.types;
    fillTypeList();
    selectText(m_typCombo, tx.ok() ? record.TxType : QStringLiteral("-"), 0);
    if (!tx.ok())
        Messages::error(this, tx.message.text(m_texts));
    showTransmitter();
    chooseFunctionList();
    m_editID->setFocus();
    m_editID->selectAll();
}

int TEditForm::foundType() const
{
    return EditRules::findType(m_types, m_typCombo->currentText());
}

void TEditForm::showTransmitter()
{
    // A type with a Count of 0 counts as no type. The combo returns to "-", and the picture uses
    // m_types index 0.
    const int found = foundType();
    if (found >= 0 && m_types.at(found).Count != 0) {
        m_typeIndex = found;
        QString kod = m_kodEdit->text();
        const QString prefix = m_types.at(found).CodePrefix;
        if (!kod.isEmpty() && !prefix.isEmpty()) {
            // The serial's first character follows the first character of the type's prefix.
            kod[0] = prefix.at(0);
            setKodText(kod);
        }
    } else {
        m_typeIndex = 0;
        selectText(m_typCombo, QStringLiteral("-"), 0);
    }
    if (m_types.isEmpty()) {
        m_btnGroup->hide();
        m_inputRadio->hide();
        return;
    }
    const TTx &type = m_types.at(m_typeIndex);
    int v = EditRules::buttonCode(m_btnCombo->currentText());
    if (type.IsButtonType) {
        m_inputRadio->hide();
        m_btnGroup->show();
        for (int k = 0; k < 4; ++k) {
            const TTxButton &button = type.Buttons.at(k);
            m_btnShapes[k]->setVisible(button.Visible);
            m_btnBoxes[k]->setVisible(button.Visible);
            m_btnShapes[k]->move(button.Left, button.Top);
            m_btnBoxes[k]->move(button.Left + 8, button.Top + 8);
            m_btnBoxes[k]->raise();
            m_btnBoxes[k]->setChecked(false);
        }
        // The picture shows the fixed weights 8, 4, 2, 1 of buttons 1 to 4.
        for (int k = 0, weight = 8; k < 4; ++k, weight /= 2) {
            if (v >= weight) {
                m_btnBoxes[k]->setChecked(true);
                v -= weight;
            }
        }
        return;
    }
    m_btnGroup->hide();
    m_inputRadio->show();
    // The radio buttons of the last type are removed and deleted before the current type's inputs
    // are added.
    const QList<QAbstractButton *> old = m_inputButtons->buttons();
    for (QAbstractButton *button : old) {
        m_inputButtons->removeButton(button);
        delete button;
    }
    bool selected = false;
    for (int i = 0; i < type.Inputs.size(); ++i) {
        auto *radio = new QRadioButton(type.Inputs.at(i).Name, m_inputRadio);
        radio->setObjectName(QStringLiteral("InputRadio%1").arg(i));
        m_inputLayout->addWidget(radio);
        m_inputButtons->addButton(radio, i);
        // The first input whose value equals the button code is checked. If none matches, the code
        // is set to "0".
        if (!selected && type.Inputs.at(i).Value == v) {
            radio->setChecked(true);
            selected = true;
        }
    }
    if (!selected)
        setComboText(m_btnCombo, QStringLiteral("0"));
}

void TEditForm::chooseFunctionList()
{
    // The current function is kept by name. If the new list lacks that name, findText gives -1 and
    // applyFunction then selects entry 0.
    const QString current = m_funkceCombo->currentText();
    {
        const QSignalBlocker block(m_funkceCombo);
        m_funkceCombo->clear();
        if (m_kodEdit->text().startsWith(QLatin1Char('A'))) {
            // An input module knows only these three functions and button code F.
            m_funkceCombo->addItems({QStringLiteral("-"), QStringLiteral("Direct"), QStringLiteral("Inverse")});
            setComboText(m_btnCombo, QStringLiteral("F"));
        } else {
            m_funkceCombo->addItems(m_functions->FunctionList);
        }
        m_funkceCombo->setCurrentIndex(m_funkceCombo->findText(current));
    }
    // Button code F has just been set, so the picture is redrawn to match.
    if (m_kodEdit->text().startsWith(QLatin1Char('A')))
        showTransmitter();
    applyFunction();
}

void TEditForm::applyFunction()
{
    // Ensures some function is always selected.
    if (m_funkceCombo->currentIndex() < 0) {
        const QSignalBlocker block(m_funkceCombo);
        m_funkceCombo->setCurrentIndex(0);
    }
    // Only the table's timed function enables the time fields, and then loads its time.
    const bool timed = m_funkceCombo->currentIndex() >= 0 && m_funkceCombo->currentIndex() == m_functions->TimedFunction;
    for (QSpinBox *spin : {m_minEdit, m_secEdit, m_milEdit})
        spin->setEnabled(timed);
    for (QLabel *label : std::as_const(m_timeLabels))
        label->setEnabled(timed);
    if (timed)
        loadTime();
}

void TEditForm::loadTime()
{
    QString timeText;
    if (m_functions->perRelay()) {
        const int relay = std::max(m_releCombo->currentIndex(), 0) + 1;
        // Each relay has four characters in the working time code: relay 2 reads mid(4, 4).
        timeText = TRxFnc::timeTextOf(m_workTime.mid(4 * (relay - 1), 4));
    } else {
        timeText = m_functions->timeText(*m_record);
    }
    const std::optional<EditRules::TimeParts> parts = EditRules::parseTimeText(timeText);
    // When the time text cannot be parsed, error 139 is shown and the time fields stay as they
    // were.
    if (!parts) {
        error(139);
        return;
    }
    m_minEdit->setValue(parts->minutes);
    m_secEdit->setValue(parts->seconds);
    m_milEdit->setValue(parts->milliseconds);
}

int TEditForm::timeUnitsOfEdits() const
{
    return EditRules::timeUnits({m_minEdit->value(), m_secEdit->value(), m_milEdit->value()});
}

void TEditForm::normaliseTime()
{
    // The fields are converted to time units and back, so they show exactly what will be stored.
    const EditRules::TimeParts parts = EditRules::partsOf(timeUnitsOfEdits());
    m_minEdit->setValue(parts.minutes);
    m_secEdit->setValue(parts.seconds);
    m_milEdit->setValue(parts.milliseconds);
}

bool TEditForm::checkSerial()
{
    const QString typed = m_kodEdit->text();
    const int found = foundType();
    // With no type found there is no prefix to check against.
    const std::optional<QString> prefix = found >= 0 ? std::optional<QString>(m_types.at(found).CodePrefix) : std::nullopt;
    if (const std::optional<QString> serial = EditRules::checkSerial(typed, prefix)) {
        setKodText(*serial);
        return true;
    }
    error(138);
    // A rejected serial reverts to the record's serial. Focus stays in the field unless the typed
    // text was seven characters starting with x or X.
    setKodText(m_record->serialNumber());
    const bool xSerial = typed.size() == 7 && (typed.at(0) == QLatin1Char('x') || typed.at(0) == QLatin1Char('X'));
    if (!xSerial)
        m_kodEdit->setFocus();
    return false;
}

void TEditForm::switchRelay()
{
    if (!m_functions->perRelay())
        return;
    // Stores the shown function for the relay being left. If the name has no code, the relay combo
    // returns to that relay instead.
    if (const std::optional<QString> code = m_functions->functionCodeForRelay(m_funkceCombo->currentText())) {
        m_workCode = *code;
    } else {
        const QSignalBlocker block(m_releCombo);
        m_releCombo->setCurrentIndex(m_currentRelay - 1);
    }
    // The time in the fields is stored in the slot of the relay being left, before the newly
    // selected relay's function is shown.
    m_workTime = TRxFnc::timeCodeForRelay(m_workTime, m_currentRelay, timeUnitsOfEdits());
    if (m_releCombo->currentIndex() < 0) {
        const QSignalBlocker block(m_releCombo);
        m_releCombo->setCurrentIndex(0);
    }
    const int selected = m_releCombo->currentIndex() + 1;
    // The temporary record carries only the working function code, so the unsaved choices of each
    // relay are read back.
    TData working;
    working.FunctionCode = m_workCode;
    selectText(m_funkceCombo, m_functions->functionNameOfRelay(working, selected), -1);
    m_currentRelay = selected;
    applyFunction();
}

void TEditForm::TypComboChange()
{
    const QString chosen = m_typCombo->currentText();
    if (chosen == QStringLiteral("-") || chosen == QStringLiteral(" ") || chosen.isEmpty()) {
        // With no type, the serial prefix becomes "x0" and the five code characters stay:
        // "B112345" becomes "x012345".
        setKodText(QStringLiteral("x0") + m_kodEdit->text().mid(2, 5));
        fillTypeList();
    }
    showTransmitter();
    chooseFunctionList();
}

void TEditForm::BtnComboChange()
{
    const QString typed = m_btnCombo->currentText().toUpper();
    // An empty field is left alone while the user is still typing.
    if (typed.isEmpty())
        return;
    // Upper-casing lets "b" match the entry B. Any text not in the list falls back to "0".
    setComboText(m_btnCombo, m_btnCombo->findText(typed) >= 0 ? typed : QStringLiteral("0"));
    showTransmitter();
}

void TEditForm::BtnBoxClick()
{
    if (m_types.isEmpty())
        return;
    const TTx &type = m_types.at(m_typeIndex);
    int sum = 0;
    // The code is the sum of the Tx.def values of the ticked buttons, written as one hex digit.
    for (int k = 0; k < 4; ++k) {
        if (m_btnBoxes[k]->isChecked())
            sum += type.Buttons.at(k).Value;
    }
    setComboText(m_btnCombo, EditRules::hexDigit(sum));
}

void TEditForm::InputRadioClick()
{
    const int selected = m_inputButtons->checkedId();
    // QList::value gives an empty TTx for an index out of range, and a checked id outside the
    // inputs gives 0.
    const QList<TInput> &inputs = m_types.value(m_typeIndex).Inputs;
    const int value = selected >= 0 && selected < inputs.size() ? inputs.at(selected).Value : 0;
    setComboText(m_btnCombo, EditRules::hexDigit(value));
}

void TEditForm::FunkceComboChange()
{
    applyFunction();
}

void TEditForm::OKButtonClick()
{
    // All edits go into a copy, so a failed check leaves the record untouched.
    TData copy = *m_record;
    // These steps bring the serial, the time fields, the button code and the per-relay working
    // codes up to date before they are read.
    checkSerial();
    normaliseTime();
    if (!m_types.isEmpty() && m_types.at(m_typeIndex).IsButtonType)
        BtnBoxClick();
    if (m_functions->perRelay())
        switchRelay();

    copy.UserID = m_editID->value();
    copy.User1 = m_edits[0]->text();
    copy.User2 = m_edits[1]->text();
    copy.User3 = m_edits[2]->text();
    copy.User4 = m_edits[3]->text();
    const QString serial = m_kodEdit->text();
    // "B112345" splits into the prefix "B1" and the code "12345".
    copy.Code = serial.mid(2, 5);
    copy.CodePrefix = serial.left(2);
    copy.TxType = m_typCombo->currentText();
    copy.Button = m_btnCombo->currentText();
    if (!m_functions->perRelay()) {
        const std::optional<QString> code = m_functions->functionCode(m_funkceCombo->currentText());
        if (!code) {
            // With an unknown function name, error 79 is shown and the dialog stays open.
            error(79);
            return;
        }
        copy.FunctionCode = *code;
        copy.TimeCode = TRxFnc::timeCode(timeUnitsOfEdits());
        int mask = 0;
        for (int k = 0; k < 8; ++k) {
            if (m_chBoxes[k]->isChecked())
                mask |= 1 << k;
        }
        copy.Channels = QStringLiteral("%1").arg(mask, 2, 16, QLatin1Char('0')).toUpper();
    } else {
        copy.FunctionCode = m_workCode;
        copy.TimeCode = m_workTime;
    }
    if (!m_functions->check(copy)) {
        // The function table rejects the copy with error 78, and the dialog stays open.
        error(78);
        return;
    }
    // The set rules run on the copy. The record is overwritten only after the check has passed.
    m_functions->applySetRules(copy);
    *m_record = copy;
    accept();
}
