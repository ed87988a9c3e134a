/*
 * Checks SylkWriter and SylkFormat: the fixed header, cell records written as CRLF-ended byte
 * lines, the number and date-time texts, and how a sheet reaches disk. The writer creates a
 * scratch file named after the target with its last extension replaced by $$$. It fills that file
 * as cells are written, and on finish() or destruction puts it in the target's place; until then
 * the target keeps its old content. Errors arrive as SylkError and are checked by message prefix.
 * SafeFileWriter's injectable faults and a small mounted disk force failures, after which the old
 * target must survive and no scratch file may remain.
 */
#include "sylk/sylkerror.h"
#include "sylk/sylkformat.h"
#include "sylk/sylkwriter.h"
#include "model/safefilewriter.h"
#include "support/tinydisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

#include <sys/stat.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing target compares unequal to
// any nonempty expectation.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return only from this helper, so a failed write is reported while the
// calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What every file holds around its cell records with the writer's creation settings.
const QByteArray kFontAndFixedLines =
    "P;ECourier New CE;M200;L9\r\nF;P0;DG0G8;M255\r\nB;Y1;X1;D0 0 0 0\r\nO;D;V0;K47;G100 0.001\r\n";

// A whole file: the header, then the font line. Next come the three fixed lines, 17, 18 and 23
// bytes, which total the 58 that header() expects of SylkFormat::fixedLines(). The given cell
// records and the final E line close it.
QByteArray expectedFile(const QByteArray &cells)
{
    return SylkFormat::header() + kFontAndFixedLines + cells + "E\r\n";
}

// Selects which writer call a data row drives; stored in the test data as int.
enum CellKind { Text, Number, DateTime };

} // namespace

class TestSylk final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void header();
    void emptyWriter();
    void cell_data();
    void cell();
    void numberIgnoresLocale();
    void dateTimeValue();
    void positionZeroIsRefused_data();
    void positionZeroIsRefused();
    void replacesExistingFiles();
    void cellsKeepWriteOrder();
    void longSheetArrivesWhole();
    void destructorFinishes();
    void cannotCreateTemporary();
    void cannotWriteTarget();
    void failedSaveKeepsOldTarget_data();
    void failedSaveKeepsOldTarget();
    void fullDiskKeepsOldTarget();
    void refusesTargetsThatAreNotRegularFiles();
    void temporaryName_data();
    void temporaryName();

private:
    // Recreated by init() before each test, so names like old.xls can be reused and folder
    // listings see only the current test's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestSylk::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSylk::header()
{
    const QByteArray h = SylkFormat::header();
    // The size pins the whole header, including the lines not compared one by one below.
    QCOMPARE(h.size(), 972);
    const QList<QByteArray> lines = h.split('\n');
    // 1 ID line, 36 formats, 4 default fonts and the empty piece after the last line end.
    QCOMPARE(lines.size(), 42);
    // Every line but the empty last piece ends with CR, so each line break is CRLF.
    for (qsizetype i = 0; i < lines.size() - 1; ++i)
        QVERIFY2(lines.at(i).endsWith('\r'), lines.at(i).constData());
    QCOMPARE(lines.at(0), QByteArray("ID;PWXL;N;E\r"));
    QCOMPARE(lines.at(1), QByteArray("P;PGeneral\r"));
    // The formats with escape bytes and inner quotes are the easy ones to get wrong.
    QCOMPARE(lines.at(1 + 5), QByteArray("P;P#,##0\\ _K_\x1b" "NAe;;\\-#,##0\\ _K_\x1b" "NAe\r"));
    QCOMPARE(lines.at(1 + 9), QByteArray("P;P#,##0\\ \"$\";;\\-#,##0\\ \"$\"\r"));
    QCOMPARE(lines.at(1 + 17), QByteArray("P;P#\" \"?/?\r"));
    QCOMPARE(lines.at(1 + 27), QByteArray("P;Pd/m/yyyy\\ h:mm\r"));
    QCOMPARE(lines.at(1 + 35),
             QByteArray("P;P_-* #,##0.00\\ _K_\x1b" "NAe_-;;\\-* #,##0.00\\ _K_\x1b" "NAe_-;;_-* \"-\"??\\ _K_\x1b"
                        "NAe_-;;_-@_-\r"));
    // Indexes 37 to 40 are the four font lines after the 36 formats.
    for (int i = 37; i < 41; ++i)
        QCOMPARE(lines.at(i), QByteArray("P;FArial CE;M200\r"));
    QCOMPARE(SylkFormat::fixedLines().size(), 58);
}

