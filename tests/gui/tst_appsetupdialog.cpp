// The application settings dialog: what OK and Cancel change, the start-up
// option rules, the connection profiles, the accounts page and the language switch.
#include "guihelpers.h"

#include "model/safefilewriter.h"
#include "online/batterylist.h"
#include "online/gui/onlineui.h"
#include "online/history.h"
#include "settings/accountsfile.h"
#include "settings/passwordhash.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/mainwindow/shellcommands.h"
#include "shell/gui/records/recordviews.h"
#include "shell/gui/settings/appsetupdialog.h"
#include "shell/gui/settings/radiogroup.h"
#include "shell/gui/settings/settingscommands.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Looks up a child of type T by object name; when none matches it logs the name with qWarning and
// gives null, so the log says which widget the dialog lacked.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Clicks the named button when it exists; a missing one leaves only the warning from child and no
// click.
void click(QWidget *parent, const char *name)
{
    if (auto *button = child<QAbstractButton>(parent, name))
        button->click();
}

// Sets the text with setText, which emits textChanged but not textEdited, so the dialog sees a
// programmatic change rather than typing.
void type(QWidget *parent, const char *name, const QString &text)
{
    if (auto *edit = child<QLineEdit>(parent, name))
        edit->setText(text);
}

// Counts the message boxes that the program shows.
class BoxCounter final : public QObject
{
public:
    // An application-wide filter sees the Show event of every object, boxes opened inside nested
    // event loops included; the destructor removes it, so counting lasts only while the counter is
    // in scope.
    BoxCounter() { qApp->installEventFilter(this); }
    ~BoxCounter() override { qApp->removeEventFilter(this); }
    // Show events seen on message boxes; a box that is hidden and shown again counts twice.
    int count = 0;

protected:
    // Only observes: returning false passes every event on to its target unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(watched))
            ++count;
        return false;
    }
};

// Reads one table row as texts, with an empty string for a cell that has no item; a six-column
// grid with three filled cells still gives six entries, so rows compare column by column.
QStringList gridRow(QTableWidget *grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return cells;
}

} // namespace

// Each test builds its own program folder and window; the faults injected into AccountsFile and
// SafeFileWriter are reset by scope guards when the test function returns.
class TestAppSetupDialog : public QObject
{
    Q_OBJECT

private:
    // Builds a main window on the folder with the given command line and shows it; showing runs
    // the start-up, which startupOptionsExcludeEachOther avoids by building its window without
    // this helper.
    std::unique_ptr<MainWindow> start(const ProgramFolder &folder, const QStringList &arguments = {})
    {
        auto window = std::make_unique<MainWindow>(AppPaths(folder.dir()), arguments);
        window->show();
        return window;
    }

    // Opens the dialog from the menu, lets edit change it, then presses the button;
    // answers: the message boxes that follow, answered with OK.
    static void runDialog(MainWindow &window, const std::function<void(QWidget *)> &edit, const char *button,
                          ModalScript &script, int answers = 0)
    {
        // The first step acts on the settings dialog: edit runs, then the named button is pressed.
        // A failing QCOMPARE inside edit returns only from edit, so the button is still pressed
        // and the dialog does not stay open.
        script.then([edit, button](QWidget *dialog) {
            edit(dialog);
            click(dialog, button);
        });
        // The boxes that the button raises come after it, each answered with OK in turn; asking
        // for more answers than boxes leaves the script unfinished, and VERIFY_SCRIPT then fails.
        for (int i = 0; i < answers; ++i)
            script.answer(QMessageBox::Ok);
        // The steps have to be queued before the trigger, since the script's timer acts on the
        // modal widgets that the action opens.
        window.actions().settingsAction->trigger();
    }

private Q_SLOTS:
    // Opens the dialog and cancels it, noting its language list, tab titles and monitor font.
    void menuOpensTheDialog()
    {
        ProgramFolder folder;
        // Welcome=0 leaves the welcome start-up option (WelcomeBox) off; MonitorFont names a font
        // that is not installed.
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\nMonitorFont=No Such Font\r\n");
        auto window = start(folder);
        QVERIFY(window->actions().settingsAction->isEnabled());
        QStringList languages;
        QStringList tabs;
        QString font;
        // The script's timer begins polling at construction, with the default deadline of 5000 ms
        // for each run.
        ModalScript script;
        runDialog(*window, [&](QWidget *dialog) {
            font = child<QComboBox>(dialog, "MonitorFontCombo")->currentText();
            auto *combo = child<QComboBox>(dialog, "LanguageCombo");
            for (int i = 0; i < combo->count(); ++i)
                languages << combo->itemText(i);
            auto *pages = child<QTabWidget>(dialog, "PageControl1");
            for (int i = 0; i < pages->count(); ++i)
                tabs << pages->tabText(i);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Application settings"));
        }, "CancelButton", script);
        VERIFY_SCRIPT(script);
        // The list matches the two .lng files copied into the folder, in this order.
        QCOMPARE(languages, QStringList({QStringLiteral("CZ"), QStringLiteral("US")}));
        // A font that is not installed shows the default one.
        QCOMPARE(font, QStringLiteral("Tahoma"));
        // Later tests reach pages by these indexes: 3 is Connections, 4 is Accounts.
        QCOMPARE(tabs, QStringList({QStringLiteral("Basic"), QStringLiteral("On-line mode"), QStringLiteral("Start-up"),
                                    QStringLiteral("Connections"), QStringLiteral("Accounts")}));
    }

