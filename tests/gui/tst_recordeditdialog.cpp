// The record edit dialog and the new-file dialog, driven through their controls.
#include "guihelpers.h"

#include "model/gui/recordeditdialog.h"
#include "model/gui/newfiledialog.h"
#include "model/textfile.h"
#include "model/relayfunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

QStringList languageTable()
{
    QStringList texts(310);
    const TextFile::ReadResult file = TextFile::read(QDir(TestPaths::dataDir()).filePath(QStringLiteral("US.lng")));
    for (qsizetype i = 1; i < file.lines.size(); ++i) {
        const int k = file.lines.at(i).left(3).toInt();
        if (k >= 0 && k < texts.size())
            texts[k] = file.lines.at(i).mid(4);
    }
    return texts;
}

// A filled record that most tests start from. It sits at position 5, and its serial is split into
// the prefix C4 and the code 1A2B3, which the dialog shows joined as C41A2B3. It has button 8,
// function 01, relay mask 05 and a zero time. Tests change single fields of their own copy before
// handing it to the dialog.
UserRecord keyfobRecord()
{
    UserRecord record;
    record.position = 5;
    record.empty = false;
    record.code = QStringLiteral("1A2B3");
    record.codePrefix = QStringLiteral("C4");
    record.button = QStringLiteral("8");
    record.functionCode = QStringLiteral("01");
    record.channels = QStringLiteral("05");
    record.timeCode = QStringLiteral("0000");
    record.txType = QStringLiteral("Keyfob 4 buttons");
    record.userId = 3;
    record.user1 = QStringLiteral("Anna");
    return record;
}

} // namespace

class TestRecordEditDialog : public QObject
{
    Q_OBJECT

private:
    // Loaded once per test object and shared by every test. The message and title texts the tests
    // assert are looked up in it by index, so the expectations follow whatever the language file
    // holds.
    QStringList m_texts = languageTable();
    QString m_txDef = QDir(TestPaths::dataDir()).filePath(QStringLiteral("Tx.def"));

    // Reads the receiver function definitions from RxFncUS.def and loads the entries of one
    // receiver type, such as RK8-M or RK2-P. The loaded object is returned by value, so each test
    // works on its own.
    RelayFunctions functionsOf(const QString &typeId)
    {
        RelayFunctions functions(QDir(TestPaths::dataDir()).filePath(QStringLiteral("RxFncUS.def")));
        functions.load(typeId);
        return functions;
    }

    // Finds a named control anywhere below the form. If the control is missing, its name is logged
    // as a warning before the null pointer is returned, so a renamed widget shows up in the test
    // output.
    template<typename T>
    T *child(QWidget *form, const char *name)
    {
        T *widget = form->findChild<T *>(QLatin1String(name));
        if (!widget)
            qWarning("no control %s", name);
        return widget;
    }

    // Chooses a combo entry by its exact visible text. When the text is not in the list, the
    // failure is recorded with that text and the helper returns before the index changes.
    void selectText(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
    }

private Q_SLOTS:
    // When the dialog opens, the record fills every control: position, the joined serial, user id,
    // first comment, transmitter type and function name. RK8-M has no per-relay times, so the
    // relay selector stays disabled.
    void opensWithTheRecord()
    {
        const RelayFunctions functions = functionsOf(QStringLiteral("RK8-M"));
        UserRecord record = keyfobRecord();
        RecordEditDialog form(m_texts);
        form.prepare(m_txDef, functions, 8, &record);
        form.setUserLabels({QStringLiteral("Flat"), QStringLiteral("Name"), QString(), QString(), QString()});
        form.show();
        QCOMPARE(form.windowTitle(), m_texts.value(50));
        QCOMPARE(child<QLineEdit>(&form, "MistoEdit")->text(), QStringLiteral("5"));
        QCOMPARE(child<QLineEdit>(&form, "KodEdit")->text(), QStringLiteral("C41A2B3"));
        QCOMPARE(child<QSpinBox>(&form, "EditID")->value(), 3);
        QCOMPARE(child<QLineEdit>(&form, "Edit1")->text(), QStringLiteral("Anna"));
        QCOMPARE(child<QComboBox>(&form, "TypCombo")->currentText(), QStringLiteral("Keyfob 4 buttons"));
        QCOMPARE(child<QComboBox>(&form, "FunkceCombo")->currentText(), QStringLiteral("Monostable"));
        QVERIFY(!child<QComboBox>(&form, "ReleCombo")->isEnabled());
        // Relays 1 and 3 of mask 05 are ticked; all eight relays can be chosen.
        for (int k = 1; k <= 8; ++k) {
            auto *box = form.findChild<QCheckBox *>(QStringLiteral("ChBox%1").arg(k));
            QCOMPARE(box->isChecked(), k == 1 || k == 3);
            QVERIFY(box->isEnabled());
        }
        // A function without time leaves the time disabled.
        QVERIFY(!child<QSpinBox>(&form, "MinEdit")->isEnabled());
        // Focus can only be checked while the dialog is the active window. When the platform gives
        // it no activation, the second condition lets the check pass.
        QVERIFY(child<QSpinBox>(&form, "EditID")->hasFocus() || !form.isActiveWindow());
        form.reject();
    }