void TestSylk::emptyWriter()
{
    const QString target = path(QStringLiteral("empty.xls"));
    // The constructor already creates the scratch file; the target appears only at finish().
    SylkWriter writer(target);
    QVERIFY(QFile::exists(path(QStringLiteral("empty.$$$"))));
    QVERIFY(!QFile::exists(target));
    writer.finish();
    QCOMPARE(readAll(target), expectedFile({}));
    // finish() moves the scratch file into place, so none is left behind.
    QVERIFY(!QFile::exists(path(QStringLiteral("empty.$$$"))));
}

void TestSylk::cell_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<QByteArray>("expected");

    // Every text row sits at row 1, column 1: a format line with P0, then the content line with
    // the text in quotes.
    const auto text = [](const char *name, const QString &t, const QByteArray &content) {
        QTest::newRow(name) << int(Text) << 1 << 1 << t << 0.0
                            << "F;P0;FG0R;SM5;Y1;X1 \r\nC;Y1;X1;K" + content + "\r\n";
    };
    text("semicolon doubled", QStringLiteral("a;b"), "\"a;;b\"");
    text("line break kept", QStringLiteral("a\r\nb"), "\"a\x1b :b\"");
    // Trailing blanks, tabs and line breaks are dropped while inner ones are kept; a text of only
    // blanks becomes empty quotes.
    text("trailing break and blanks", QStringLiteral("a \r\n  \r\n \t"), "\"a\"");
    text("trailing breaks after blanks", QStringLiteral("x\r\n\r\n"), "\"x\"");
    text("inner blanks kept", QStringLiteral(" a  b"), "\" a  b\"");
    text("empty", QString(), "\"\"");
    text("only blanks", QStringLiteral("   "), "\"\"");
    // Only semicolons are doubled; quotes inside the text are written as they are.
    text("quotes unchanged", QStringLiteral("say \"hi\""), "\"say \"hi\"\"");
    text("code page 1250", QStringLiteral("Žluťoučký kůň"), "\"\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\"");
    text("lone line feed", QStringLiteral("a\nb"), "\"a\x1b :b\"");
    // Texts of 8 characters and more are copied in runs: what ends a run, in and after one.
    text("long plain text", QStringLiteral("Apartment 12, floor 3, gate B"), "\"Apartment 12, floor 3, gate B\"");
    // Each semicolon is doubled wherever it falls relative to a run, so the three in
    // Apartment;12;;x become six.
    text("semicolon after a run", QStringLiteral("Apartment;12;;x"), "\"Apartment;;12;;;;x\"");
    text("semicolon at the eighth", QStringLiteral("Apartmen;t 12"), "\"Apartmen;;t 12\"");
    text("break after a run", QStringLiteral("Apartment\r\n12 floor 3"), "\"Apartment\x1b :12 floor 3\"");
    text("accent after a run", QStringLiteral("Apartment Žofie Čermák"), "\"Apartment \x8E" "ofie \xC8" "erm\xE1k\"");
    text("long trailing blanks", QStringLiteral("Apartment 12            \r\n"), "\"Apartment 12\"");

    // The row goes into Y and the column into X, in both the format line and the content line.
    QTest::newRow("position in both lines") << int(Text) << 3 << 2 << QStringLiteral("t") << 0.0
                                            << QByteArray("F;P0;FG0R;SM5;Y3;X2 \r\nC;Y3;X2;K\"t\"\r\n");
    QTest::newRow("long position numbers") << int(Text) << 1234567 << 255 << QStringLiteral("t") << 0.0
                                           << QByteArray("F;P0;FG0R;SM5;Y1234567;X255 \r\nC;Y1234567;X255;K\"t\"\r\n");

    // Number rows sit at row 2, column 7 and use the same P0 format as text, without quotes.
    const auto number = [](const char *name, double value, const QByteArray &content) {
        QTest::newRow(name) << int(Number) << 2 << 7 << QString() << value
                            << "F;P0;FG0R;SM5;Y2;X7 \r\nC;Y2;X7;K" + content + "\r\n";
    };
    // One leading digit, 14 decimals, then an exponent with its sign and three digits, so 5 gives
    // 5.00000000000000E+000.
    number("five", 5.0, "5.00000000000000E+000");
    number("negative quarter", -0.25, "-2.50000000000000E-001");
    number("zero", 0.0, "0.00000000000000E+000");
    // Sixteen significant digits round to fifteen: 1234567890123456 ends in 346.
    number("sixteen digits rounded", 1234567890123456.0, "1.23456789012346E+015");
    number("three exponent digits", 1e300, "1.00000000000000E+300");
    number("small", 1.5e-7, "1.50000000000000E-007");

    // A date-time differs from a number only by format P27; 45292.5 is 2024-01-01 at noon, as
    // dateTimeValue shows below.
    QTest::newRow("date-time") << int(DateTime) << 1 << 4 << QString() << 45292.5
                               << QByteArray("F;P27;FG0R;SM5;Y1;X4 \r\nC;Y1;X4;K4.52925000000000E+004\r\n");
}