    // Changes something on every page, adds an account and clicks a start-up box, then cancels:
    // settings, labels, grid, language, both files and the history-clear signal must all stay as
    // they were.
    void cancelChangesNothing()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        auto window = start(folder, {folder.path(QStringLiteral("Sample.tvd"))});
        // The encoded bytes are kept so the file can be compared byte for byte after Cancel; even
        // an equal re-encoding would fail that check.
        const QByteArray accounts = AccountRecord{QStringLiteral("jana"), QStringLiteral("plain"), true, {}}.encode();
        folder.writeFile(QStringLiteral("Ucty.dat"), accounts);
        const TavrelSettings before = window->context().settings;
        const UserLabels labels = window->context().labels;
        const GridConfig grid = window->context().gridConfig;
        // The raw settings file as well, since a save could write equal values in another form.
        const QByteArray ini = folder.readFile(QStringLiteral("Tavrel.ini"));
        // HistoryClearBox is checked below, so any emission here would mean that Cancel still
        // acted on it.
        QSignalSpy cleared(&window->shellCommands().settings(), &SettingsCommands::historyClearRequested);
        ModalScript script;
        runDialog(*window, [](QWidget *dialog) {
            child<QCheckBox>(dialog, "BackupBox")->setChecked(false);
            child<QComboBox>(dialog, "LanguageCombo")->setCurrentText(QStringLiteral("CZ"));
            type(dialog, "User1Edit", QStringLiteral("Byt"));
            child<QCheckBox>(dialog, "VisibleBox2")->setChecked(false);
            child<QSpinBox>(dialog, "HistoryEdit")->setValue(7);
            child<QCheckBox>(dialog, "HistoryClearBox")->setChecked(true);
            // Clicked rather than set, so the box's click handling runs as it would for a user;
            // startupOptionsExcludeEachOther shows that such a click unchecks other start-up
            // boxes.
            click(dialog, "LoginBox");
            type(dialog, "AccNameEdit", QStringLiteral("petr"));
            child<RadioGroup>(dialog, "AccRightsGroup")->setItemIndex(1);
            // The added account reaches only the dialog's grid; the comparison of Ucty.dat below
            // requires that Cancel writes nothing.
            click(dialog, "AccAddButton");
        }, "CancelButton", script);
        VERIFY_SCRIPT(script);
        QCOMPARE(window->context().settings, before);
        QCOMPARE(window->context().labels, labels);
        QCOMPARE(window->context().gridConfig, grid);
        QCOMPARE(window->context().languageCode, QStringLiteral("US"));
        QCOMPARE(folder.readFile(QStringLiteral("Tavrel.ini")), ini);
        QCOMPARE(folder.readFile(QStringLiteral("Ucty.dat")), accounts);
        QCOMPARE(cleared.count(), 0);
    }

    void okChangesWhatWasChanged()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        auto window = start(folder, {folder.path(QStringLiteral("Sample.tvd"))});
        // Waits until the data file from the command line fills the file model, so the sort change
        // below has columns to act on.
        QTRY_VERIFY_WITH_TIMEOUT(window->views().fileModel()->columnCount() > 0, 5000);
        // Starts from the settings as they are, so only the fields set in edit may differ after
        // OK.
        TavrelSettings expected = window->context().settings;
        QSignalSpy cleared(&window->shellCommands().settings(), &SettingsCommands::historyClearRequested);
        // The signal's first argument carries the new length, compared with 500 below.
        QSignalSpy length(&window->shellCommands().settings(), &SettingsCommands::historyLengthChanged);
        ModalScript script;
        runDialog(*window, [](QWidget *dialog) {
            child<QCheckBox>(dialog, "BackupBox")->setChecked(false);
            // Sound index 0 comes out as soundCard true and soundSpeaker false in the expected
            // values below.
            child<RadioGroup>(dialog, "SoundRadioGroup")->setItemIndex(0);
            child<QCheckBox>(dialog, "BeepBox")->setChecked(true);
            child<QSpinBox>(dialog, "HistoryEdit")->setValue(500);
            child<QCheckBox>(dialog, "HistoryClearBox")->setChecked(true);
            child<RadioGroup>(dialog, "BatteryRadio")->setItemIndex(1);
            // ColDown and ColCombo index 2 become sortAscendingSingle false and sortColumnSingle
            // 2, and the file model is sorted that way at once.
            child<QRadioButton>(dialog, "ColDown")->setChecked(true);
            child<QComboBox>(dialog, "ColCombo")->setCurrentIndex(2);
            // Clicked before the path is typed: MonitorEdit is enabled only while OpenMonitorBox
            // is checked, as the last test asserts.
            click(dialog, "OpenMonitorBox");
            type(dialog, "MonitorEdit", QStringLiteral("/tmp/a.mon"));
        }, "OKButton", script);
        VERIFY_SCRIPT(script);
        // One field for each edit made in the dialog; BatteryRadio index 1, for instance, gives
        // batteryMonitorLevel 1.
        expected.backup = false;
        expected.soundCard = true;
        expected.soundSpeaker = false;
        expected.beep = true;
        expected.historyLength = 500;
        expected.batteryMonitorLevel = 1;
        expected.sortAscendingSingle = false;
        expected.sortColumnSingle = 2;
        expected.openMonitorFile = true;
        expected.openMonitorPath = QStringLiteral("/tmp/a.mon");
        TavrelSettings actual = window->context().settings;
        // The main save takes the window's place, its tab and the file in view along.
        expected.window = actual.window;
        expected.pageIndex = actual.pageIndex;
        expected.lastFile = actual.lastFile;
        QCOMPARE(actual, expected);
        // Exactly one clear request, for the checked box, at OK.
        QCOMPARE(cleared.count(), 1);
        // value(0).value(0) is the first argument of the first emission; with no emission
        // QList::value gives an empty QVariant, toInt gives 0, and the comparison fails instead of
        // crashing.
        QCOMPARE(length.value(0).value(0).toInt(), 500);
        const QByteArray ini = folder.readFile(QStringLiteral("Tavrel.ini"));
        // The saved file uses CRLF line ends, matched exactly here.
        QVERIFY(ini.contains("Backup=0\r\n"));
        QVERIFY(ini.contains("HistoryLength=500\r\n"));
        QVERIFY(ini.contains("OpenMonitorPath=/tmp/a.mon\r\n"));
        // The model in view was re-sorted by the OK itself, by column 2 descending.
        QVERIFY(window->views().fileModel()->sortColumn() == 2 && !window->views().fileModel()->sortAscending());
        // Accounts that nobody touched are not written.
        QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("Ucty.dat"))));
    }

    // Renames a user field and hides another, then checks the labels, the sort combo, the model's
    // columns and the saved keys.
    void userFieldLabelsAndColumns()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        auto window = start(folder, {folder.path(QStringLiteral("Sample.tvd"))});
        RecordTableModel *file = window->views().fileModel();
        QTRY_VERIFY_WITH_TIMEOUT(file->columnCount() > 0, 5000);
        const int columns = file->columnCount();
        QString sortItem;
        ModalScript script;
        runDialog(*window, [&sortItem](QWidget *dialog) {
            auto *edit = child<QLineEdit>(dialog, "User1Edit");
            // Focus is given before the text so that moving it away later counts as leaving the
            // edit.
            edit->setFocus();
            edit->setText(QStringLiteral("Byt"));
            // An emptied label gets its language default back when it loses the focus.
            auto *id = child<QLineEdit>(dialog, "UserIDEdit");
            id->setFocus();
            id->clear();
            // Moving focus off the emptied UserIDEdit is what restores its default, expected as
            // "User ID" after OK.
            edit->setFocus();
            auto *combo = child<QComboBox>(dialog, "ColCombo");
            // ColCombo already lists the new label before OK; if it is missing, findText gives -1,
            // itemText(-1) is empty, and the comparison below fails.
            sortItem = combo->itemText(combo->findText(QStringLiteral("Byt")));
            // Hides user field 3 in the single view: the model then loses exactly one column, the
            // one titled "User 3".
            child<QCheckBox>(dialog, "VisibleBox3")->setChecked(false);
        }, "OKButton", script);
        VERIFY_SCRIPT(script);
        QCOMPARE(sortItem, QStringLiteral("Byt"));
        QCOMPARE(window->context().labels[1], QStringLiteral("Byt"));
        QCOMPARE(window->context().labels[0], QStringLiteral("User ID"));
        QCOMPARE(file->columnCount(), columns - 1);
        QStringList titles;
        for (int c = 0; c < file->columnCount(); ++c)
            titles << file->headerData(c, Qt::Horizontal).toString();
        QVERIFY(titles.contains(QStringLiteral("Byt")));
        QVERIFY(!titles.contains(QStringLiteral("User 3")));
        QVERIFY(!window->context().gridConfig.singleVisible[3]);
        const QByteArray ini = folder.readFile(QStringLiteral("Tavrel.ini"));
        QVERIFY(ini.contains("User1=Byt\r\n"));
        // The restored default ID label is not written at all, while the changed User1 is.
        QVERIFY(!ini.contains("UserID="));
        QVERIFY(ini.contains("UserSingle3Visible=0\r\n"));
    }

    // Connection profiles change as soon as Add is pressed, even though the dialog is later
    // cancelled.
    void profilesChangeAtOnce()
    {
        ProgramFolder folder;
        // One profile in the file: Connection1, named Old, on COM 2 at 9600.
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n[Connection1]\r\nName=Old\r\nTitle=COM 2:9600\r\nComNumber=2\r\n");
        auto window = start(folder);
        QStringList firstRow;
        QStringList secondRow;
        QStringList accountProfiles;
        ModalScript script;
        runDialog(*window, [&](QWidget *dialog) {
            child<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(3);
            auto *grid = child<QTableWidget>(dialog, "ConnGrid");
            // The profile edits start out filled from the first profile.
            QCOMPARE(child<QLineEdit>(dialog, "NameEdit")->text(), QStringLiteral("Old"));
            type(dialog, "NameEdit", QStringLiteral("Sklad"));
            // ConnTypeRadio 0 is the serial kind that gives a "COM n:speed" title; 1, used below,
            // is TCP with IPAddressEdit.
            child<RadioGroup>(dialog, "ConnTypeRadio")->setItemIndex(0);
            // Port index 11 comes out as COM 12 in the title checked below.
            child<QComboBox>(dialog, "ComboPortNum")->setCurrentIndex(11);
            child<QComboBox>(dialog, "ComboPortSpeed")->setCurrentText(QStringLiteral("19200"));
            child<QCheckBox>(dialog, "ConnDownloadBox")->setChecked(true);
            click(dialog, "AddButton");
            // Rows are read right after Add: the grid changes before any OK.
            secondRow = gridRow(grid, 1);
            firstRow = gridRow(grid, 0);
            // The accounts page's profile combo already offers the new profile, after an empty
            // first item.
            auto *combo = child<QComboBox>(dialog, "AccConnCombo");
            for (int i = 0; i < combo->count(); ++i)
                accountProfiles << combo->itemText(i);
            // A TCP profile without a valid address is refused with its message.
            type(dialog, "NameEdit", QStringLiteral("Bad"));
            child<RadioGroup>(dialog, "ConnTypeRadio")->setItemIndex(1);
            // An address of only three parts, which the Add must refuse with a message box.
            type(dialog, "IPAddressEdit", QStringLiteral("127.0.1"));
            click(dialog, "AddButton");
        }, "CancelButton", script, 1);
        // texts() holds the texts of the answered boxes in order; the one answer expected is the
        // refusal.
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("IP address is not valid")});
        // Grid columns: number, name, title, the Download flag, then two more that are empty for
        // these profiles.
        QCOMPARE(firstRow, QStringList({QStringLiteral("1"), QStringLiteral("Old"), QStringLiteral("COM 2:9600"), QString(),
                                        QString(), QString()}));
        QCOMPARE(secondRow, QStringList({QStringLiteral("2"), QStringLiteral("Sklad"), QStringLiteral("COM 12:19200"),
                                         QStringLiteral("Download"), QString(), QString()}));
        QCOMPARE(accountProfiles, QStringList({QString(), QStringLiteral("Old"), QStringLiteral("Sklad")}));
        // Cancel keeps the profiles; the next main save writes them.
        const QList<ConnectionProfile> &profiles = window->context().settings.connections;
        // The list holds one entry more than the grid: Old is at index 1 and the added profile at
        // 2, as profileNamedFreeIsRefused also shows with Next at 2.
        QCOMPARE(profiles.size(), 3);
        QCOMPARE(profiles.at(2).title, QStringLiteral("COM 12:19200"));
        // Closing runs the main save, which writes the kept profile as Connection2 with GoDownload
        // set.
        window->close();
        const QByteArray ini = folder.readFile(QStringLiteral("Tavrel.ini"));
        QVERIFY(ini.contains("[Connection2]\r\nName=Sklad\r\n"));
        QVERIFY(ini.contains("GoDownload=1\r\n"));
    }

    // "Free" would end the profile list in the settings file and hide every later profile.
    void profileNamedFreeIsRefused_data()
    {
        QTest::addColumn<QString>("button");
        // Both ways of storing a name are refused: a new profile, and an overwrite of the selected
        // one.
        QTest::newRow("add") << "AddButton";
        QTest::newRow("save over the first") << "SaveButton";
    }
    void profileNamedFreeIsRefused()
    {
        QFETCH(QString, button);
        ProgramFolder folder;
        // Two profiles, so a Free written before Next would cut Next off on the next start.
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n[Connection1]\r\nName=Old\r\n"
                                                       "Title=COM 2:9600\r\nComNumber=2\r\n[Connection2]\r\nName=Next\r\n");
        auto window = start(folder);
        const QList<ConnectionProfile> before = window->context().settings.connections;
        ModalScript script;
        runDialog(*window, [&](QWidget *dialog) {
            child<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(3);
            type(dialog, "NameEdit", QStringLiteral("Free"));
            click(dialog, button.toLatin1().constData());
        }, "CancelButton", script, 1);
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts(),
                 QStringList{QStringLiteral("The name \"Free\" ends the list of connections in the settings file. "
                                            "Choose another name.")});
        // The refusal leaves the whole list unchanged, in both rows.
        QCOMPARE(window->context().settings.connections, before);
        window->close();
        // The next start finds every profile again.
        auto next = start(folder);
        QCOMPARE(next->context().settings.connections.size(), 3);
        QCOMPARE(next->context().settings.connections.at(2).name, QStringLiteral("Next"));
    }

    // What is typed on the accounts page stays while profiles are added, saved and
    // deleted; the grid still follows the profiles that exist.
    void accountFieldsSurviveProfileEdits_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("janaRights");
        // Rights as the accounts grid shows them: "User - Sklad" while jana's profile exists,
        // plain "User" once the profile is deleted.
        QTest::newRow("add") << "AddButton" << "User - Sklad";
        QTest::newRow("save") << "SaveButton" << "User - Sklad";
        QTest::newRow("delete") << "DelButton" << "User";
    }
    // Half-typed account fields must outlive a profile edit on the other page, while the grid
    // follows the profiles.
    void accountFieldsSurviveProfileEdits()
    {
        QFETCH(QString, button);
        QFETCH(QString, janaRights);
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n[Connection1]\r\nName=Old\r\n"
                                                       "Title=COM 2:9600\r\nComNumber=2\r\n[Connection2]\r\nName=Sklad\r\n");
        // jana's profile is the second one, deleted in one row and kept (or written again) in the others.
        folder.writeFile(QStringLiteral("Ucty.dat"),
                         AccountRecord{QStringLiteral("jana"), QStringLiteral("Heslo"), false, QStringLiteral("Sklad")}.encode());
        auto window = start(folder);
        QStringList typed;
        QString rights;
        ModalScript script;
        runDialog(*window, [&](QWidget *dialog) {
            auto *pages = child<QTabWidget>(dialog, "PageControl1");
            // Page 4 is Accounts; the fields are typed but never added.
            pages->setCurrentIndex(4);
            type(dialog, "AccNameEdit", QStringLiteral("petr"));
            type(dialog, "AccPassEdit", QStringLiteral("tajné"));
            child<RadioGroup>(dialog, "AccRightsGroup")->setItemIndex(0);
            child<QComboBox>(dialog, "AccConnCombo")->setCurrentText(QStringLiteral("Old"));
            pages->setCurrentIndex(3);
            // Row 1 is Sklad, jana's profile, which the delete row removes.
            child<QTableWidget>(dialog, "ConnGrid")->selectRow(1);
            // Add needs a name of its own; Save and Delete act on the selected row as it is.
            if (button == QLatin1String("AddButton"))
                type(dialog, "NameEdit", QStringLiteral("Nový"));
            click(dialog, button.toLatin1().constData());
            pages->setCurrentIndex(4);
            // itemIndex 0 is Administrator, the rights set above; accountsReachTheirFileAtOk shows
            // the same index giving an Administrator row.
            typed << child<QLineEdit>(dialog, "AccNameEdit")->text() << child<QLineEdit>(dialog, "AccPassEdit")->text()
                  << QString::number(child<RadioGroup>(dialog, "AccRightsGroup")->itemIndex())
                  << child<QComboBox>(dialog, "AccConnCombo")->currentText();
            // Column 2 of jana's row is her rights, followed by the profile name after a dash
            // while that profile exists.
            rights = gridRow(child<QTableWidget>(dialog, "AccGrid"), 0).value(2);
        }, "CancelButton", script);
        VERIFY_SCRIPT(script);
        QCOMPARE(typed, QStringList({QStringLiteral("petr"), QStringLiteral("tajné"), QStringLiteral("0"),
                                     QStringLiteral("Old")}));
        QCOMPARE(rights, janaRights);
    }

    // An old plain-text account and a new one are both written at OK, hashed and readable only by
    // the owner.
    void accountsReachTheirFileAtOk()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        // An account of an older program with its password as typed.
        const QByteArray old = AccountRecord{QStringLiteral("jana"), QStringLiteral("Heslo"), false, {}}.encode();
        folder.writeFile(QStringLiteral("Ucty.dat"), old);
        auto window = start(folder);
        QStringList rows;
        ModalScript script;
        runDialog(*window, [&](QWidget *dialog) {
            child<QTabWidget>(dialog, "PageControl1")->setCurrentIndex(4);
            // The read-only note stays hidden for a file that was read whole.
            QVERIFY(child<QLabel>(dialog, "AccReadOnlyLabel")->isHidden());
            auto *grid = child<QTableWidget>(dialog, "AccGrid");
            rows << gridRow(grid, 0).join(QLatin1Char('|'));
            QCOMPARE(child<QLineEdit>(dialog, "AccNameEdit")->text(), QStringLiteral("jana"));
            // Index 1 is User, shown as "User" in the grid row above.
            QCOMPARE(child<RadioGroup>(dialog, "AccRightsGroup")->itemIndex(), 1);
            type(dialog, "AccNameEdit", QStringLiteral("admin"));
            type(dialog, "AccPassEdit", QStringLiteral("tajné"));
            child<RadioGroup>(dialog, "AccRightsGroup")->setItemIndex(0);
            click(dialog, "AccAddButton");
            rows << gridRow(grid, 1).join(QLatin1Char('|'));
        }, "OKButton", script);
        VERIFY_SCRIPT(script);
        // Grid rows read as number|name|rights.
        QCOMPARE(rows, QStringList({QStringLiteral("1|jana|User"), QStringLiteral("2|admin|Administrator")}));
        const AccountsFile::ReadResult read = AccountsFile::read(folder.path(QStringLiteral("Ucty.dat")));
        QVERIFY(!read.damaged);
        QCOMPARE(read.accounts.size(), 2);
        // Both passwords are stored hashed now; the old one still opens its account.
        QVERIFY(PasswordHash::isHashed(read.accounts.at(0).password));
        QVERIFY(PasswordHash::matches(QStringLiteral("Heslo"), read.accounts.at(0).password));
        QVERIFY(PasswordHash::matches(QStringLiteral("tajné"), read.accounts.at(1).password));
        QVERIFY(read.accounts.at(1).administrator);
        // 0x0077 covers every group and other permission bit, so the file must be open to its
        // owner only.
        QCOMPARE(QFile::permissions(folder.path(QStringLiteral("Ucty.dat"))) & 0x0077, QFileDevice::Permissions());
    }

    // Accounts of a file that was not read whole are shown read-only and never written
    // back, not even by an OK that did not visit their page; the rest of OK still applies.
    void damagedAccountsAreOnlyShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("firstRow");
        const QStringList jana = {QStringLiteral("1"), QStringLiteral("jana"), QStringLiteral("User")};
        // One whole record plus 100 bytes: jana is still read and shown in the first row.
        QTest::newRow("record and a part") << "cut" << "is not a whole number of 304-byte records" << jana;
        // QStringList(3) is three empty strings: no record could be read, and the grid has three
        // columns.
        QTest::newRow("shorter than one record") << "short" << "is not a whole number of 304-byte records"
                                                 << QStringList(3);
        // The reason is the platform's own text for EACCES; the open error is injected into
        // AccountsFile rather than made with file permissions.
        QTest::newRow("unreadable for this user") << "unreadable" << QString::fromLocal8Bit(std::strerror(EACCES))
                                                  << QStringList(3);
    }
    void damagedAccountsAreOnlyShown()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(QStringList, firstRow);
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        const QByteArray record = AccountRecord{QStringLiteral("jana"), QStringLiteral("Heslo"), false, {}}.encode();
        // The unreadable case stores two whole records, so only the injected error stops them from
        // being read.
        const QByteArray stored = kind == QLatin1String("cut")     ? record + record.left(100)
                                  : kind == QLatin1String("short") ? record.left(120)
                                                                   : record + record;
        folder.writeFile(QStringLiteral("Ucty.dat"), stored);
        // The guard clears the injected error when the test returns, after a failed check too, so
        // later tests open Ucty.dat normally.
        auto reset = qScopeGuard([] { AccountsFile::setInjectedOpenError(0); });
        if (kind == QLatin1String("unreadable"))
            AccountsFile::setInjectedOpenError(EACCES);
        auto window = start(folder);
        QString pageText;
        QStringList shown;
        bool editable = true;
        ModalScript script;
        // Queued ahead of the dialog step, because steps are matched to modal widgets in order and
        // this box comes first.
        script.answer(QMessageBox::Ok); // the damaged file is reported when the dialog opens
        runDialog(*window, [&](QWidget *dialog) {
            auto *label = child<QLabel>(dialog, "AccReadOnlyLabel");
            pageText = label->isHidden() ? QString() : label->text();
            shown = gridRow(child<QTableWidget>(dialog, "AccGrid"), 0);
            // editable stays true only while all five controls are enabled; the check below needs
            // at least one of them disabled.
            for (const char *name : {"AccNameEdit", "AccPassEdit", "AccAddButton", "AccSaveButton", "AccDelButton"})
                editable = editable && child<QWidget>(dialog, name)->isEnabled();
            // A change outside the accounts, so that the test can see the rest of OK still
            // applied.
            child<QCheckBox>(dialog, "BackupBox")->setChecked(false);
        }, "OKButton", script);
        VERIFY_SCRIPT(script);
        // The same bytes as written: the OK did not touch the damaged file.
        QCOMPARE(folder.readFile(QStringLiteral("Ucty.dat")), stored);
        const QString text = script.texts().value(0);
        QVERIFY2(text.contains(QDir::toNativeSeparators(folder.path(QStringLiteral("Ucty.dat")))) && text.contains(reason)
                     && text.contains(QStringLiteral("restore it from a backup")),
                 qPrintable(text));
        // The page note shows the same text as the box did.
        QCOMPARE(pageText, text);
        QCOMPARE(shown, firstRow);
        QVERIFY(!editable);
        QVERIFY(!window->context().settings.backup);
    }

    // An accounts file that cannot be written is reported at OK, and the other settings still
    // apply.
    void unwritableAccountsFileIsReported()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        auto window = start(folder);
        // A read-only accounts file is read but not replaced.
        const QByteArray old = AccountRecord{QStringLiteral("jana"), QStringLiteral("Heslo"), false, {}}.encode();
        folder.writeFile(QStringLiteral("Ucty.dat"), old);
        // Owner read only: the file can be read but not replaced.
        QVERIFY(QFile::setPermissions(folder.path(QStringLiteral("Ucty.dat")), QFileDevice::ReadOwner));
        ModalScript script;
        runDialog(*window, [&](QWidget *dialog) {
            child<QCheckBox>(dialog, "BackupBox")->setChecked(false);
            type(dialog, "AccNameEdit", QStringLiteral("admin"));
            child<RadioGroup>(dialog, "AccRightsGroup")->setItemIndex(0);
            click(dialog, "AccAddButton");
        }, "OKButton", script, 1);
        VERIFY_SCRIPT(script);
        QVERIFY(script.texts().value(0).startsWith(QStringLiteral("File can not be opened - ")));
        QCOMPARE(folder.readFile(QStringLiteral("Ucty.dat")), old);
        // The other settings still apply.
        QVERIFY(!window->context().settings.backup);
    }

    // Two causes for the same failed writes of Tavrel.ini.
    void unwritableSettingsAreReportedOnce_data()
    {
        QTest::addColumn<bool>("readOnlyFile");
        QTest::newRow("read-only Tavrel.ini") << true;
        QTest::newRow("folder not writable") << false;
    }

    void unwritableSettingsAreReportedOnce()
    {
        QFETCH(bool, readOnlyFile);
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\nBackup=1\r\n");
        auto window = start(folder, {folder.path(QStringLiteral("Sample.tvd"))});
        QTRY_VERIFY_WITH_TIMEOUT(window->views().fileModel()->columnCount() > 0, 5000);
        // Only the settings' own writes are under test.
        QVERIFY(settleListStores(*window));
        const QByteArray ini = folder.readFile(QStringLiteral("Tavrel.ini"));
        const QString iniPath = folder.settingsPath();
        // Either the file itself is read-only, or SafeFileWriter fails at open for every write, as
        // a folder that can't be written would.
        if (readOnlyFile)
            QVERIFY(QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        else
            SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::Open);
        // Resets the injected fault when the test returns, so later tests write normally.
        auto reset = qScopeGuard([] { SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None); });
        // Counts every message box from here on, the ones no script expects included.
        BoxCounter boxes;

        // OK writes the column layout and then the settings: both fail, one message says so.
        ModalScript script;
        // Exactly one box expected, although OK writes twice.
        runDialog(*window, [](QWidget *dialog) { child<QCheckBox>(dialog, "BackupBox")->setChecked(false); },
                  "OKButton", script, 1);
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts().value(0),
                 QStringLiteral("File can not be opened - ") + QDir::toNativeSeparators(iniPath));
        {
            // A second box, if one were queued, would be answered here and counted.
            ModalScript stray;
            stray.answer(QMessageBox::Ok);
            QCoreApplication::processEvents();
        }
        // One box in all for the failed OK.
        QCOMPARE(boxes.count, 1);
        QCOMPARE(folder.readFile(QStringLiteral("Tavrel.ini")), ini);
        // Only Tavrel.ini is in the folder: the failed save left no file named Tavrel.ini with a
        // suffix beside it, hidden files included.
        QCOMPARE(QDir(folder.dir()).entryList({QStringLiteral("Tavrel.ini*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Tavrel.ini")});
        // The program goes on with what was chosen.
        QVERIFY(window->isVisible());
        QVERIFY(!window->context().settings.backup);

        // Closing writes the settings and both column widths: one message again.
        ModalScript atClose;
        atClose.answer(QMessageBox::Ok);
        // close still returns true: the failed writes do not keep the window open.
        QVERIFY(window->close());
        VERIFY_SCRIPT(atClose);
        QCoreApplication::processEvents();
        // Two boxes in all: one for OK and one for the close.
        QCOMPARE(boxes.count, 2);
        QCOMPARE(folder.readFile(QStringLiteral("Tavrel.ini")), ini);
    }

    // A language chosen at OK reloads the menus, tabs, default labels, column titles and relay
    // function file at once.
    void languageSwitchReloadsTexts()
    {
        ProgramFolder folder;
        folder.writeFile(QStringLiteral("Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        auto window = start(folder, {folder.path(QStringLiteral("Sample.tvd"))});
        RecordTableModel *file = window->views().fileModel();
        QTRY_VERIFY_WITH_TIMEOUT(file->columnCount() > 0, 5000);
        ModalScript script;
        runDialog(*window, [](QWidget *dialog) {
            child<QComboBox>(dialog, "LanguageCombo")->setCurrentText(QStringLiteral("CZ"));
        }, "OKButton", script);
        VERIFY_SCRIPT(script);
        const QStringList &cz = window->context().texts;
        QCOMPARE(window->context().languageCode, QStringLiteral("CZ"));
        // Entry 170 is also the dialog's title, compared below when the dialog opens again.
        QCOMPARE(cz.value(170), QStringLiteral("Nastavení aplikace"));
        MainActions &actions = window->actions();
        // Each visible text paired with its entry in the loaded language table.
        const QList<std::pair<QString, int>> shown = {
            {actions.fileMenu->title(), 0},      {actions.settingsMenu->title(), 3},
            {actions.helpMenu->title(), 4},      {actions.settingsAction->text(), 20},
            {actions.printAction->text(), 10},   {actions.exportAction->text(), 72},
            {actions.aboutAction->text(), 26},   {window->pageControl()->tabText(2), 215},
            {window->pageControl()->tabText(3), 200}};
        for (const auto &[text, entry] : shown)
            QCOMPARE(text, cz.value(entry));
        // Labels that were never changed follow the language, in the file view too.
        QCOMPARE(window->context().labels[0], cz.value(153));
        QStringList titles;
        for (int c = 0; c < file->columnCount(); ++c)
            titles << file->headerData(c, Qt::Horizontal).toString();
        QVERIFY(titles.contains(cz.value(153)));
        // The relay function file follows the language: CZ selects RxFncCZ.def.
        QCOMPARE(window->context().relayFunctionFileName, QStringLiteral("RxFncCZ.def"));
        QVERIFY(window->context().functions.fileName.endsWith(QStringLiteral("RxFncCZ.def")));
        // Right after OK the file still says US; the close at the end writes CZ.
        QVERIFY(folder.readFile(QStringLiteral("Tavrel.ini")).contains("Language=US\r\n"));

        // The dialog takes the new texts the next time it is shown.
        QStringList dialogTexts;
        ModalScript again;
        runDialog(*window, [&](QWidget *dialog) {
            dialogTexts << dialog->windowTitle() << child<QTabWidget>(dialog, "PageControl1")->tabText(0)
                        << child<QCheckBox>(dialog, "BackupBox")->text()
                        << child<QPushButton>(dialog, "AccAddButton")->text();
        }, "CancelButton", again);
        VERIFY_SCRIPT(again);
        // Dialog title, first tab, the backup box and the account Add button, all in the new
        // language.
        QCOMPARE(dialogTexts, QStringList({cz.value(170), cz.value(103), cz.value(172), cz.value(242)}));
        window->close();
        QVERIFY(folder.readFile(QStringLiteral("Tavrel.ini")).contains("Language=CZ\r\n"));
    }

    // Clicking one start-up box unchecks the boxes it cannot go with.
    void startupOptionsExcludeEachOther_data()
    {
        QTest::addColumn<QStringList>("checkedBefore");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QStringList>("checkedAfter");
        // Every start-up box except Login and Welcome.
        const QStringList all = {QStringLiteral("DownloadBox"), QStringLiteral("OnlineBox"), QStringLiteral("MonitorBox"),
                                 QStringLiteral("OpenDataBox"), QStringLiteral("OpenMonitorBox")};
        // Login and Welcome each clear all the other boxes except OpenMonitorBox.
        QTest::newRow("login") << all << "LoginBox"
                               << QStringList({QStringLiteral("LoginBox"), QStringLiteral("OpenMonitorBox")});
        QTest::newRow("welcome") << all << "WelcomeBox"
                                 << QStringList({QStringLiteral("WelcomeBox"), QStringLiteral("OpenMonitorBox")});
        QTest::newRow("monitoring file") << QStringList({QStringLiteral("LoginBox")}) << "OpenMonitorBox"
                                         << QStringList({QStringLiteral("OpenMonitorBox")});
        QTest::newRow("download") << QStringList({QStringLiteral("WelcomeBox")}) << "DownloadBox"
                                  << QStringList({QStringLiteral("DownloadBox")});
        // Unchecking a box leaves the others as they were.
        QTest::newRow("unchecking changes nothing else")
            << QStringList({QStringLiteral("WelcomeBox"), QStringLiteral("OpenMonitorBox")}) << "WelcomeBox"
            << QStringList({QStringLiteral("OpenMonitorBox")});
    }
    void startupOptionsExcludeEachOther()
    {
        QFETCH(QStringList, checkedBefore);
        QFETCH(QString, clicked);
        QFETCH(QStringList, checkedAfter);
        ProgramFolder folder;
        // Welcome=0 is present from the start; Welcome=1 replaces it below when the row checks
        // WelcomeBox.
        QByteArray ini = "[Setup]\r\nWelcome=0\r\n";
        const QList<std::pair<QString, QByteArray>> keys = {
            {QStringLiteral("WelcomeBox"), "Welcome"},   {QStringLiteral("LoginBox"), "Login"},
            {QStringLiteral("DownloadBox"), "Download"}, {QStringLiteral("OnlineBox"), "Online"},
            {QStringLiteral("MonitorBox"), "Monitor"},   {QStringLiteral("OpenDataBox"), "OpenDataFile"},
            {QStringLiteral("OpenMonitorBox"), "OpenMonitorFile"}};
        // Each checked box except Welcome becomes its key set to 1.
        for (const auto &[box, key] : keys) {
            if (checkedBefore.contains(box) && box != QStringLiteral("WelcomeBox"))
                ini += key + "=1\r\n";
        }
        if (checkedBefore.contains(QStringLiteral("WelcomeBox")))
            ini.replace("Welcome=0", "Welcome=1");
        folder.writeFile(QStringLiteral("Tavrel.ini"), ini);
        // Built but not shown, so the start-up options in the file do not run.
        MainWindow window{AppPaths(folder.dir()), {}};
        // The settings of the file, without the start-up that showing the window would run.
        window.context().settings = window.context().settingsFile.load();
        QStringList checked;
        bool monitorEditEnabled = false;
        ModalScript script;
        runDialog(window, [&](QWidget *dialog) {
            // A real click, so that the dialog's exclusion handling runs.
            child<QCheckBox>(dialog, clicked.toLatin1().constData())->click();
            // Boxes are gathered in the order of keys, which is the order the expected lists use.
            for (const auto &[box, key] : keys) {
                if (child<QCheckBox>(dialog, box.toLatin1().constData())->isChecked())
                    checked << box;
            }
            monitorEditEnabled = child<QLineEdit>(dialog, "MonitorEdit")->isEnabled();
        }, "CancelButton", script);
        VERIFY_SCRIPT(script);
        QCOMPARE(checked, checkedAfter);
        // MonitorEdit is enabled exactly when OpenMonitorBox ends up checked.
        QCOMPARE(monitorEditEnabled, checkedAfter.contains(QStringLiteral("OpenMonitorBox")));
    }
};

// Creates the QApplication that the widgets need and runs each private slot as a test, with every
// _data slot feeding the test of the same name.
QTEST_MAIN(TestAppSetupDialog)
#include "tst_appsetupdialog.moc"
