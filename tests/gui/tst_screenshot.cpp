// Pictures of the main window with the shipped sample file and of the record
// edit dialog, for people who want to see the program without running it.
// Runs only when TAVREL_SCREENSHOT_DIR names the folder for the PNG files
// (tests/screenshot.sh sets it and runs this under a virtual X server).
#include "guihelpers.h"

#include "shell/gui/mainactions.h"
#include "shell/gui/recordviews.h"
#include "shell/gui/mainwindow.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QPixmap>

class TestScreenshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindowAndEditDialog()
    {
        const QString outDir = qEnvironmentVariable("TAVREL_SCREENSHOT_DIR");
        if (outDir.isEmpty())
            QSKIP("TAVREL_SCREENSHOT_DIR is not set");
        QDir().mkpath(outDir);
        ProgramFolder folder;
        MainWindow window(AppPaths(folder.dir()), {folder.path(QStringLiteral("Sample.tvd"))});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(window.actions().editRecordAction->isEnabled(), 5000);
        RecordGrid *grid = window.views().fileGrid;
        grid->selectRow(2);
        QTRY_VERIFY_WITH_TIMEOUT(!window.panelText(3).isEmpty(), 5000);
        const QString mainPicture = QDir(outDir).filePath(QStringLiteral("main-window.png"));
        QVERIFY(window.grab().save(mainPicture));

        const QString editPicture = QDir(outDir).filePath(QStringLiteral("edit-dialog.png"));
        bool saved = false;
        ModalScript script;
        script.then([&saved, editPicture](QWidget *dialog) {
            QApplication::processEvents();
            saved = dialog->grab().save(editPicture);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        window.actions().editRecordAction->trigger();
        VERIFY_SCRIPT(script);
        QVERIFY(saved);
    }
};

QTEST_MAIN(TestScreenshot)
#include "tst_screenshot.moc"