    // Each row picks a transmitter type, types a serial and names what must end up in the record.
    // Five digits with no type get the prefix x0. An X plus six digits keeps a lower-case x and
    // upper-cases the rest. Five digits with a type take that type's prefix, C4. Seven digits are
    // stored as typed, in upper case. The two rejected rows must leave the record's original
    // C41A2B3.
    void serialNumberRules_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("5 digits, no type") << QStringLiteral("-") << QStringLiteral("1a2b3") << QStringLiteral("x01A2B3") << false;
        QTest::newRow("X and 6 digits") << QStringLiteral("-") << QStringLiteral("X1a2b3c") << QStringLiteral("x1A2B3C") << false;
        QTest::newRow("5 digits with type prefix") << QStringLiteral("Keyfob 4 buttons") << QStringLiteral("12345")
                                                   << QStringLiteral("C412345") << false;
        QTest::newRow("7 hexadecimal digits") << QStringLiteral("-") << QStringLiteral("bcdef12") << QStringLiteral("BCDEF12") << false;
        QTest::newRow("4 digits") << QStringLiteral("-") << QStringLiteral("1234") << QStringLiteral("C41A2B3") << true;
        QTest::newRow("not hexadecimal") << QStringLiteral("-") << QStringLiteral("12G45") << QStringLiteral("C41A2B3") << true;
    }
    void serialNumberRules()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, rejected);
        const RelayFunctions functions = functionsOf(QStringLiteral("RK8-M"));
        UserRecord record = keyfobRecord();
        RecordEditDialog form(m_texts);
        form.prepare(m_txDef, functions, 8, &record);
        form.show();
        selectText(child<QComboBox>(&form, "TypCombo"), type);
        child<QLineEdit>(&form, "KodEdit")->setText(typed);
        // Only the rejected rows expect a message box, which the script confirms with OK.
        ModalScript script(rejected ? 5000 : 300);
        if (rejected)
            script.answer(QMessageBox::Ok);
        child<QPushButton>(&form, "OKButton")->click();
        if (rejected) {
            VERIFY_SCRIPT(script);
            // The first text the script captured must be the warning for a bad serial.
            QCOMPARE(script.texts().value(0), m_texts.value(138));
        }
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(record.serialNumber(), stored);
    }

    // Times are stored as four hexadecimal digits that count 100 ms steps. Worked values: 0 ms is
    // raised to one step, 0001. Both 150 and 250 ms land on 200 ms, 0002, so a tie goes to the
    // even step. One minute is 600 steps, hex 0258. 110 minutes overflow and are cut to FFFF,
    // which is 65535 steps and shows as 109 min 13 s 500 ms.
    void timeIsNormalised_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<QString>("timeCode");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("zero becomes 100 ms") << 0 << 0 << 0 << QStringLiteral("0001") << QList<int>{0, 0, 100};
        QTest::newRow("150 rounds to 200") << 0 << 0 << 150 << QStringLiteral("0002") << QList<int>{0, 0, 200};
        QTest::newRow("250 rounds to 200") << 0 << 0 << 250 << QStringLiteral("0002") << QList<int>{0, 0, 200};
        QTest::newRow("one minute") << 1 << 0 << 0 << QStringLiteral("0258") << QList<int>{1, 0, 0};
        QTest::newRow("110 minutes are cut") << 110 << 0 << 0 << QStringLiteral("FFFF") << QList<int>{109, 13, 500};
    }
    void timeIsNormalised()
    {
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        QFETCH(int, milliseconds);
        QFETCH(QString, timeCode);
        QFETCH(QList<int>, shown);
        const RelayFunctions functions = functionsOf(QStringLiteral("RK8-M"));
        UserRecord record = keyfobRecord();
        // Function 03 is the timed one, so the time controls are enabled and take the record's
        // time.
        record.functionCode = QStringLiteral("03");
        record.timeCode = QStringLiteral("0019");
        RecordEditDialog form(m_texts);
        form.prepare(m_txDef, functions, 8, &record);
        form.show();
        auto *minEdit = child<QSpinBox>(&form, "MinEdit");
        auto *secEdit = child<QSpinBox>(&form, "SecEdit");
        auto *milEdit = child<QSpinBox>(&form, "MilEdit");
        // The record's time 0019 (2.5 s) is loaded for the timed function.
        QVERIFY(minEdit->isEnabled());
        QCOMPARE(secEdit->value(), 2);
        QCOMPARE(milEdit->value(), 500);
        minEdit->setValue(minutes);
        secEdit->setValue(seconds);
        milEdit->setValue(milliseconds);
        child<QPushButton>(&form, "OKButton")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(record.timeCode, timeCode);
        // After OK the spin boxes are rewritten with the normalised time, which is what the shown
        // column checks.
        QCOMPARE((QList<int>{minEdit->value(), secEdit->value(), milEdit->value()}), shown);
    }

    // The button code is one hexadecimal digit whose four bits drive four check boxes, with box 1
    // as the highest bit (8) and box 4 as the lowest (1). B is 8+2+1, which ticks boxes 1, 3 and
    // 4. Ticking box 2 adds 4, so the code becomes F, and OK stores it.
    void buttonPictureFollowsCode()
    {
        const RelayFunctions functions = functionsOf(QStringLiteral("RK8-M"));
        UserRecord record = keyfobRecord();
        RecordEditDialog form(m_texts);
        form.prepare(m_txDef, functions, 8, &record);
        form.show();
        auto *btnCombo = child<QComboBox>(&form, "BtnCombo");
        btnCombo->setEditText(QStringLiteral("B"));
        const QList<bool> ticks = {true, false, true, true};
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(form.findChild<QCheckBox *>(QStringLiteral("BtnBox%1").arg(k))->isChecked(), ticks.at(k - 1));
        // A tick by the user sums the values of the ticked buttons.
        form.findChild<QCheckBox *>(QStringLiteral("BtnBox2"))->click();
        QCOMPARE(btnCombo->currentText(), QStringLiteral("F"));
        child<QPushButton>(&form, "OKButton")->click();
        QCOMPARE(record.button, QStringLiteral("F"));
    }

    // Switching to an input module rewrites the serial prefix from C4 to A4 and keeps 1A2B3. It
    // offers three functions with "-" first, sets the button code to F, and replaces the button
    // boxes with input radio buttons.
    void inputModuleOffersItsFunctions()
    {
        const RelayFunctions functions = functionsOf(QStringLiteral("RK8-M"));
        UserRecord record = keyfobRecord();
        RecordEditDialog form(m_texts);
        form.prepare(m_txDef, functions, 8, &record);
        form.show();
        selectText(child<QComboBox>(&form, "TypCombo"), QStringLiteral("Input module 2 inputs"));
        auto *function = child<QComboBox>(&form, "FunkceCombo");
        QCOMPARE(child<QLineEdit>(&form, "KodEdit")->text(), QStringLiteral("A41A2B3"));
        QCOMPARE(function->count(), 3);
        QCOMPARE(function->itemText(1), QStringLiteral("Direct"));
        QCOMPARE(child<QComboBox>(&form, "BtnCombo")->currentText(), QStringLiteral("F"));
        QVERIFY(child<QWidget>(&form, "BtnGroup")->isHidden());
        QVERIFY(!child<QWidget>(&form, "InputRadio")->isHidden());
        // The input with value 15 is selected; choosing another sets its code.
        auto *second = form.findChild<QRadioButton *>(QStringLiteral("InputRadio1"));
        QVERIFY(form.findChild<QRadioButton *>(QStringLiteral("InputRadio4"))->isChecked());
        second->click();
        QCOMPARE(child<QComboBox>(&form, "BtnCombo")->currentText(), QStringLiteral("6"));

        // "-" is no function of the receiver: OK keeps the dialog open.
        function->setCurrentIndex(0);
        ModalScript script;
        script.answer(QMessageBox::Ok);
        child<QPushButton>(&form, "OKButton")->click();
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0), m_texts.value(79));
        QVERIFY(form.isVisible());
        // Index 1, Direct, is a real function of the receiver. OK then accepts and stores its code
        // 04, together with the input's button code 6 and the new type.
        function->setCurrentIndex(1);
        child<QPushButton>(&form, "OKButton")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(record.functionCode, QStringLiteral("04"));
        QCOMPARE(record.button, QStringLiteral("6"));
        QCOMPARE(record.txType, QStringLiteral("Input module 2 inputs"));
    }

    // A comment cannot take a line break: neither one the receiver's text field
    // brought in, nor one pasted or typed into the edit.
    void commentsStayOnOneLine_data()
    {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("LF") << QStringLiteral("\n");
        QTest::newRow("CR LF") << QStringLiteral("\r\n");
        QTest::newRow("lone CR") << QStringLiteral("\r");
    }

    // Each break, including the two-character CR LF, turns into exactly one space. A, a break and
    // B load as "A B". Inserting break, "pasted", break after "first" gives "first pasted " and
    // leaves the cursor at the end. An edit holding only a break stores a single space.
    void commentsStayOnOneLine()
    {
        QFETCH(QString, lineBreak);
        const RelayFunctions functions = functionsOf(QStringLiteral("RK8-M"));
        UserRecord record = keyfobRecord();
        record.user1 = QStringLiteral("A") + lineBreak + QStringLiteral("B");
        RecordEditDialog form(m_texts);
        form.prepare(m_txDef, functions, 8, &record);
        form.show();
        auto *edit2 = child<QLineEdit>(&form, "Edit2");
        edit2->setText(QStringLiteral("first"));
        edit2->end(false);
        edit2->insert(lineBreak + QStringLiteral("pasted") + lineBreak);
        QCOMPARE(edit2->text(), QStringLiteral("first pasted "));
        QCOMPARE(edit2->cursorPosition(), int(edit2->text().size()));
        child<QLineEdit>(&form, "Edit3")->setText(lineBreak);
        child<QPushButton>(&form, "OKButton")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(record.user1, QStringLiteral("A B"));
        QCOMPARE(record.user2, QStringLiteral("first pasted "));
        QCOMPARE(record.user3, QStringLiteral(" "));
    }

    // The dialog is given four relays, so box 5 and above are disabled. The mask starts at 05,
    // with relays 1 and 3 set. Ticking relay 4 adds 08, giving 0D, and unticking relay 1 removes
    // 01, leaving 0C.
    void channelsAreStoredAsMask()
    {
        const RelayFunctions functions = functionsOf(QStringLiteral("RK8-M"));
        UserRecord record = keyfobRecord();
        RecordEditDialog form(m_texts);
        form.prepare(m_txDef, functions, 4, &record);
        form.show();
        QVERIFY(!form.findChild<QCheckBox *>(QStringLiteral("ChBox5"))->isEnabled());
        form.findChild<QCheckBox *>(QStringLiteral("ChBox4"))->click();
        form.findChild<QCheckBox *>(QStringLiteral("ChBox1"))->click();
        child<QPushButton>(&form, "OKButton")->click();
        QCOMPARE(record.channels, QStringLiteral("0C"));
        // The set rule of a function without time clears the time.
        QCOMPARE(record.timeCode, QStringLiteral("0000"));
    }

    // The function table is built by hand instead of read from a definition file: two functions,
    // On and Off, with decoder codes 01 and 02 and a single check rule.
    void checkRuleRejectsRecord()
    {
        RelayFunctions functions;
        functions.functionList = {QStringLiteral("On"), QStringLiteral("Off")};
        functions.timedFunction = 9;
        functions.decoderKeys = {QStringLiteral("01"), QStringLiteral("02")};
        functions.decoderNames = functions.functionList;
        // Button 1 may only switch off.
        functions.checkRules = {RelayRule{QStringLiteral("B01"), QStringLiteral("O01O02"), {QStringLiteral("1")},
                                          {QStringLiteral("02")}}};
        functions.checkCount = 1;
        UserRecord record = keyfobRecord();
        record.button = QStringLiteral("1");
        // Kept to prove that a refused OK writes nothing into the record.
        const UserRecord before = record;
        RecordEditDialog form(m_texts);
        form.prepare(m_txDef, functions, 8, &record);
        form.show();
        ModalScript script;
        script.answer(QMessageBox::Ok);
        child<QPushButton>(&form, "OKButton")->click();
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0), m_texts.value(78));
        QVERIFY(form.isVisible());
        QCOMPARE(record, before);
        // Off satisfies the rule, so the second OK is accepted and stores code 02.
        selectText(child<QComboBox>(&form, "FunkceCombo"), QStringLiteral("Off"));
        child<QPushButton>(&form, "OKButton")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(record.functionCode, QStringLiteral("02"));
    }

    // RK2-P keeps one time per relay, four hex digits each. In 00320064, relay 1 has 0032 (50
    // steps, 5 s) and relay 2 has 0064 (10 s). Changing the relay swaps the spin boxes to that
    // relay's time while keeping the edit already made. Setting relay 1 to 7 s therefore stores
    // 0046 (70 steps) and leaves relay 2 at 0064. The relay check boxes are disabled for such a
    // type.
    void perRelayTimesStayWithTheirRelay()
    {
        const RelayFunctions functions = functionsOf(QStringLiteral("RK2-P"));
        QVERIFY(functions.perRelay());
        UserRecord record = keyfobRecord();
        record.functionCode = QStringLiteral("03");
        record.timeCode = QStringLiteral("00320064");
        RecordEditDialog form(m_texts);
        form.prepare(m_txDef, functions, 2, &record);
        form.show();
        auto *relay = child<QComboBox>(&form, "ReleCombo");
        auto *secEdit = child<QSpinBox>(&form, "SecEdit");
        QVERIFY(relay->isEnabled());
        QVERIFY(!child<QWidget>(&form, "ChanelsGroup")->isEnabled());
        QCOMPARE(relay->count(), 2);
        QCOMPARE(relay->itemText(1), QStringLiteral("RE 2"));
        QCOMPARE(secEdit->value(), 5);
        secEdit->setValue(7);
        relay->setCurrentIndex(1);
        QCOMPARE(secEdit->value(), 10);
        relay->setCurrentIndex(0);
        QCOMPARE(secEdit->value(), 7);
        child<QPushButton>(&form, "OKButton")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(record.timeCode, QStringLiteral("00460064"));
        QCOMPARE(record.functionCode, QStringLiteral("03"));
    }

    void keyboardClosesDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("Enter is OK") << int(Qt::Key_Return) << int(QDialog::Accepted);
    }
    // exec() runs the dialog modally while the script acts from inside it, typing into the second
    // comment and then pressing the key. Return accepts and stores "typed". Escape rejects and
    // leaves the record's empty second comment as it was.
    void keyboardClosesDialog()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        const RelayFunctions functions = functionsOf(QStringLiteral("RK8-M"));
        UserRecord record = keyfobRecord();
        RecordEditDialog form(m_texts);
        form.prepare(m_txDef, functions, 8, &record);
        ModalScript script;
        script.then([key](QWidget *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("Edit2"));
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("typed"));
            QTest::keyClick(edit, Qt::Key(key));
        });
        QCOMPARE(form.exec(), result);
        VERIFY_SCRIPT(script);
        QCOMPARE(record.user2, result == QDialog::Accepted ? QStringLiteral("typed") : QString());
    }

    // The first scripted step types a name that is not in the list and presses OK. That raises a
    // message box, which is answered with OK, and the dialog stays open. The second step types a
    // listed display name and presses Return. The chosen id is looked up from the display name, so
    // RK8-M comes back.
    void newFormChoosesType()
    {
        const QList<ReceiverTypeEntry> types = {{QStringLiteral("VR1BOX-K"), QStringLiteral("VR1 Box"), 0},
                                       {QStringLiteral("RK8-M"), QStringLiteral("RK8-M - 8 relays"), 1}};
        NewFileDialog form(m_texts);
        form.setTypes(types);
        ModalScript script;
        script.then([](QWidget *dialog) {
            auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("ComboRxTyp"));
            QCOMPARE(combo->count(), 2);
            QCOMPARE(combo->currentIndex(), 0);
            combo->setEditText(QStringLiteral("no such type"));
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        });
        script.answer(QMessageBox::Ok);
        script.then([](QWidget *dialog) {
            auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("ComboRxTyp"));
            combo->setEditText(QStringLiteral("RK8-M - 8 relays"));
            QTest::keyClick(combo, Qt::Key_Return);
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0), m_texts.value(99));
        QCOMPARE(form.windowTitle(), m_texts.value(163));
        QCOMPARE(form.chosenTypeId(), QStringLiteral("RK8-M"));
    }
};

QTEST_MAIN(TestRecordEditDialog)
#include "tst_recordeditdialog.moc"