void TestSylk::cell()
{
    QFETCH(int, kind);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(QByteArray, expected);

    const QString target = path(QStringLiteral("cell.xls"));
    {
        SylkWriter writer(target);
        if (kind == Text)
            writer.writeText(row, column, text);
        else if (kind == Number)
            writer.writeNumber(row, column, number);
        else
            writer.writeDateTime(row, column, number);
        writer.finish();
    }
    QCOMPARE(readAll(target), expectedFile(expected));
}

void TestSylk::numberIgnoresLocale()
{
    const QLocale saved;
    // Czech uses a decimal comma, so any locale-dependent formatting would put a comma in place of
    // the point.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    std::setlocale(LC_ALL, "cs_CZ.UTF-8"); // may be missing; QLocale above still applies
    const QByteArray text = SylkFormat::numberText(1.5);
    // Both locales are restored before the comparison, so a failing compare cannot leave them set
    // for later tests.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(saved);
    QCOMPARE(text, QByteArray("1.50000000000000E+000"));
}

void TestSylk::dateTimeValue()
{
    // Days since 1899-12-30 with the time of day as a fraction: 1900-01-01 06:00 is 2 days plus
    // 6/24, which is 2.25.
    QCOMPARE(SylkWriter::dateTimeValue(QDateTime(QDate(2024, 1, 1), QTime(12, 0))), 45292.5);
    QCOMPARE(SylkWriter::dateTimeValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    QCOMPARE(SylkWriter::dateTimeValue(QDateTime(QDate(1900, 1, 1), QTime(6, 0))), 2.25);
}

void TestSylk::positionZeroIsRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("text row 0") << int(Text) << 0 << 1;
    QTest::newRow("text column 0") << int(Text) << 1 << 0;
    QTest::newRow("number row 0") << int(Number) << 0 << 5;
    QTest::newRow("number column negative") << int(Number) << 5 << -1;
    QTest::newRow("date-time both 0") << int(DateTime) << 0 << 0;
}

void TestSylk::positionZeroIsRefused()
{
    QFETCH(int, kind);
    QFETCH(int, row);
    QFETCH(int, column);

    const QString target = path(QStringLiteral("zero.xls"));
    const QString temp = path(QStringLiteral("zero.$$$"));
    SylkWriter writer(target);
    // A first cell gives the scratch file content to compare against after the refused call.
    writer.writeText(1, 1, QStringLiteral("before"));
    const QByteArray tempBefore = readAll(temp);
    try {
        if (kind == Text)
            writer.writeText(row, column, QStringLiteral("x"));
        else if (kind == Number)
            writer.writeNumber(row, column, 1.0);
        else
            writer.writeDateTime(row, column, 1.0);
        QFAIL("no error raised");
    } catch (const SylkError &e) {
        // The same message comes for text, number and date-time cells, and for a zero or negative
        // row or column.
        QCOMPARE(e.message(), QStringLiteral("Hodnoty (X,Y) nesmějí dosáhnout hodnotu 0"));
    }
    // The refused cell adds no bytes to the scratch file.
    QCOMPARE(readAll(temp), tempBefore);

    // The writer stays usable after the error, and the file holds only the two accepted cells.
    writer.writeText(2, 1, QStringLiteral("after"));
    writer.finish();
    QCOMPARE(readAll(target),
             expectedFile("F;P0;FG0R;SM5;Y1;X1 \r\nC;Y1;X1;K\"before\"\r\n"
                          "F;P0;FG0R;SM5;Y2;X1 \r\nC;Y2;X1;K\"after\"\r\n"));
}

