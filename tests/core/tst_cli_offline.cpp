/*
 * Runs the tavrel-cli program as a child process on the shipped sample data file and on fixtures
 * built in a temporary folder. It checks the JSON that show prints, the SYLK sheet that export
 * writes, the exit codes and the error texts. Expected values come from reading the same file
 * through DataFile::read, so the tool and the model must agree record for record. Every run goes
 * through cli(), which always passes --dir: either the data folder or a folder prepared by
 * folderWithSettings. All fixtures live in m_dir, which every test of the object shares, so names
 * are reused and removed where a test needs them absent.
 */
#include "model/datafile.h"
#include "model/recordcodec.h"
#include "model/rxdefinitions.h"
#include "model/textfile.h"
#include "model/relayfunctions.h"
#include "support/fifotrap.h"
#include "support/testpaths.h"
#include "support/tinydisk.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// tavrel-cli show and export on data files: output, settings and exit codes.
class TestCliOffline final : public QObject
{
    Q_OBJECT

private:
    // Outcome of one run: the exit code, the raw bytes of standard output, which the show tests
    // parse as JSON, and standard error decoded from UTF-8, which the failure tests search for a
    // message.
    struct Run {
        int exitCode = -1;
        QByteArray out;
        QString err;
    };

    // One temporary folder for the whole object. Files one test writes stay there for the next,
    // which is why failures() removes its input, output and pipe names before each row.
    QTemporaryDir m_dir;

