// The main window of an installed copy: shipped files from share/tavrel, the
// user's files in their own folders, and the faults of such a layout.
#include "guihelpers.h"

#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"

#include <QDirIterator>
#include <QMenu>

// <root>/bin without data, <root>/share/tavrel with the shipped files,
// <root>/config and <root>/data as the user's homes.
class InstalledTree
{
public:
    // bin is always made but is left empty. With withShare false, no share folder exists at all;
    // otherwise seven shipped files are copied from the test data.
    explicit InstalledTree(bool withShare = true)
    {
        QDir().mkpath(path(QStringLiteral("bin")));
        if (!withShare)
            return;
        QDir().mkpath(path(QStringLiteral("share/tavrel")));
        for (const QString &name : {QStringLiteral("Rx.def"), QStringLiteral("Tx.def"), QStringLiteral("RxFncUS.def"),
                                    QStringLiteral("RxFncCZ.def"), QStringLiteral("US.lng"), QStringLiteral("CZ.lng"),
                                    QStringLiteral("Sample.tvd")})
            QFile::copy(QDir(TestPaths::dataDir()).filePath(name), path(QStringLiteral("share/tavrel/") + name));
    }
    QString path(const QString &relative) const { return QDir(m_dir.path()).filePath(relative); }
    // The program lives in bin, and config and data serve as the user's homes.
    AppPaths paths() const
    {
        return AppPaths::forProgram(path(QStringLiteral("bin")), path(QStringLiteral("config")),
                                    path(QStringLiteral("data")));
    }
    // Parent folders are made first, so a nested settings path can be written into an empty tree.
    void writeFile(const QString &relative, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }
    // Lists files and folders below the path recursively as sorted absolute paths, so two listings
    // compare equal only when nothing was added or removed.
    QStringList filesUnder(const QString &relative) const
    {
        QStringList files;
        QDirIterator it(path(relative), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

private:
    QTemporaryDir m_dir;
};

class TestInstalledLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userFilesGoToUserFolders()
    {
        InstalledTree tree;
        tree.writeFile(QStringLiteral("config/tavrel/Tavrel.ini"), "[Setup]\r\nLanguage=CZ\r\nWelcome=0\r\n");
        // A listing of share taken before the window runs, to prove later that nothing under it
        // changed.
        const QStringList shipped = tree.filesUnder(QStringLiteral("share"));
        {
            // The window lives in an inner scope, so it is destroyed before the checks below
            // inspect what it left on disk.
            MainWindow window(tree.paths(), {tree.path(QStringLiteral("share/tavrel/Sample.tvd"))});
            QVERIFY(!window.createFailed());
            window.show();
            // The language comes from the user's settings, the texts from the shipped file.
            QCOMPARE(window.context().languageCode, QStringLiteral("CZ"));
            // The menu title must differ from the English one, showing the CZ language file was
            // loaded.
            QVERIFY(window.actions().fileMenu->title() != QStringLiteral("File"));
            QVERIFY(window.context().state.document.fileOpen);
            window.close();
        }
        QVERIFY(QFileInfo(tree.path(QStringLiteral("data/tavrel/Backup"))).isDir());
        QVERIFY(tree.filesUnder(QStringLiteral("bin")).isEmpty());
        QCOMPARE(tree.filesUnder(QStringLiteral("share")), shipped);
        const QByteArray settings = [&] {
            QFile file(tree.path(QStringLiteral("config/tavrel/Tavrel.ini")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // The settings file now holds PageControl, which the window writes on closing.
        QVERIFY(settings.contains("PageControl="));
    }

    void userFolderThatCannotBeMadeIsReported()
    {
        InstalledTree tree;
        tree.writeFile(QStringLiteral("config/tavrel/Tavrel.ini"), "[Setup]\r\nWelcome=0\r\n");
        // A file where the data home should be: nobody may make folders in it.
        tree.writeFile(QStringLiteral("data"), "not a folder");
        ModalScript script;
        script.answer(QMessageBox::Ok);
        MainWindow window(tree.paths(), {});
        VERIFY_SCRIPT(script);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("Cannot create ")
                                             + QDir::toNativeSeparators(tree.path(QStringLiteral("data/tavrel")))});
        // The failed user folder is reported, but start-up still goes on and the window shows.
        QVERIFY(!window.createFailed());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Without share/tavrel the window reports the missing folder and marks its creation as failed.
    // No settings file is written in the config home.
    void missingSharedFilesEndStart()
    {
        InstalledTree tree(false);
        ModalScript script;
        script.answer(QMessageBox::Ok);
        MainWindow window(tree.paths(), {});
        VERIFY_SCRIPT(script);
        QVERIFY(window.createFailed());
        QVERIFY2(script.texts().value(0).contains(QDir::toNativeSeparators(tree.path(QStringLiteral("share/tavrel")))),
                 qPrintable(script.texts().value(0)));
        QVERIFY(!QFileInfo::exists(tree.path(QStringLiteral("config/tavrel/Tavrel.ini"))));
    }
};

QTEST_MAIN(TestInstalledLayout)
#include "tst_installedlayout.moc"