void TestSylk::replacesExistingFiles()
{
    const QString target = path(QStringLiteral("old.xls"));
    const QString temp = path(QStringLiteral("old.$$$"));
    // Stale target and scratch files of 5000 bytes each show which of the two the constructor
    // touches.
    writeFile(target, QByteArray(5000, 'T'));
    writeFile(temp, QByteArray(5000, 'S'));

    SylkWriter writer(target);
    // The constructor truncates the old scratch file and writes the header into it at once; the
    // old target stays untouched until finish().
    QCOMPARE(readAll(temp), SylkFormat::header());
    QCOMPARE(readAll(target), QByteArray(5000, 'T'));
    writer.writeNumber(1, 1, 5.0);
    writer.finish();

    QCOMPARE(readAll(target), expectedFile("F;P0;FG0R;SM5;Y1;X1 \r\nC;Y1;X1;K5.00000000000000E+000\r\n"));
    QVERIFY(!QFile::exists(temp));
}

void TestSylk::cellsKeepWriteOrder()
{
    const QString target = path(QStringLiteral("order.xls"));
    SylkWriter writer(target);
    // Cells are written in call order, not sorted by position.
    writer.writeText(2, 2, QStringLiteral("b"));
    writer.writeText(1, 1, QStringLiteral("a"));
    writer.finish();
    // finish() can be called again after success without changing the file.
    writer.finish(); // a second finish changes nothing
    QCOMPARE(readAll(target),
             expectedFile("F;P0;FG0R;SM5;Y2;X2 \r\nC;Y2;X2;K\"b\"\r\n"
                          "F;P0;FG0R;SM5;Y1;X1 \r\nC;Y1;X1;K\"a\"\r\n"));
}

// A sheet of a few megabytes goes out in pieces whose ends fall inside cells
// and inside multi-byte texts; the file holds every cell once, in order.
void TestSylk::longSheetArrivesWhole()
{
    const QString target = path(QStringLiteral("long.xls"));
    QByteArray cells;
    SylkWriter writer(target);
    // 30000 rows with texts repeated row % 7 + 1 times, 1 to 7, while the expected bytes are built
    // beside the calls.
    for (int row = 1; row <= 30000; ++row) {
        const QString text = QStringLiteral("Řádek %1;").arg(row).repeated(row % 7 + 1);
        writer.writeText(row, 2, text);
        writer.writeNumber(row, 3, row);
        // The expected text uses the bytes shown for the accented letters and doubles the
        // semicolon.
        QByteArray value = QByteArrayLiteral("\xd8\xe1" "dek ") + QByteArray::number(row) + ";;";
        cells += "F;P0;FG0R;SM5;Y" + QByteArray::number(row) + ";X2 \r\nC;Y" + QByteArray::number(row) + ";X2;K\""
            + value.repeated(row % 7 + 1) + "\"\r\n";
        cells += "F;P0;FG0R;SM5;Y" + QByteArray::number(row) + ";X3 \r\nC;Y" + QByteArray::number(row) + ";X3;K"
            + SylkFormat::numberText(row) + "\r\n";
    }
    writer.finish();
    // Keeps the sheet large enough to go out in the several pieces described above.
    QVERIFY(cells.size() > 3 * 1024 * 1024);
    QCOMPARE(readAll(target), expectedFile(cells));
}

void TestSylk::destructorFinishes()
{
    const QString target = path(QStringLiteral("scope.xls"));
    {
        SylkWriter writer(target);
        // No finish(): leaving the scope must complete the file and remove the scratch file.
        writer.writeText(1, 1, QStringLiteral("a"));
    }
    QCOMPARE(readAll(target), expectedFile("F;P0;FG0R;SM5;Y1;X1 \r\nC;Y1;X1;K\"a\"\r\n"));
    QVERIFY(!QFile::exists(path(QStringLiteral("scope.$$$"))));
}