    // Runs the tool with the data folder copied into dir, so a settings file can be placed there.
    Run cli(const QStringList &args, const QString &dir = QString())
    {
        // --dir comes before the command words, so every run passes through the same option, even
        // one with no command. An empty dir falls back to the data folder with its own definition
        // files.
        QProcess process;
        process.start(TestPaths::dataDir() + QStringLiteral("/tavrel-cli"),
                      QStringList{QStringLiteral("--dir"), dir.isEmpty() ? TestPaths::dataDir() : dir} + args);
        // A run that hangs, for instance one blocked on opening a pipe, ends the whole test
        // program through qFatal after 60 seconds instead of failing a single row.
        if (!process.waitForFinished(60000))
            qFatal("tavrel-cli did not finish");
        return {process.exitCode(), process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
    }

    QString sample() const { return TestPaths::dataDir() + QStringLiteral("/Sample.tvd"); }

    // The sample with a line break inside the first comment line: every line after it is shifted.
    QString damagedSample()
    {
        // Index 3 is the first comment line, after the type, count and image lines. Cutting it
        // after six characters and inserting the rest as a new line moves every later comment and
        // type line down by one, so the reader meets the pairs out of step.
        QStringList lines = TextFile::read(sample()).lines;
        const QString comment = lines.value(3);
        lines[3] = comment.left(6);
        lines.insert(4, comment.mid(6));
        // Written to the same name on each call, so every row that uses DAMAGED overwrites the
        // previous copy.
        const QString file = m_dir.filePath(QStringLiteral("damaged.tvd"));
        if (!TextFile::write(file, lines))
            qFatal("cannot write fixture");
        return file;
    }

    // A folder with the shipped definition and language files and the given settings.
    QString folderWithSettings(const QString &name, const QStringList &ini)
    {
        // QFile::copy does not replace an existing file and its result is ignored, so a second
        // call with the same name keeps the first copies. Tavrel.ini is written only for a
        // non-empty list; otherwise the tool runs with its defaults.
        const QString dir = m_dir.filePath(name);
        QDir().mkpath(dir);
        for (const QString &file : {QStringLiteral("Rx.def"), QStringLiteral("Tx.def"), QStringLiteral("RxFncUS.def"),
                                    QStringLiteral("RxFncCZ.def"), QStringLiteral("US.lng"), QStringLiteral("CZ.lng")})
            QFile::copy(TestPaths::dataDir() + QLatin1Char('/') + file, dir + QLatin1Char('/') + file);
        if (!ini.isEmpty())
            TextFile::write(dir + QStringLiteral("/Tavrel.ini"), ini);
        return dir;
    }

    // Cell texts of a SYLK file by (row, column).
    static QMap<QPair<int, int>, QString> cells(const QString &path)
    {
        QMap<QPair<int, int>, QString> result;
        // Matches SYLK cell records of the form C;Y<row>;X<column>;K<value> and skips other record
        // lines. The value keeps its quotes, which is how the tests tell text from numbers:
        // C;Y2;X1;K6 maps (2, 1) to 6, while a text cell maps to a string that starts with a
        // quote.
        static const QRegularExpression cell(QStringLiteral("^C;Y(\\d+);X(\\d+);K(.*)$"));
        for (const QString &line : TextFile::read(path).lines) {
            const auto m = cell.match(line);
            if (m.hasMatch())
                result.insert({m.captured(1).toInt(), m.captured(2).toInt()}, m.captured(3));
        }
        return result;
    }

private Q_SLOTS:
    // show prints a JSON array with one object per used position. The expected count skips index 0
    // of the records, which holds no position, and counts each record not marked empty. The first
    // object must then describe record 1, so the sample's first position is used. A sample of this
    // type carries a relays key but no functions key.
    void showSample()
    {
        const Run run = cli({QStringLiteral("show"), sample()});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
        // Read with loggedIn false and an empty ReceiverType, so the type and record count come
        // from the file itself, as they do for the tool.
        const auto read = DataFile::read(sample(), TestPaths::dataDir() + QStringLiteral("/Rx.def"), false, ReceiverType());
        int used = 0;
        for (qsizetype k = 1; k < read.records.size(); ++k)
            used += read.records.at(k).empty ? 0 : 1;
        QCOMPARE(rows.size(), used);
        const QJsonObject first = rows.first().toObject();
        const UserRecord &record = read.records.at(1);
        QCOMPARE(first.value(QStringLiteral("position")).toInt(), 1);
        QCOMPARE(first.value(QStringLiteral("serial")).toString(), record.serialNumber());
        QCOMPARE(first.value(QStringLiteral("user1")).toString(), record.user1);
        QCOMPARE(first.value(QStringLiteral("userId")).toInt(), record.userId);
        QVERIFY(first.contains(QStringLiteral("relays")));
        QVERIFY(!first.contains(QStringLiteral("functions")));
    }

    // Writes a file here with one used record of type RK4-P, whose relays each have their own
    // function. Its row must carry a functions array with fnc.singleRelay entries, a times array
    // whose first text is fixed, the Czech user text unchanged through file and JSON, and no
    // singular function key.
    void showPerRelayFile()
    {
        const QString rxDef = TestPaths::dataDir() + QStringLiteral("/Rx.def");
        ReceiverMemory memory;
        QVERIFY(RxDefinitions::loadForDataFile(rxDef, QStringLiteral("RK4-P"), memory.receiverType).ok());
        RelayFunctions fnc(TestPaths::dataDir() + QStringLiteral("/RxFncUS.def"));
        QVERIFY(fnc.load(QStringLiteral("RK4-P")).ok);
        // The record count must be set before newRecordList, which sizes the list from it.
        memory.receiverType.recordCount = fnc.recordCount;
        RecordList list;
        RecordCodec::newRecordList(memory.receiverType, list);
        // Index 1 is the first position. Only it is marked used, so show must print exactly one
        // row.
        list[1].empty = false;
        list[1].code = QStringLiteral("1A2B3");
        list[1].button = QStringLiteral("2");
        list[1].functionCode = QStringLiteral("03");
        list[1].timeCode = QStringLiteral("0032000000000000");
        // Letters outside ASCII and an en dash check that the text survives the file's encoding
        // and the JSON output.
        list[1].user3 = QStringLiteral("Brána – zadní");
        const QString file = m_dir.filePath(QStringLiteral("perrelay.tvd"));
        QVERIFY(DataFile::write(file, memory, list).ok);

        const Run run = cli({QStringLiteral("show"), file});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(rows.size(), 1);
        const QJsonObject row = rows.first().toObject();
        QCOMPARE(row.value(QStringLiteral("functions")).toArray().size(), fnc.singleRelay);
        QCOMPARE(row.value(QStringLiteral("times")).toArray().at(0).toString(), QStringLiteral("0:05,0"));
        QCOMPARE(row.value(QStringLiteral("user3")).toString(), QStringLiteral("Brána – zadní"));
        QVERIFY(!row.contains(QStringLiteral("function")));
    }

    void exportFollowsSettings()
    {
        // Position moved to the last shown column, user fields 2..4 hidden, sorted by serial descending.
        const QString dir = folderWithSettings(QStringLiteral("sorted"), {
            QStringLiteral("[Setup]"), QStringLiteral("SortColSingle=1"), QStringLiteral("SortUpSingle=0"),
            QStringLiteral("UserSingle2Visible=0"), QStringLiteral("UserSingle3Visible=0"), QStringLiteral("UserSingle4Visible=0"),
            QStringLiteral("[Grid_Config]"), QStringLiteral("User_Single=9,7,1,8,2,3,4,5,6,0,9,10,11,")});
        const QString out = m_dir.filePath(QStringLiteral("sorted.xls"));
        // The settings folder is passed as --dir, so the tool reads this Tavrel.ini instead of the
        // one in the data folder.
        const Run run = cli({QStringLiteral("export"), sample(), QStringLiteral("-o"), out}, dir);
        QCOMPARE(run.exitCode, 0);
        const auto sheet = cells(out);
        // Row 1 holds the quoted headers. With three user fields hidden, the shown columns end at
        // 9, so column 10 must have no cell.
        QCOMPARE(sheet.value({1, 1}), QStringLiteral("\"User ID\""));
        QCOMPARE(sheet.value({1, 2}), QStringLiteral("\"Serial number\""));
        QCOMPARE(sheet.value({1, 9}), QStringLiteral("\"Position\""));
        QVERIFY(!sheet.contains({1, 10}));
        // Positions and user numbers are numbers, everything else text.
        QVERIFY(!sheet.value({2, 9}).startsWith(QLatin1Char('"')));
        QVERIFY(!sheet.value({2, 1}).startsWith(QLatin1Char('"')));
        QVERIFY(sheet.value({2, 2}).startsWith(QLatin1Char('"')));
        // Serial numbers descend by their hexadecimal code.
        qint64 previous = std::numeric_limits<qint64>::max();
        // Walks the data rows from row 2 until column 2 has no cell. Each serial loses its two
        // quotes and its first two characters, and the rest is read as hexadecimal: a cell "AB0FF"
        // gives serial AB0FF and code 0x0FF = 255. Starting from the largest qint64 lets the first
        // row pass. A text that is no hex number reads as 0.
        for (int row = 2; sheet.contains({row, 2}); ++row) {
            const QString serial = sheet.value({row, 2}).mid(1).chopped(1);
            const qint64 code = serial.mid(2).toLongLong(nullptr, 16);
            QVERIFY2(code <= previous, qPrintable(serial));
            previous = code;
        }
    }

    // Each row gives the arguments, the exit code and a text that standard error must contain.
    // Capitalised words such as SAMPLE, DAMAGED, FIFO, FOLDER, INPUTPIPE and OUT are placeholders
    // that failures() replaces with real paths. Usage errors expect code 1, file errors code 4.
    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << 1 << QStringLiteral("usage");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 1 << QStringLiteral("usage");
        QTest::newRow("export without -o") << QStringList{QStringLiteral("export"), QStringLiteral("x.tvd")} << 1 << QStringLiteral("usage");
        // Only the start of the message is fixed; the system's reason follows the colon and space.
        QTest::newRow("missing file") << QStringList{QStringLiteral("show"), QStringLiteral("/nonexistent/x.tvd")} << 4
                                      << QStringLiteral("File can not be opened - /nonexistent/x.tvd: ");
        // What is no regular file is refused at once, with its name, instead of being waited on or read.
        QTest::newRow("show a FIFO") << QStringList{QStringLiteral("show"), QStringLiteral("INPUTPIPE")} << 4
                                     << QStringLiteral("File can not be opened - INPUTPIPE is not a regular file");
        QTest::newRow("export from a FIFO") << QStringList{QStringLiteral("export"), QStringLiteral("INPUTPIPE"), QStringLiteral("-o"), QStringLiteral("OUT")}
                                            << 4 << QStringLiteral("File can not be opened - INPUTPIPE is not a regular file");
        QTest::newRow("show a device") << QStringList{QStringLiteral("show"), QStringLiteral("/dev/zero")} << 4
                                       << QStringLiteral("File can not be opened - /dev/zero is not a regular file");
        QTest::newRow("show a folder") << QStringList{QStringLiteral("show"), QStringLiteral("FOLDER")} << 4
                                       << QStringLiteral("File can not be opened - FOLDER is not a regular file");
        // --lang CZ switches the messages to the Czech language file, so the same failure is
        // looked for in Czech.
        QTest::newRow("missing file in Czech") << QStringList{QStringLiteral("--lang"), QStringLiteral("CZ"), QStringLiteral("show"), QStringLiteral("/nonexistent/x.tvd")}
                                               << 4 << QStringLiteral("Soubor nelze otevřít");
        QTest::newRow("cannot write export") << QStringList{QStringLiteral("export"), QStringLiteral("SAMPLE"), QStringLiteral("-o"), QStringLiteral("/nonexistent/dir/out.xls")}
                                             << 4 << QStringLiteral("nelze vytvořit");
        // A damaged comment part: the records read are not handed on.
        QTest::newRow("show damaged") << QStringList{QStringLiteral("show"), QStringLiteral("DAMAGED")} << 4
                                      << QStringLiteral("Wrong file format");
        // Targets that are no regular files are never written into.
        QTest::newRow("export to a FIFO") << QStringList{QStringLiteral("export"), QStringLiteral("SAMPLE"), QStringLiteral("-o"), QStringLiteral("FIFO")}
                                          << 4 << QStringLiteral("is not a regular file");
        QTest::newRow("export to a device") << QStringList{QStringLiteral("export"), QStringLiteral("SAMPLE"), QStringLiteral("-o"), QStringLiteral("/dev/null")}
                                            << 4 << QStringLiteral("is not a regular file");
        QTest::newRow("export damaged") << QStringList{QStringLiteral("export"), QStringLiteral("DAMAGED"), QStringLiteral("-o"), QStringLiteral("OUT")}
                                        << 4 << QStringLiteral("Wrong file format");
    }

