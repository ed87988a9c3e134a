// The monitoring page, its three dialogs and the monitoring file commands.
#include "guihelpers.h"
#include "monitorfakehost.h"

#include "monitor/gui/adddialog.h"
#include "monitor/gui/eventdialog.h"
#include "monitor/gui/eventgroup.h"
#include "monitor/gui/messagedialog.h"
#include "monitor/gui/monitorfilecommands.h"
#include "monitor/gui/monitorpage.h"
#include "monitor/messagetablemodel.h"
#include "monitor/monitor.h"
#include "monitor/monitorfile.h"
#include "settings/languagetable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

QStringList usTexts()
{
    // Loads the US language table from the test data folder; captions below are compared against
    // its English texts, and refusal messages are compared by their index into this list.
    LanguageTable table{AppPaths(TestPaths::dataDir())};
    table.loadLanguage(QStringLiteral("US"));
    return table.texts();
}

template<typename T>
T *child(QWidget *parent, const char *name)
{
    // Callers dereference the result at once, so the warning names the control that was not found
    // before the test stops.
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

// Fills the message dialog and presses OK.
ModalScript::Action fillMessage(const QString &text, int colour, const QString &size)
{
    // Captures by value because the action runs later, when the modal dialog opens, after the call
    // that built it has returned.
    return [=](QWidget *w) {
        child<QLineEdit>(w, "MessageEdit")->setText(text);
        child<QComboBox>(w, "ColorCombo")->setCurrentIndex(colour);
        // The size is typed as edit text, so a value outside the combo's list, such as "x", can
        // reach the dialog.
        child<QComboBox>(w, "SizeCombo")->setEditText(size);
        child<QPushButton>(w, "OKButton")->click();
    };
}

ModalScript::Action typeSerial(const QString &serial, const QString &button)
{
    // Leaves the type combo as it is; only the serial and the button are filled before OK.
    return [=](QWidget *w) {
        child<QLineEdit>(w, "KodEdit")->setText(serial);
        child<QComboBox>(w, "BtnCombo")->setEditText(button);
        child<QPushButton>(w, "OKButton")->click();
    };
}

} // namespace

class TestMonitorPage final : public QObject
{
    Q_OBJECT

private:
    // Built once for the whole run and handed by reference to the page and to each dialog.
    QStringList m_texts = usTexts();
    // Parent of the page and the dialogs; the file commands take its window title as the title of
    // their questions.
    QWidget m_main;
    // Replaced in init, so picks, pickRows and pagesShown set by one test do not reach the next.
    FakeMonitorHost m_host;
    std::unique_ptr<Monitor> m_monitor;
    std::unique_ptr<MonitorPage> m_page;
    // Lives for the whole run, so every test that writes a .mon file shares this folder.
    QTemporaryDir m_dir;