void TestSylk::cannotCreateTemporary()
{
    // The folder missing does not exist, so creating the scratch file fails inside the
    // constructor.
    const QString target = path(QStringLiteral("missing/out.xls"));
    // The message names the scratch path, not the target.
    const QString prefix = QStringLiteral("Soubor \"%1\" nelze vytvořit - chyba:\r\n").arg(path(QStringLiteral("missing/out.$$$")));
    try {
        SylkWriter writer(target);
        QFAIL("no error raised");
    } catch (const SylkError &e) {
        QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
        QVERIFY(e.message().size() > prefix.size()); // the cause follows
    }
}

void TestSylk::cannotWriteTarget()
{
    // A folder in the target's place cannot be replaced by a file.
    const QString target = path(QStringLiteral("folder.xls"));
    // mkpath turns the target path into a directory.
    QVERIFY(QDir().mkpath(target));
    SylkWriter writer(target);
    writer.writeText(1, 1, QStringLiteral("a"));
    const QString prefix = QStringLiteral("Soubor \"%1\" nelze uzavřít - chyba:\r\n").arg(target);
    try {
        writer.finish();
        QFAIL("no error raised");
    } catch (const SylkError &e) {
        QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
    }
    // A failed finish() still removes the scratch file and leaves the directory in place.
    QVERIFY(!QFile::exists(path(QStringLiteral("folder.$$$"))));
    QVERIFY(QFileInfo(target).isDir());
}

void TestSylk::failedSaveKeepsOldTarget_data()
{
    QTest::addColumn<SafeFileWriter::Fault>("fault");
    QTest::addColumn<int>("rows");
    // One cell fails at finish(); thousands go out in pieces while they are written.
    const std::pair<const char *, SafeFileWriter::Fault> faults[] = {{"create", SafeFileWriter::Fault::Open},
                                                                      {"write", SafeFileWriter::Fault::Write},
                                                                      {"sync", SafeFileWriter::Fault::Sync},
                                                                      {"rename", SafeFileWriter::Fault::Rename}};
    // Each fault runs once with one cell and once with 20000, giving eight rows.
    for (const auto &[name, fault] : faults) {
        QTest::addRow("%s, one cell", name) << fault << 1;
        QTest::addRow("%s, many pieces", name) << fault << 20000;
    }
}

// A target that cannot be completed raises the close error and keeps the old file;
// a piece that fails on the way stops the export, and nothing written after it
// can complete the file.
void TestSylk::failedSaveKeepsOldTarget()
{
    QFETCH(SafeFileWriter::Fault, fault);
    QFETCH(int, rows);
    const QString target = path(QStringLiteral("old.xls"));
    writeFile(target, "old export");
    SylkWriter writer(target);
    // Injected after the constructor, so only the writes and finish() meet it. The scope guard
    // clears this process-wide setting on every exit, QFAIL included, so later tests run without
    // it.
    SafeFileWriter::setInjectedFault(fault);
    auto reset = qScopeGuard([] { SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None); });
    int failedRow = 0;
    // Stops at the first refused cell and records its row.
    for (int row = 1; row <= rows && failedRow == 0; ++row) {
        try {
            writer.writeText(row, 1, QStringLiteral("new"));
        } catch (const SylkError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Chyba zápisu  textové hodnoty")), qPrintable(e.message()));
            failedRow = row;
        }
    }
    // Only an Open or Write fault hit while many rows go out makes writeText throw; with one row,
    // and for Sync and Rename, the failure first shows at finish().
    const bool failsOnTheWay = rows > 1 && (fault == SafeFileWriter::Fault::Open || fault == SafeFileWriter::Fault::Write);
    QCOMPARE(failedRow != 0, failsOnTheWay);
    if (failsOnTheWay) {
        // Even once the cause is gone, the file would lack the failed piece.
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
        // Clearing the fault and writing on must not let finish() succeed.
        writer.writeText(failedRow + 1, 1, QStringLiteral("after the failure"));
    }
    const QString prefix = QStringLiteral("Soubor \"%1\" nelze uzavřít - chyba:\r\n").arg(target);
    try {
        writer.finish();
        QFAIL("no error raised");
    } catch (const SylkError &e) {
        QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
        QVERIFY(e.message().size() > prefix.size());
    }
    QCOMPARE(readAll(target), QByteArray("old export"));
    // Hidden entries are listed too, so any leftover scratch file would show up.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xls")});
}