    // Replaces the placeholders and prepares the objects they stand for, then runs the tool once.
    // It checks that the tool failed with the row's code and message, printed nothing on standard
    // output, created no output file and left no .$$$ file beside the pipe or /dev/null.
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        args.replaceInStrings(QStringLiteral("SAMPLE"), sample());
        // The damaged copy is built only for the rows that use it.
        if (args.contains(QStringLiteral("DAMAGED")))
            args.replaceInStrings(QStringLiteral("DAMAGED"), damagedSample());
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.xls"));
        // A pipe left from an earlier row is removed first, because mkfifo fails on an existing
        // name. The new pipe gets mode 0600.
        if (args.contains(QStringLiteral("FIFO"))) {
            QFile::remove(fifo);
            QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
            args.replaceInStrings(QStringLiteral("FIFO"), fifo);
        }
        // The folder is made for every row; mkpath also succeeds when it already exists. The
        // message gets the same replacement, so the expected text names the real path.
        const QString folder = m_dir.filePath(QStringLiteral("folder.tvd"));
        QVERIFY(QDir().mkpath(folder));
        args.replaceInStrings(QStringLiteral("FOLDER"), folder);
        message.replace(QStringLiteral("FOLDER"), folder);
        const QString input = m_dir.filePath(QStringLiteral("in.tvd"));
        QFile::remove(input);
        // in.tvd is cleared of what the previous row left, and a trap is set on it for every row.
        // After the run the trap must report nothing caught, whichever row ran.
        const FifoTrap trap(input, FifoTrap::Waits::Reader);
        QVERIFY(trap.isValid());
        args.replaceInStrings(QStringLiteral("INPUTPIPE"), input);
        message.replace(QStringLiteral("INPUTPIPE"), input);
        // Removed before the run, so the existence check afterwards shows that the tool created no
        // output.
        const QString out = m_dir.filePath(QStringLiteral("failed.xls"));
        QFile::remove(out);
        args.replaceInStrings(QStringLiteral("OUT"), out);
        const Run run = cli(args);
        QVERIFY(!trap.caught());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(out));
        // pipe.$$$ and /dev/null.$$$ are the names checked for a temporary file beside the FIFO
        // and device targets; neither may remain.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("pipe.$$$"))));
        QVERIFY(!QFile::exists(QStringLiteral("/dev/null.$$$")));
    }

    // Needs a small mounted file system from TinyDisk and is skipped without one. With only 2048
    // bytes left, exporting the sample over an existing file must fail with code 4. The error must
    // name the path that starts with old., the old content must stay, and no file besides filler
    // and old.xls may remain.
    void exportOntoFullDisk()
    {
        TinyDisk disk(m_dir.filePath(QStringLiteral("tiny")));
        if (!disk.isMounted())
            QSKIP(TinyDisk::kSkipReason);
        const QString old = disk.path(QStringLiteral("old.xls"));
        QVERIFY(TextFile::write(old, {QStringLiteral("old export")}));
        QVERIFY(disk.fillLeaving(2048));
        const Run run = cli({QStringLiteral("export"), sample(), QStringLiteral("-o"), old});
        QCOMPARE(run.exitCode, 4);
        QVERIFY2(run.err.contains(disk.path(QStringLiteral("old."))), qPrintable(run.err));
        QCOMPARE(TextFile::read(old).lines, QStringList{QStringLiteral("old export")});
        QCOMPARE(QDir(disk.path(QString())).entryList(QDir::Files),
                 (QStringList{QStringLiteral("filler"), QStringLiteral("old.xls")}));
    }

    void malformedFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("bad.tvd"));
        // A three-line file whose image line is two characters long for a count of 256. show must
        // refuse it with code 4 and the header message.
        QVERIFY(TextFile::write(file, {QStringLiteral("RK8-M"), QStringLiteral("256"), QStringLiteral("00")}));
        const Run run = cli({QStringLiteral("show"), file});
        QCOMPARE(run.exitCode, 4);
        QVERIFY(run.err.contains(QStringLiteral("Data file header is not valid")));
    }
};

// Builds main with a QCoreApplication and no GUI, which is enough to start processes.
QTEST_GUILESS_MAIN(TestCliOffline)
#include "tst_cli_offline.moc"