    // Reads through the grid's model, so after a sort the list follows the shown row order, not
    // the monitor's.
    QStringList column(int c) const
    {
        QStringList out;
        const QAbstractItemModel *model = m_page->messagesGrid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, c).data().toString();
        return out;
    }
    QStringList eventColumn(EventList list, int c) const
    {
        QStringList out;
        // Same as column, for the event grid of the given list.
        const QAbstractItemModel *model = m_page->group(list)->grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, c).data().toString();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_host = FakeMonitorHost{};
        m_monitor = std::make_unique<Monitor>();
        // The page keeps the monitor, the texts and the host it is given; cleanup resets the page
        // before the monitor.
        m_page = std::make_unique<MonitorPage>(*m_monitor, m_texts, m_host, &m_main);
        // A real size and a shown page give the hint and the group heights a layout to check
        // against.
        m_page->resize(700, 500);
        m_page->show();
    }
    void cleanup()
    {
        // The page goes first so it never outlives the monitor it works on.
        m_page.reset();
        m_monitor.reset();
    }

    void texts()
    {
        QCOMPARE(m_page->group(EventList::Activating)->title(), QStringLiteral("Active"));
        QCOMPARE(m_page->group(EventList::Deactivating)->title(), QStringLiteral("Deactive"));
        QCOMPARE(m_page->group(EventList::Activating)->addButton()->text(), QStringLiteral("Add"));
        QCOMPARE(m_page->group(EventList::Activating)->removeButton()->text(), QStringLiteral("Remove"));
        const QAbstractItemModel *model = m_page->messagesGrid()->model();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{QStringLiteral("Message"), QStringLiteral("Message text"),
                                      QStringLiteral("Background color"), QStringLiteral("Size"), QStringLiteral("Blink"),
                                      QStringLiteral("Sound"), QStringLiteral("Window")}));
        QStringList items;
        for (QAction *a : m_page->addMenu()->actions())
            items << a->text();
        // The order of these four items is relied on where menu actions are taken by index.
        QCOMPARE(items, (QStringList{QStringLiteral("serial number ..."), QStringLiteral("from Memory view ..."),
                                     QStringLiteral("from File view ..."), QStringLiteral("from History ...")}));
    }

    void addEditRemoveMessages()
    {
        ModalScript script;
        // Each step answers the next modal dialog, so the two addMessage calls below take them in
        // this order.
        script.then(fillMessage(QStringLiteral("Panic"), 1, QStringLiteral("16")))
            .then(fillMessage(QStringLiteral("Door"), 3, QStringLiteral("x")));
        QVERIFY(m_page->addMessage());
        QVERIFY(m_page->addMessage());
        VERIFY_SCRIPT(script);
        QCOMPARE(column(1), (QStringList{QStringLiteral("Panic"), QStringLiteral("Door")}));
        // The typed "x" comes out as 8, while "16" is kept as typed.
        QCOMPARE(column(3), (QStringList{QStringLiteral("16"), QStringLiteral("8")}));
        QCOMPARE(m_monitor->message(1).colour, 3);
        // A newly added message becomes the current one, here index 1.
        QCOMPARE(m_page->currentMessage(), 1);
        // The swatch of code 3 is the darker green.
        QCOMPARE(m_page->messagesGrid()->model()->index(1, 2).data(MessageTableModel::SwatchRole).value<Rgb>(),
                 Rgb(0x008000));

        // A cancelled dialog changes nothing.
        ModalScript cancel;
        cancel.click(QStringLiteral("CancelButton"));
        // addMessage returns false on Cancel and the count stays at 2.
        QVERIFY(!m_page->addMessage());
        VERIFY_SCRIPT(cancel);
        QCOMPARE(m_monitor->count(), 2);

        // Edit both rows: the second dialog is cancelled and the loop ends there.
        m_page->messagesGrid()->selectAll();
        ModalScript edit;
        // editMessages opens one dialog per selected row; the Cancel on the second ends the loop,
        // so "Door" keeps its text.
        edit.then(fillMessage(QStringLiteral("Panic!"), 1, QStringLiteral("3"))).click(QStringLiteral("CancelButton"));
        m_page->editMessages();
        VERIFY_SCRIPT(edit);
        QCOMPARE(m_monitor->message(0).text, QStringLiteral("Panic!"));
        QCOMPARE(m_monitor->message(0).size, 8); // below 4
        QCOMPARE(m_monitor->message(1).text, QStringLiteral("Door"));

        // Sort by text: the numbers go with their messages, the list keeps its order.
        m_page->messagesGrid()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(column(0), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
        QCOMPARE(m_monitor->message(0).text, QStringLiteral("Panic!"));

        m_page->setCurrentMessage(1); // "Door", shown in the first row
        // Removes the current message, which is monitor index 1.
        m_page->removeMessages();
        QCOMPARE(column(1), (QStringList{QStringLiteral("Panic!")}));
        QCOMPARE(column(0), (QStringList{QStringLiteral("1")}));
    }

    // An empty messages grid says how to add the first message; the line goes
    // with the first message, however it comes, and is back with the last one gone.
    void emptyHint_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Edit menu Add") << QStringLiteral("menu");
        QTest::newRow("Add of an event group") << QStringLiteral("group");
        QTest::newRow("monitoring file loaded") << QStringLiteral("file");
    }
    void emptyHint()
    {
        QFETCH(QString, how);
        // The hint is found by object name, so it must be a direct or nested child of the page.
        const QLabel *hint = m_page->findChild<QLabel *>(QStringLiteral("EmptyHint"));
        QVERIFY(hint);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("No messages yet: use Add to create the first one."));
        // The hint is drawn inside the visible area of the messages grid.
        QVERIFY(m_page->messagesGrid()->viewport()->rect().contains(hint->geometry()));

        ModalScript script;
        if (how == QStringLiteral("file")) {
            // A second Monitor writes two empty messages to disk; loading that file into the
            // page's monitor opens no dialog, so the page must follow a load as well as its own
            // Add.
            const QString path = m_dir.filePath(QStringLiteral("two.mon"));
            Monitor saved;
            saved.addMessage(MonitorMessage{});
            saved.addMessage(MonitorMessage{});
            saved.setFileName(path);
            QVERIFY(saved.save().ok);
            m_monitor->setFileName(path);
            QVERIFY(m_monitor->load().ok);
        } else {
            script.then(fillMessage(QStringLiteral("Panic"), 1, QStringLiteral("16")))
                .then(fillMessage(QStringLiteral("Door"), 2, QStringLiteral("16")));
            if (how == QStringLiteral("group")) {
                // With no message yet, the group's Add first opens the message dialog, which takes
                // the first script step; the add menu then pops up and is closed.
                m_page->addEventClicked(EventList::Activating);
                // QTRY polls the event loop, since the menu only shows after the dialog has
                // closed.
                QTRY_VERIFY(m_page->addMenu()->isVisible());
                m_page->addMenu()->hide();
            } else {
                QVERIFY(m_page->addMessage());
            }
            QVERIFY(m_page->addMessage());
            VERIFY_SCRIPT(script);
        }
        QCOMPARE(m_monitor->count(), 2);
        QVERIFY(!hint->isVisible());

        // Removing one message at a time: the hint stays hidden at one and comes back only at
        // zero.
        m_page->setCurrentMessage(0);
        m_page->removeMessages();
        QCOMPARE(m_monitor->count(), 1);
        QVERIFY(!hint->isVisible());
        m_page->setCurrentMessage(0);
        m_page->removeMessages();
        QCOMPARE(m_monitor->count(), 0);
        QVERIFY(hint->isVisible());
    }

    void messageDialogRules()
    {
        MessageDialog dialog(m_texts, &m_main);
        MonitorMessage m;
        // Sound 6 is the "Own sound file" item, the only choice that enables the file field.
        m.sound = 6;
        m.soundFile = QStringLiteral("/x/own.wav");
        m.bringToFront = false;
        dialog.setMessage(m);
        dialog.show();
        auto *soundFile = child<QLineEdit>(&dialog, "SoundFileEdit");
        auto *sound = child<QComboBox>(&dialog, "SoundCombo");
        auto *window = child<QCheckBox>(&dialog, "WindowBox");
        auto *activation = child<QCheckBox>(&dialog, "ActivationBox");
        auto *picture = child<QLineEdit>(&dialog, "PictureEdit");
        QCOMPARE(sound->count(), 7);
        QCOMPARE(sound->itemText(6), QStringLiteral("Own sound file"));
        QCOMPARE(sound->itemText(5), QStringLiteral("Permanent"));
        QVERIFY(soundFile->isEnabled());
        // Leaving the own-file choice disables the field, but its text is still returned by
        // message().
        sound->setCurrentIndex(4);
        QVERIFY(!soundFile->isEnabled());
        QVERIFY(!picture->isEnabled());
        QVERIFY(activation->isEnabled());
        // A window of its own always brings the program forward.
        window->setChecked(true);
        // Checking the window box enables the picture field and ticks and locks the activation
        // box; unchecking reverses both.
        QVERIFY(picture->isEnabled());
        QVERIFY(activation->isChecked());
        QVERIFY(!activation->isEnabled());
        window->setChecked(false);
        QVERIFY(!activation->isChecked());
        QVERIFY(activation->isEnabled());
        const MonitorMessage out = dialog.message();
        QCOMPARE(out.sound, 4);
        QCOMPARE(out.soundFile, QStringLiteral("/x/own.wav"));
        // The window was unchecked again and activation unticked, so bringToFront comes out false.
        QVERIFY(!out.bringToFront);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Monitoring message"));
        dialog.reject();
    }

    void eventsBySerial()
    {
        m_monitor->addMessage(MonitorMessage{});
        m_page->setCurrentMessage(0);
        // A 5-digit serial takes the prefix of the chosen type; cancelling adds nothing.
        ModalScript first;
        first.then([](QWidget *w) {
            auto *type = child<QComboBox>(w, "TypCombo");
            type->setCurrentIndex(type->findText(QStringLiteral("Keyfob 4 buttons")));
            child<QLineEdit>(w, "KodEdit")->setText(QStringLiteral("1A2B3"));
            child<QComboBox>(w, "BtnCombo")->setEditText(QStringLiteral("1"));
            child<QPushButton>(w, "OKButton")->click();
        });
        // The add menu only pops up here; the test closes it and calls addBySerial itself.
        m_page->addEventClicked(EventList::Activating);
        QTRY_VERIFY(m_page->addMenu()->isVisible());
        m_page->addMenu()->hide();
        m_page->addBySerial();
        VERIFY_SCRIPT(first);
        // The 5-digit "1A2B3" with the 4-button keyfob type is stored as "C41A2B3".
        QCOMPARE(eventColumn(EventList::Activating, 0), (QStringList{QStringLiteral("C41A2B3")}));
        QCOMPARE(eventColumn(EventList::Activating, 1), (QStringList{QStringLiteral("1")}));

        // The same again: refused with its message; a cancelled dialog leaves no event.
        ModalScript again;
        // The script is used up across both addBySerial calls: the typed duplicate, the Ok on its
        // refusal, then Storno.
        again.then(typeSerial(QStringLiteral("C41A2B3"), QStringLiteral("1")))
            .answer(QMessageBox::Ok)
            .click(QStringLiteral("StornoButton"));
        m_page->addBySerial();
        m_page->addBySerial();
        VERIFY_SCRIPT(again);
        // texts() holds the texts of the message boxes the script answered; just one refusal, text
        // 127, is expected.
        QCOMPARE(again.texts(), QStringList{m_texts.value(127)});
        QCOMPARE(m_monitor->message(0).activating.size(), 1);

        // A wrong serial is refused with its message and the old one comes back.
        ModalScript wrong;
        wrong.then(typeSerial(QStringLiteral("12G45"), QStringLiteral("1"))).answer(QMessageBox::Ok).click(
            QStringLiteral("StornoButton"));
        m_page->addBySerial();
        VERIFY_SCRIPT(wrong);
        QCOMPARE(wrong.texts(), QStringList{m_texts.value(138)});
        QCOMPARE(m_monitor->message(0).activating.size(), 1);

        // An input module on the deactivating list: its state as text, shown as its digit again.
        m_monitor->addToActive = false;
        ModalScript input;
        input.then([](QWidget *w) {
            child<QLineEdit>(w, "KodEdit")->setText(QStringLiteral("A10F1E2"));
            auto *type = child<QComboBox>(w, "TypCombo");
            type->setCurrentIndex(type->findText(QStringLiteral("Input module 2 inputs")));
            // Four fixed states replace those of Tx.def.
            QCOMPARE(w->findChildren<QRadioButton *>().size(), 4);
            child<QRadioButton>(w, "InputRadio1")->click(); // A=1 B=0
            child<QPushButton>(w, "OKButton")->click();
        });
        m_page->addBySerial();
        VERIFY_SCRIPT(input);
        // The chosen input state is stored as text, not as a digit.
        QCOMPARE(m_monitor->message(0).deactivating.constFirst().button, QStringLiteral("A=1,B=0"));

        // editEvent and removeEvent work on the current row of the group's grid, so row 0 is made
        // current first.
        m_page->group(EventList::Deactivating)->grid()->setCurrentIndex(
            m_page->group(EventList::Deactivating)->grid()->model()->index(0, 0));
        ModalScript edit;
        edit.then([](QWidget *w) {
            // The stored "A=1,B=0" comes back as "6" in the button box, with InputRadio1 checked.
            QCOMPARE(child<QComboBox>(w, "BtnCombo")->currentText(), QStringLiteral("6"));
            QVERIFY(child<QRadioButton>(w, "InputRadio1")->isChecked());
            child<QRadioButton>(w, "InputRadio3")->click(); // A=1 B=1
            child<QPushButton>(w, "OKButton")->click();
        });
        m_page->editEvent(EventList::Deactivating);
        VERIFY_SCRIPT(edit);
        QCOMPARE(m_monitor->message(0).deactivating.constFirst().button, QStringLiteral("A=1,B=1"));

        m_page->removeEvent(EventList::Deactivating);
        QVERIFY(m_monitor->message(0).deactivating.isEmpty());
    }

    void addWithoutMessageOpensMessageDialog()
    {
        ModalScript script;
        script.then(fillMessage(QStringLiteral("New"), 0, QStringLiteral("8")));
        // With an empty monitor the group's Add first asks for a message; OK adds it, makes it
        // current and points adding at the group clicked, here the deactivating list.
        m_page->addEventClicked(EventList::Deactivating);
        VERIFY_SCRIPT(script);
        QCOMPARE(m_monitor->count(), 1);
        QCOMPARE(m_monitor->currentMessage, 0);
        QVERIFY(!m_monitor->addToActive);
        QTRY_VERIFY(m_page->addMenu()->isVisible());
        m_page->addMenu()->hide();
        // Cancelled: no pop-up for nothing.
        m_monitor->removeMessages({0});
        ModalScript cancel;
        cancel.click(QStringLiteral("CancelButton"));
        m_page->addEventClicked(EventList::Activating);
        VERIFY_SCRIPT(cancel);
        // Checked at once: after a cancelled message dialog the menu is not shown.
        QVERIFY(!m_page->addMenu()->isVisible());
    }

    void addFromHistory()
    {
        m_monitor->addMessage(MonitorMessage{});
        m_page->setCurrentMessage(0);
        // Set before Add is clicked, since the menu reads from the host which views can offer
        // rows; here item 1 is off and item 2 is on.
        m_host.pickRows = {false, true, true};
        m_page->addEventClicked(EventList::Activating);
        QVERIFY(!m_page->addMenu()->actions().at(1)->isEnabled());
        QVERIFY(m_page->addMenu()->actions().at(2)->isEnabled());
        m_page->addMenu()->hide();
        // The third pick repeats the first, so one refusal is expected when the picks are taken.
        m_host.picks[2] = {{QStringLiteral("C41A2B3"), QStringLiteral("1"), {}},
                           {QStringLiteral("A10F1E2"), QStringLiteral("A=1,B=0"), {}},
                           {QStringLiteral("C41A2B3"), QStringLiteral("1"), {}}};
        // Shows page 2 through the host, holds the last-Tx Add and leaves the add dialog open
        // without blocking.
        m_page->addFromPage(2);
        QCOMPARE(m_host.pagesShown, QList<int>{2});
        QVERIFY(m_host.lastTxAddHeld);
        AddDialog *add = m_page->addDialog();
        QVERIFY(add->isVisible());
        QCOMPARE(add->windowTitle(), QStringLiteral("Add event"));
        // The instruction blinks while the dialog is open.
        const bool underlined = add->underlined();
        // QTRY waits until the underline has changed state at least once.
        QTRY_VERIFY(add->underlined() != underlined);
        // A double-click in the history acts as OK; the repeated row is refused once.
        ModalScript duplicate;
        duplicate.answer(QMessageBox::Ok);
        // Takes the picks as OK would: the first two rows become events in order and the repeated
        // one is refused with one message.
        m_page->acceptPick();
        VERIFY_SCRIPT(duplicate);
        QVERIFY(!add->isVisible());
        QVERIFY(!add->underlined());
        QVERIFY(!m_host.lastTxAddHeld);
        // Picking shows page 2, then, once done, the page's own tab again.
        QCOMPARE(m_host.pagesShown, (QList<int>{2, MonitorPage::kTab}));
        QCOMPARE(eventColumn(EventList::Activating, 1), (QStringList{QStringLiteral("1"), QStringLiteral("A=1,B=0")}));
        // The shown user fields: ID, name and where.
        QCOMPARE(m_page->group(EventList::Activating)->grid()->model()->columnCount(), 5);
    }

    void dragGroups()
    {
        GroupHeights h;
        h.active = 200;
        h.deactive = 150;
        // 200 for the active group and 150 for the deactive one; the larger page below leaves the
        // grid over 200 pixels.
        m_page->setHeights(h);
        m_page->resize(700, 700);
        QTRY_VERIFY(m_page->messagesGrid()->height() > 200);
        EventGroup *deactive = m_page->group(EventList::Deactivating);
        // The caption strip of the deactive group, dragged down by 50 pixels.
        const QPoint strip(40, 6);
        QTest::mouseMove(deactive, strip);
        // Over the caption strip the cursor turns into the vertical split shape.
        QCOMPARE(deactive->cursor().shape(), Qt::SplitVCursor);
        QTest::mousePress(deactive, Qt::LeftButton, {}, strip);
        // The split line is shown only while the mouse button is held.
        QVERIFY(m_page->findChild<QWidget *>(QStringLiteral("SplitLine"))->isVisible());
        QTest::mouseRelease(deactive, Qt::LeftButton, {}, strip + QPoint(0, 50));
        QVERIFY(!m_page->findChild<QWidget *>(QStringLiteral("SplitLine"))->isVisible());
        // Only 25 of the 50 pixels: the deactive group keeps its least height.
        QCOMPARE(m_page->heights().active, 225);
        QCOMPARE(m_page->heights().deactive, 125);
        QCOMPARE(deactive->height(), 125);
        // Up by far too much on the active group: the grid keeps its least height.
        EventGroup *active = m_page->group(EventList::Activating);
        // The handle signals are emitted directly: pressed at 500 and released at −1000, a pull of
        // 1500 pixels upward.
        Q_EMIT active->handlePressed(500);
        Q_EMIT active->handleReleased(-1000);
        QCOMPARE(m_page->messagesGrid()->height() > 0, true);
        QVERIFY(m_page->heights().active > 225);
        // The layout settles later, so QTRY waits for the grid to reach its least height, with 2
        // pixels to spare.
        QTRY_VERIFY(m_page->messagesGrid()->height() >= GroupHeights::kGridMinimum - 2);
    }

    void fileCommands()
    {
        const QString file = m_dir.filePath(QStringLiteral("page.mon"));
        // The file commands use m_main as parent; its window title becomes the title of their
        // questions.
        MonitorFileCommands files(*m_monitor, m_texts, &m_main, {});
        MonitorMessage m;
        m.text = QStringLiteral("one");
        m_monitor->addMessage(m);
        // Closing with unsaved monitoring: Cancel keeps the window open.
        m_main.setWindowTitle(QStringLiteral("Tavrel - Office"));
        ModalScript cancel;
        cancel.answer(QMessageBox::Cancel);
        // confirmClose returns false on Cancel, so the caller keeps the window open.
        QVERIFY(!files.confirmClose());
        VERIFY_SCRIPT(cancel);
        QCOMPARE(cancel.texts(), QStringList{QStringLiteral("Save changes? - Monitoring")});
        QCOMPARE(cancel.titles(), QStringList{QStringLiteral("Tavrel - Office")});
        // Yes without a file name asks for one; the file is written.
        ModalScript yes;
        // Yes with no file name opens the file chooser; after the save confirmClose returns true.
        yes.answer(QMessageBox::Yes).chooseFile(file);
        QVERIFY(files.confirmClose());
        VERIFY_SCRIPT(yes);
        QVERIFY(m_monitor->isSaved());
        QCOMPARE(m_monitor->fileName(), file);
        // The written file reads back without error.
        QVERIFY(MonitorFile::read(file).ok());

        // Opening over unsaved changes asks first; a bad file is reported and not kept as the target.
        m_monitor->addMessage(m);
        const QString bad = m_dir.filePath(QStringLiteral("bad.mon"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("something else\r\n");
        f.close();
        ModalScript open;
        // No to saving, the bad file chosen, then Ok on its error: texts 97 and 82 of the table.
        open.answer(QMessageBox::No).chooseFile(bad).answer(QMessageBox::Ok);
        QVERIFY(!files.open());
        VERIFY_SCRIPT(open);
        QCOMPARE(open.texts(), (QStringList{m_texts.value(97), m_texts.value(82)}));
        // After the failed open, the monitor has no file name and no messages.
        QVERIFY(m_monitor->fileName().isEmpty());
        QCOMPARE(m_monitor->count(), 0);
    }
};

// Runs every private slot in turn, with init before and cleanup after each.
QTEST_MAIN(TestMonitorPage)
#include "tst_monitorpage.moc"
