// Figures for the application shell: what a user login costs with the stored
// password parameters (a guess costs an attacker as much), and the spreadsheet
// export of the history and the battery list at their largest (99,999 entries).

#include "model/heapreuse.h"
#include "settings/accountsfile.h"
#include "settings/passwordhash.h"
#include "settings/userlogin.h"
#include "sylk/sylkwriter.h"
#include "views/gridexport.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

// Milliseconds of one operation, wall clock and processor time, each the median of its own runs.
struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

// Median wall and processor time of a few runs.
Timing measure(const std::function<void()> &work, int runs = 5)
{
    // Wall and processor times are sorted in separate lists, so the two medians may come from
    // different runs.
    QList<double> walls;
    QList<double> cpus;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        // std::clock counts the process's processor time; the difference is turned into
        // milliseconds through CLOCKS_PER_SEC.
        const std::clock_t cpu = std::clock();
        timer.start();
        work();
        walls.append(double(timer.nsecsElapsed()) / 1e6);
        cpus.append(double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    // The median is the middle element after sorting: index 2 with 5 runs, index 1 with 3 runs.
    // runs must be at least 1.
    return {walls.at(walls.size() / 2), cpus.at(cpus.size() / 2)};
}

// The shape of the history (9 columns) or the battery list (8 columns), its
// texts made once as a list model holds them: a running number, serial,
// date-time (the entry's stored QDateTime under Qt::UserRole), numbers, texts.
class ListModel final : public QAbstractTableModel
{
public:
    // Builds every row up front so that an export timed later only reads ready texts. Five texts
    // are fixed and the rest, up to columns, repeat one text, so 9 columns get four extra and 8
    // get three.
    ListModel(int rows, int columns)
        : m_columns(columns)
    {
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
        m_rows.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            Row row;
            // Row r is r seconds after the start, so the last of 99,999 rows is 99,998 seconds,
            // about 27.8 hours, later.
            row.when = start.addSecs(r);
            // The serial is r modulo 0xFFFFF as five upper-case hex digits after the fixed prefix;
            // for example, r = 255 gives 0A000FF.
            row.texts = {QString::number(r + 1), QStringLiteral("0A%1").arg(r % 0xFFFFF, 5, 16, QLatin1Char('0')).toUpper(),
                         row.when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), QString::number(r % 512),
                         QString::number(r % 512)};
            while (row.texts.size() < columns)
                row.texts.append(QStringLiteral("Byt č. %1").arg(r % 300));
            m_rows.append(row);
        }
    }
    int rowCount(const QModelIndex & = {}) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex & = {}) const override { return m_columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Row &row = m_rows.at(index.row());
        // Only column 2 carries a QDateTime under Qt::UserRole; apart from the display text, every
        // other role and column yields an empty QVariant.
        if (role == Qt::UserRole)
            return index.column() == 2 ? QVariant(row.when) : QVariant();
        return role == Qt::DisplayRole ? QVariant(row.texts.at(index.column())) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Column %1").arg(section)) : QVariant();
    }

private:
    struct Row {
        QDateTime when;
        QStringList texts;
    };
    int m_columns;
    QList<Row> m_rows;
};

} // namespace

int main(int argc, char *argv[])
{
    HeapReuse::keepFreedMemory();
    QCoreApplication app(argc, argv);
    // QTemporaryDir removes the folder, with the account and sheet files written into it, when
    // main returns.
    QTemporaryDir dir;

    std::printf("password field: PBKDF2-HMAC-SHA256, %d iterations, %d-byte salt, %d-byte key\n",
                PasswordHash::kIterations, PasswordHash::kSaltSize, PasswordHash::kKeySize);
    std::printf("%-44s %10s %10s\n", "operation (median of 5)", "wall ms", "cpu ms");
    const auto row = [](const char *name, const Timing &t) { std::printf("%-44s %10.1f %10.1f\n", name, t.wallMs, t.cpuMs); };

    row("hash a new password (account saved)", measure([] { PasswordHash::hash(QStringLiteral("heslo 123")); }));

    // Ten accounts in the file; the one logging in is the last.
    QList<AccountRecord> accounts;
    // Accounts user0 to user9 with passwords pw0 to pw9; only user0 gets true in the third field.
    for (int i = 0; i < 10; ++i)
        accounts.append({QStringLiteral("user%1").arg(i), PasswordHash::hash(QStringLiteral("pw%1").arg(i)), i == 0, {}});
    const QString file = dir.filePath(QStringLiteral("Ucty.dat"));
    AccountsFile::write(file, accounts);
    // found is ANDed through every run of both logins, so one unexpected result anywhere makes
    // main return 1.
    bool found = true;
    // Each run reads and parses the account file again, so the figure covers the file read as well
    // as the password check.
    row("login, right password (file read + check)", measure([&] {
            found = found && UserLogin::findAccount(AccountsFile::read(file).accounts, QStringLiteral("user9"),
                                                    QStringLiteral("pw9")).has_value();
        }));
    // pw8 belongs to user8, so a correct check finds no account for user9.
    row("login, wrong password", measure([&] {
            found = found && !UserLogin::findAccount(AccountsFile::read(file).accounts, QStringLiteral("user9"),
                                                     QStringLiteral("pw8")).has_value();
        }));

    const QString xls = dir.filePath(QStringLiteral("list.xls"));
    // Both models are built before timing starts, so their construction is not in the export
    // figures.
    const ListModel history(99999, 9);
    const ListModel battery(99999, 8);
    // Three runs each; every run opens a new writer on the same path, and finish() is part of each
    // timed run.
    row("export history, 99,999 entries x 9 columns", measure([&] {
            SylkWriter writer(xls);
            GridExport::writeModel(writer, history, 2, 4);
            writer.finish();
        }, 3));
    row("export battery list, 99,999 entries x 8", measure([&] {
            SylkWriter writer(xls);
            GridExport::writeModel(writer, battery, 2, 3);
            writer.finish();
        }, 3));
    // The size is that of the last file written, the battery list.
    std::printf("sheet size: %lld bytes\n", static_cast<long long>(QFileInfo(xls).size()));
    return found ? 0 : 1;
}