void TestSylk::fullDiskKeepsOldTarget()
{
    // A small mounted file system; the test is skipped where it cannot be mounted.
    TinyDisk disk(path(QStringLiteral("tiny")));
    if (!disk.isMounted())
        QSKIP(TinyDisk::kSkipReason);
    const QString target = disk.path(QStringLiteral("old.xls"));
    writeFile(target, QByteArray(9000, 'o'));
    // Leaves 4096 bytes free, fewer than 400 rows of text need, so the export must fail somewhere
    // on the way.
    QVERIFY(disk.fillLeaving(4096));
    try {
        SylkWriter writer(target);
        for (int row = 1; row <= 400; ++row)
            writer.writeText(row, 1, QStringLiteral("a row of text that fills the disk %1").arg(row));
        writer.finish();
        QFAIL("no error raised");
    } catch (const SylkError &e) {
        // Any SylkError with a message is accepted, since the test does not fix at which step the
        // disk runs out.
        QVERIFY2(!e.message().isEmpty(), qPrintable(e.message()));
    }
    QCOMPARE(readAll(target), QByteArray(9000, 'o'));
    // Only the filler and the untouched old target remain: no scratch file.
    QCOMPARE(QDir(disk.path(QString())).entryList(QDir::Files),
             (QStringList{QStringLiteral("filler"), QStringLiteral("old.xls")}));
}

// A FIFO in the target's or the scratch file's place is never opened for writing.
void TestSylk::refusesTargetsThatAreNotRegularFiles()
{
    const QString fifo = path(QStringLiteral("pipe.xls"));
    // Opening a FIFO for writing blocks until a reader appears, so a writer that opened it would
    // hang the test instead of failing.
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    try {
        SylkWriter writer(fifo);
        writer.writeText(1, 1, QStringLiteral("a"));
        writer.finish();
        QFAIL("no error raised");
    } catch (const SylkError &e) {
        // The refusal may come from any of the three calls; only the message is checked.
        QVERIFY2(e.message().contains(QStringLiteral("not a regular file")), qPrintable(e.message()));
    }
    struct stat st {};
    QCOMPARE(::stat(fifo.toLocal8Bit().constData(), &st), 0);
    // The FIFO is left in place as a FIFO and no scratch file is made.
    QVERIFY(S_ISFIFO(st.st_mode));
    QVERIFY(!QFile::exists(path(QStringLiteral("pipe.$$$"))));

    const QString scratch = path(QStringLiteral("other.$$$"));
    // This time the scratch name for other.xls is a FIFO, and the constructor must refuse it.
    QCOMPARE(::mkfifo(scratch.toLocal8Bit().constData(), 0600), 0);
    try {
        SylkWriter writer(path(QStringLiteral("other.xls")));
        QFAIL("no error raised");
    } catch (const SylkError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Soubor \"%1\" nelze vytvořit").arg(scratch)), qPrintable(e.message()));
    }
    // The target is never created.
    QVERIFY(!QFile::exists(path(QStringLiteral("other.xls"))));
}

void TestSylk::temporaryName_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("temporary");
    // Only the last extension is replaced; a name without one gets .$$$ appended.
    QTest::newRow("extension replaced") << QStringLiteral("/d/out.xls") << QStringLiteral("/d/out.$$$");
    QTest::newRow("last extension only") << QStringLiteral("/d/out.tar.xls") << QStringLiteral("/d/out.tar.$$$");
    QTest::newRow("no extension") << QStringLiteral("/d/out") << QStringLiteral("/d/out.$$$");
    // A dot in a folder name is not taken as an extension.
    QTest::newRow("dot in folder only") << QStringLiteral("/d.x/out") << QStringLiteral("/d.x/out.$$$");
    // A target already ending in .$$$ gets a second one, so the scratch name never equals the
    // target.
    QTest::newRow("target named like the scratch file") << QStringLiteral("/d/out.$$$")
                                                        << QStringLiteral("/d/out.$$$.$$$");
}

void TestSylk::temporaryName()
{
    QFETCH(QString, target);
    QFETCH(QString, temporary);
    QCOMPARE(SylkWriter::temporaryNameFor(target), temporary);
}

QTEST_APPLESS_MAIN(TestSylk)
#include "tst_sylk.moc"
