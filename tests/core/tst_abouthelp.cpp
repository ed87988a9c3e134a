// The About information (version, receivers, addresses) and the help pages
// with the places that the help context numbers lead to.
#include "shell/aboutinfo.h"
#include "shell/appversion.h"
#include "shell/helptopics.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Every test writes its input files into one temporary folder that lasts as long as the test
// object. A file written by one test stays there for the later ones, so each test writes under its
// own name, such as "Rx.def" or "Tavrel.ini".
class TestAboutHelp final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Returns the full path in the temporary folder even when the open did not succeed. A read of
    // that path then fails the test through its own checks.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    }

private Q_SLOTS:
    void versionHasFourNumbers()
    {
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(AppVersion::text()).hasMatch());
    }

    void receiversInFileOrder()
    {
        // Each of the three blocks is a type line, a name and a third line. The first two blocks
        // end at "#E", and the second has an extra "x" line before its end that the reader must
        // pass over. The second name ends in a byte above 127, which must come back as the letter
        // that the comparison below expects.
        const QString path = write(QStringLiteral("Rx.def"),
                                   "A-1\r\nFirst\r\n1\r\n#E\r\nB-2\r\nSecond \xf8\r\n2\r\nx\r\n#E\r\nC-3\r\nThird\r\n3\r\n");
        const auto receivers = AboutInfo::readReceivers(path);
        QVERIFY(receivers);
        QCOMPARE(receivers->size(), 3);
        QCOMPARE(receivers->at(0).typeLine, QStringLiteral("A-1"));
        QCOMPARE(receivers->at(1).name, QStringLiteral("Second \u0159"));
        // The last block needs no end line.
        QCOMPARE(receivers->at(2).name, QStringLiteral("Third"));
        // A missing file gives a result that tests false, not an empty list.
        QVERIFY(!AboutInfo::readReceivers(m_dir.filePath(QStringLiteral("none.def"))));

        // The shipped definition file must parse as well, and must open with the type pinned here.
        const auto shipped = AboutInfo::readReceivers(QDir(TestPaths::dataDir()).filePath(QStringLiteral("Rx.def")));
        QVERIFY(shipped && !shipped->isEmpty());
        QCOMPARE(shipped->at(0).typeLine, QStringLiteral("VR1BOX-K"));
    }

    void addressesAreSettings()
    {
        // The Mail value has spaces on both sides in the file, and the reader must trim them. A
        // settings file that is not there gives empty addresses rather than an error.
        const QString path = write(QStringLiteral("Tavrel.ini"),
                                   "[About]\r\nWeb=https://tavrel.example/\r\nMail= support@tavrel.example \r\n");
        const AboutInfo::Addresses addresses = AboutInfo::readAddresses(path);
        QCOMPARE(addresses.web, QStringLiteral("https://tavrel.example/"));
        QCOMPARE(addresses.mail, QStringLiteral("support@tavrel.example"));
        QCOMPARE(AboutInfo::readAddresses(m_dir.filePath(QStringLiteral("none.ini"))).web, QString());
    }

    void contextsLeadToTheirPages_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("page");
        // Each row pairs a help context number with the page, and its optional "#" anchor, that
        // pageFor returns. The two form rows take their numbers from contextOf, so they follow
        // whatever numbers those forms get. An unknown number such as 999 falls back to the bare
        // index page.
        QTest::newRow("main window") << 100 << "index.html#window";
        QTest::newRow("memory view") << 110 << "memory.html";
        QTest::newRow("history") << 140 << "history.html";
        QTest::newRow("status bar") << 170 << "index.html#status";
        QTest::newRow("connections page") << 440 << "settings.html#connections";
        QTest::newRow("user login") << HelpTopics::contextOf(QStringLiteral("UserLoginForm")) << "settings.html#accounts";
        QTest::newRow("welcome") << HelpTopics::contextOf(QStringLiteral("WelcomeForm")) << "welcome.html";
        QTest::newRow("unknown") << 999 << "index.html";
    }
    void contextsLeadToTheirPages()
    {
        QFETCH(int, context);
        QFETCH(QString, page);
        QCOMPARE(HelpTopics::pageFor(context), page);
        // The url is the folder of the given index file with the page and its anchor added, as a
        // file URL.
        const QUrl url = HelpTopics::url(QStringLiteral("/opt/tavrel/Help/CZ/index.html"), context);
        QCOMPARE(url.toString(), QStringLiteral("file:///opt/tavrel/Help/CZ/") + page);
    }

    // Every page and place a context leads to exists in every shipped language.
    void everyContextHasItsPlace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("US") << "US";
        QTest::newRow("CZ") << "CZ";
    }
    void everyContextHasItsPlace()
    {
        QFETCH(QString, language);
        const QDir help(QDir(TestPaths::dataDir()).filePath(QStringLiteral("Help/") + language));
        // Only the numbers in this list are checked. For each one, the part of the page before "#"
        // must open. When there is an anchor, the file must contain id="anchor" literally.
        for (const int context : {100, 110, 120, 130, 140, 150, 170, 180, 210, 220, 230, 240, 250, 260, 300, 310, 320,
                                  330, 340, 410, 420, 430, 440, 450}) {
            const QString page = HelpTopics::pageFor(context);
            QFile file(help.filePath(page.section(QLatin1Char('#'), 0, 0)));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QString anchor = page.section(QLatin1Char('#'), 1);
            if (!anchor.isEmpty())
                QVERIFY2(file.readAll().contains("id=\"" + anchor.toUtf8() + '"'), qPrintable(language + QLatin1Char('/') + page));
        }
        // Pages link only to pages that are there.
        const QStringList pages = help.entryList({QStringLiteral("*.html")});
        for (const QString &name : pages) {
            QFile file(help.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            // The pattern catches only lowercase-letter names ending in ".html", taking just that
            // part of a link that has an anchor. Links with capitals, digits or folders in them
            // are not checked.
            QRegularExpressionMatchIterator links = QRegularExpression(QStringLiteral("href=\"([a-z]+\\.html)")).globalMatch(text);
            while (links.hasNext()) {
                const QString target = links.next().captured(1);
                QVERIFY2(pages.contains(target), qPrintable(name + QStringLiteral(" -> ") + target));
            }
        }
    }
};

// Runs without an application object, since the tests only read files and call plain functions.
QTEST_APPLESS_MAIN(TestAboutHelp)
#include "tst_abouthelp.moc"
