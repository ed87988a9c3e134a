// Application user accounts: the 304-byte records of the accounts file, the
// password field, the login rules and the edits of the accounts page.
#include "model/cp1250.h"
#include "model/safefilewriter.h"
#include "settings/accountlist.h"
#include "settings/accountsfile.h"
#include "settings/passwordhash.h"
#include "settings/userlogin.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

namespace {

// A cheap hash for the list edits; the real cost is measured by the benchmark.
QString quickHash(const QString &password)
{
    // Ten iterations with a fixed sixteen-byte salt keep each hash fast. The list tests hash on
    // every Add and save, so the default cost, measured only by the benchmark, would slow them
    // down.
    return PasswordHash::hash(password, QByteArrayLiteral("0123456789abcdef"), 10);
}

AccountRecord account(const QString &name, const QString &password, bool administrator = false,
                      const QString &profile = {})
{
    // Brace-initialises the record in field order: name, password, administrator flag, profile
    // name.
    return {name, password, administrator, profile};
}

ConnectionProfile profile(const QString &name, bool goDownload = false)
{
    ConnectionProfile p;
    p.name = name;
    p.goDownload = goDownload;
    return p;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAccounts final : public QObject
{
    Q_OBJECT

private:
    // Every test uses Ucty.dat in this one folder. cleanup() runs after each test and each data
    // row. It clears the injected write fault and removes the file, so no test sees what another
    // left behind.
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("Ucty.dat")); }

private Q_SLOTS:
    void cleanup()
    {
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::None);
        QFile::remove(path());
    }

    void recordLayout()
    {
        // The layout traced by the checks below, 304 bytes in all: the name fills bytes 0 to 100
        // and the password 101 to 201. Byte 202 holds the rights, and the profile fills bytes 203
        // to 303. "Jiří" takes 4 bytes followed by 97 zeros. "heslo" and its zero fill bytes 101
        // to 106. "Sklad" fills bytes 203 to 207, and 96 zeros follow.
        const QByteArray bytes = account(QStringLiteral("Jiří"), QStringLiteral("heslo"), true, QStringLiteral("Sklad")).encode();
        QCOMPARE(bytes.size(), 304);
        QCOMPARE(bytes.mid(0, 4), Cp1250::encode(QStringLiteral("Jiří")));
        QCOMPARE(bytes.mid(4, 97), QByteArray(97, '\0'));
        QCOMPARE(bytes.mid(101, 6), QByteArray("heslo\0", 6));
        QCOMPARE(bytes.at(202), char(1));
        QCOMPARE(bytes.mid(203, 5), QByteArray("Sklad"));
        QCOMPARE(bytes.mid(208), QByteArray(96, '\0'));
        QCOMPARE(AccountRecord::decode(bytes),
                 account(QStringLiteral("Jiří"), QStringLiteral("heslo"), true, QStringLiteral("Sklad")));

        // Any non-zero rights byte is an administrator; a text ends at its first zero byte.
        QByteArray foreign = bytes;
        // The value 0x7f must still read as an administrator. The zero put at byte 2 cuts the name
        // to its first two bytes.
        foreign[202] = char(0x7f);
        foreign[2] = '\0';
        const AccountRecord read = AccountRecord::decode(foreign);
        QVERIFY(read.administrator);
        QCOMPARE(read.name, QStringLiteral("Ji"));
    }

    void textsAreCutTo100Characters()
    {
        const QString name = QString(120, QLatin1Char('n'));
        // The 120-character name is stored as 100 bytes with a zero at byte 100. The 130-character
        // profile keeps 100 bytes from byte 203, with its zero at byte 303.
        const QByteArray bytes = account(name, QString(), false, QString(130, QLatin1Char('p'))).encode();
        QCOMPARE(bytes.size(), 304);
        QCOMPARE(bytes.mid(0, 101), QByteArray(100, 'n') + '\0');
        QCOMPARE(bytes.mid(203), QByteArray(100, 'p') + '\0');
        QCOMPARE(AccountRecord::decode(bytes).name, name.left(100));

        // A field filled to its last byte by another program is read as 100 characters, never beyond.
        QByteArray full(304, 'x');
        // With only the rights byte zero, the name field has no terminating zero. Reading must
        // stop after bytes 0 to 99 and not run on into the password bytes.
        full[202] = 0;
        QCOMPARE(AccountRecord::decode(full).name.size(), 100);
    }

    void fileRoundTripAndPermissions()
    {
        const QList<AccountRecord> accounts = {account(QStringLiteral("a"), QStringLiteral("1"), true),
                                               account(QStringLiteral("b"), QStringLiteral("2"))};
        // Two records make 2 × 304 = 608 bytes with nothing else in the file. The permissions must
        // be exactly owner read and write, nothing for group or others.
        QVERIFY(AccountsFile::write(path(), accounts));
        QCOMPARE(QFileInfo(path()).size(), 608);
        QCOMPARE(QFile::permissions(path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ReadUser | QFileDevice::WriteUser);
        const AccountsFile::ReadResult read = AccountsFile::read(path());
        QVERIFY(read.exists);
        QVERIFY(!read.damaged);
        QCOMPARE(read.accounts, accounts);

        // A file that is not there is neither present nor damaged, and it yields no accounts.
        const AccountsFile::ReadResult missing = AccountsFile::read(m_dir.filePath(QStringLiteral("none.dat")));
        QVERIFY(!missing.exists);
        QVERIFY(!missing.damaged);
        QVERIFY(missing.accounts.isEmpty());
    }

    void truncatedFileKeepsWholeRecords()
    {
        // Two whole records plus 120 bytes of a third make 728 bytes. The reader keeps the two
        // whole records and marks the file damaged.
        QByteArray bytes = account(QStringLiteral("a"), QStringLiteral("1")).encode()
            + account(QStringLiteral("b"), QStringLiteral("2")).encode();
        bytes += bytes.left(120);
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const AccountsFile::ReadResult read = AccountsFile::read(path());
        QVERIFY(read.damaged);
        QCOMPARE(read.accounts.size(), 2);
        QCOMPARE(read.accounts.at(1).name, QStringLiteral("b"));
    }

    // Only a missing file means "no accounts"; anything else in its place that cannot
    // be read whole is damaged, keeps the records read whole before the fault and says why.
    void whatStandsInTheFilesPlace_data()
    {
        // Each row gives the kind of thing put at the path, then the expected exists, damaged and
        // account count. An empty file is not damaged, because zero bytes is a whole number of
        // records. "cut" is 304 + 10 bytes and so keeps one record.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<int>("accounts");
        QTest::newRow("missing") << "missing" << false << false << 0;
        QTest::newRow("empty file") << "empty" << true << false << 0;
        QTest::newRow("shorter than one record") << "short" << true << true << 0;
        QTest::newRow("record and a part") << "cut" << true << true << 1;
        QTest::newRow("folder") << "folder" << true << true << 0;
        QTest::newRow("FIFO") << "fifo" << true << true << 0;
        QTest::newRow("link to nowhere") << "dangling" << true << true << 0;
        QTest::newRow("unreadable for this user") << "unreadable" << true << true << 0;
    }
    void whatStandsInTheFilesPlace()
    {
        QFETCH(QString, kind);
        QFETCH(bool, exists);
        QFETCH(bool, damaged);
        QFETCH(int, accounts);
        const QByteArray record = account(QStringLiteral("a"), QStringLiteral("1")).encode();
        const auto write = [this](const QByteArray &bytes) {
            QFile file(path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // The guard also runs when a check fails. It clears the injected open error so the next
        // row reads normally, and removes the folder made by the "folder" row. For the other kinds
        // the rmdir finds no folder, and cleanup() removes the file.
        auto cleanUp = qScopeGuard([this] {
            AccountsFile::setInjectedOpenError(0);
            QDir(m_dir.path()).rmdir(QStringLiteral("Ucty.dat"));
        });
        if (kind == QLatin1String("empty"))
            write({});
        else if (kind == QLatin1String("short"))
            write(record.left(120));
        else if (kind == QLatin1String("cut"))
            write(record + record.left(10));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Ucty.dat")));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        else if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone.dat")), path()));
        else if (kind == QLatin1String("unreadable")) {
            // The file itself holds one readable record. The injected EACCES makes the reader's
            // open fail as a denied permission would, whatever user the tests run as.
            write(record);
            AccountsFile::setInjectedOpenError(EACCES);
        }

        const AccountsFile::ReadResult read = AccountsFile::read(path());
        QCOMPARE(read.exists, exists);
        QCOMPARE(read.damaged, damaged);
        QCOMPARE(read.accounts.size(), accounts);
        // The reason names the file.
        QCOMPARE(read.reason.contains(path()), damaged);
    }

    void failedWriteKeepsOldFile()
    {
        // The first write must succeed. With the injected write fault, the second must return
        // false and fill the error text. It must also leave the file byte for byte as the first
        // write left it.
        QVERIFY(AccountsFile::write(path(), {account(QStringLiteral("old"), QStringLiteral("1"))}));
        const QByteArray before = contents(path());
        SafeFileWriter::setInjectedFault(SafeFileWriter::Fault::Write);
        QString error;
        QVERIFY(!AccountsFile::write(path(), {account(QStringLiteral("new"), QStringLiteral("2"))}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(path()), before);
    }

    void hashedForm()
    {
        const QString field = PasswordHash::hash(QStringLiteral("tajné heslo"));
        // The default field is "$pbkdf2-sha256$", then the iteration count 100000, then further
        // "$"-separated parts. The whole field must fit the 100-character password field of a
        // record.
        QVERIFY(field.startsWith(QStringLiteral("$pbkdf2-sha256$100000$")));
        QVERIFY(field.size() <= 100);
        QVERIFY(PasswordHash::isHashed(field));
        QVERIFY(PasswordHash::matches(QStringLiteral("tajné heslo"), field));
        QVERIFY(!PasswordHash::matches(QStringLiteral("Tajné heslo"), field));
        QVERIFY(!PasswordHash::matches(QString(), field));
        // The field survives the record; a second hash of the same password has its own salt.
        QCOMPARE(AccountRecord::decode(account(QStringLiteral("a"), field).encode()).password, field);
        QVERIFY(PasswordHash::hash(QStringLiteral("tajné heslo")) != field);
        QVERIFY(PasswordHash::hash(QStringLiteral("x")).size() <= 100);
    }

    void knownKey()
    {
        // PBKDF2-HMAC-SHA256 test vector (RFC 7914, section 11): P="passwd", S="salt", c=1.
        const QString field = PasswordHash::hash(QStringLiteral("passwd"), QByteArrayLiteral("salt"), 1);
        // The field starts with "$", so section 0 is empty, 1 is the scheme, 2 the count, 3 the
        // salt and 4 the Base64 key.
        const QString key = field.section(QLatin1Char('$'), 4, 4);
        QCOMPARE(QByteArray::fromBase64(key.toLatin1()).toHex(),
                 QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
    }

    void storedFieldsMatch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        // The rows cover hashed fields and the plain fields of older files. Typing a stored hash
        // must not match it. Plain fields match only exactly, case included. A typed character
        // that code page 1250 lacks must not match a stored "?".
        const QString hashed = quickHash(QStringLiteral("abc"));
        QTest::newRow("hashed, right") << hashed << "abc" << true;
        QTest::newRow("hashed, wrong") << hashed << "abd" << false;
        QTest::newRow("hashed field typed as password") << hashed << hashed << false;
        QTest::newRow("plain, right") << "Heslo" << "Heslo" << true;
        QTest::newRow("plain, case differs") << "Heslo" << "heslo" << false;
        QTest::newRow("plain, Czech letters") << QStringLiteral("žluťoučký") << QStringLiteral("žluťoučký") << true;
        QTest::newRow("plain, character code page 1250 lacks") << "?" << QStringLiteral("✓") << false;
        QTest::newRow("plain, empty") << "" << "" << true;
        QTest::newRow("plain, longer typed") << "abc" << "abcd" << false;
        QTest::newRow("malformed hashed field") << "$pbkdf2-sha256$x$y$z" << "$pbkdf2-sha256$x$y$z" << false;
        // A count of 999999999 must give no match. Our own count is 100000, so 1000000 is the last
        // count still accepted and 1000001 is refused.
        QTest::newRow("too many iterations")
            << PasswordHash::prefix() + QStringLiteral("999999999$c2FsdA==$") + QString(44, QLatin1Char('A'))
            << "abc" << false;
        // Keys of "abc" with the salt "salt": a stored count up to ten times our own is
        // still worked through, one beyond is refused even with the right key.
        QTest::newRow("ten times our iterations")
            << PasswordHash::prefix() + QStringLiteral("1000000$c2FsdA==$KIR8dTEY2Efa6F+cpSgu5INGTRzZD/4ZaVjxzDxlJlI=")
            << "abc" << true;
        QTest::newRow("beyond ten times our iterations")
            << PasswordHash::prefix() + QStringLiteral("1000001$c2FsdA==$V8Um5wl1XvZuQTr/sMmfF5EdACSIGc5V3QpkCOszzUk=")
            << "abc" << false;
    }
    void storedFieldsMatch()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QCOMPARE(PasswordHash::matches(typed, field), matches);
    }

    void firstMatchingAccountWins()
    {
        // The name comparison keeps case, so "petr" finds no "Petr". The first account whose name
        // and password both match wins: password "2" finds index 1 before the plain "2" at index
        // 2. A wrong password or an empty list gives nothing.
        const QList<AccountRecord> accounts = {
            account(QStringLiteral("jana"), quickHash(QStringLiteral("1")), false),
            account(QStringLiteral("jana"), quickHash(QStringLiteral("2")), true),
            account(QStringLiteral("jana"), QStringLiteral("2"), false),
            account(QStringLiteral("Petr"), QStringLiteral("3"), true),
            account(QString(100, QLatin1Char('d')), QStringLiteral("4"), true),
        };
        QCOMPARE(UserLogin::findAccount(accounts, QStringLiteral("jana"), QStringLiteral("1")), 0);
        QCOMPARE(UserLogin::findAccount(accounts, QStringLiteral("jana"), QStringLiteral("2")), 1);
        QCOMPARE(UserLogin::findAccount(accounts, QStringLiteral("petr"), QStringLiteral("3")), std::nullopt);
        QCOMPARE(UserLogin::findAccount(accounts, QStringLiteral("Petr"), QStringLiteral("4")), std::nullopt);
        // The name typed in full finds the account kept under its first 100 characters.
        QCOMPARE(UserLogin::findAccount(accounts, QString(120, QLatin1Char('d')), QStringLiteral("4")), 4);
        QCOMPARE(UserLogin::findAccount({}, QStringLiteral("jana"), QStringLiteral("1")), std::nullopt);
    }

    void profileOfTheAccount()
    {
        const QList<ConnectionProfile> profiles = {profile(QStringLiteral("Default")), profile(QStringLiteral("Sklad")),
                                                   profile(QStringLiteral("Dílna")), profile(QStringLiteral("Sklad"))};
        // Of the two profiles named "Sklad", the later one, index 3, is chosen. An unknown or
        // empty name falls back to index 0.
        QCOMPARE(UserLogin::chooseProfile(profiles, QStringLiteral("Sklad")), 3);
        QCOMPARE(UserLogin::chooseProfile(profiles, QStringLiteral("Dílna")), 2);
        QCOMPARE(UserLogin::chooseProfile(profiles, QStringLiteral("Gone")), 0);
        // "Default" names the current link, not a saved profile.
        QCOMPARE(UserLogin::chooseProfile(profiles, QStringLiteral("Default")), 0);
        QCOMPARE(UserLogin::chooseProfile(profiles, QString()), 0);
    }

    void refusedStart_data()
    {
        QTest::addColumn<bool>("goDownload");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("refused");
        // Only a user, not an administrator, whose profile starts a download and whose login
        // failed is refused the start. Every other row gives false.
        QTest::newRow("user, start failed") << true << false << false << true;
        QTest::newRow("user, start worked") << true << false << true << false;
        QTest::newRow("administrator, start failed") << true << true << false << false;
        QTest::newRow("user, nothing to start") << false << false << false << false;
    }
    void refusedStart()
    {
        QFETCH(bool, goDownload);
        QFETCH(bool, administrator);
        QFETCH(bool, loggedIn);
        QFETCH(bool, refused);
        QCOMPARE(UserLogin::refusesStart(profile(QStringLiteral("p"), goDownload), administrator, loggedIn), refused);
    }

    void accountPageEdits()
    {
        const QList<ConnectionProfile> profiles = {profile(QStringLiteral("Default")), profile(QStringLiteral("Sklad"))};
        const QStringList texts = [] {
            // The page texts are looked up by entry number. Entries 187 and 188 are the rights
            // words shown in rows, and every other entry of the 310 is empty.
            QStringList t(310);
            t[187] = QStringLiteral("Administrator");
            t[188] = QStringLiteral("User");
            return t;
        }();
        AccountList list({}, quickHash);
        // A list with no accounts still shows one row, with three empty texts.
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.rowTexts(0, texts, profiles), QStringList({QString(), QString(), QString()}));

        // Checks: name first, then rights; a failed Add leaves nothing behind.
        AccountList::Result result = list.add({QString(), QStringLiteral("x"), true, {}}, 0);
        // A problem's entry points into the texts: 128 for an empty name, then 129 for rights that
        // were not chosen. The name is checked first, so the first Add reports 128 although its
        // rights are set.
        QCOMPARE(result.problem->entry, 128);
        result = list.add({QStringLiteral("jana"), QStringLiteral("x"), std::nullopt, {}}, 0);
        QCOMPARE(result.problem->entry, 129);
        QVERIFY(list.accounts().isEmpty());

        // The 120-character name is kept as its first 100. A row's texts are its number from 1,
        // the name, and the rights word. For the user row the rights word is followed by " - " and
        // the profile.
        result = list.add({QString(120, QLatin1Char('j')), QStringLiteral("x"), false, QStringLiteral("Sklad")}, 0);
        QVERIFY(!result.problem);
        QCOMPARE(result.row, 0);
        result = list.add({QStringLiteral("petr"), QStringLiteral("y"), true, QStringLiteral("Gone")}, 0);
        QCOMPARE(result.row, 1);
        QCOMPARE(list.rowTexts(0, texts, profiles),
                 QStringList({QStringLiteral("1"), QString(100, QLatin1Char('j')), QStringLiteral("User - Sklad")}));
        QCOMPARE(list.rowTexts(1, texts, profiles),
                 QStringList({QStringLiteral("2"), QStringLiteral("petr"), QStringLiteral("Administrator")}));
        // The stored password is the hash of "x", not the typed text. fieldsOf returns an empty
        // password, so a stored field is never shown back.
        QVERIFY(PasswordHash::matches(QStringLiteral("x"), list.accounts().at(0).password));
        // A profile that is no longer saved is not offered when the row is selected.
        QCOMPARE(list.fieldsOf(1, profiles).profileName, QString());
        QCOMPARE(list.fieldsOf(0, profiles).password, QString());

        // Add with a name that exists saves into the selected row; an empty password keeps the stored one.
        const QString petrField = list.accounts().at(1).password;
        // The existing name "petr" with row 1 selected overwrites that row instead of adding one.
        // The count stays 2, the rights become user, and the empty password keeps the stored
        // field.
        result = list.add({QStringLiteral("petr"), QString(), false, {}}, 1);
        QCOMPARE(list.accounts().size(), 2);
        QCOMPARE(list.accounts().at(1).password, petrField);
        QVERIFY(!list.accounts().at(1).administrator);

        list.remove(0);
        QCOMPARE(list.accounts().size(), 1);
        QCOMPARE(list.accounts().at(0).name, QStringLiteral("petr"));
        // Removing row 5 of a one-row list changes nothing.
        list.remove(5);
        QCOMPARE(list.accounts().size(), 1);
    }

    void plainPasswordIsUpgradedWhenSaved()
    {
        AccountList list({account(QStringLiteral("old"), QStringLiteral("Heslo1"), true),
                          account(QStringLiteral("other"), QStringLiteral("Heslo2"))},
                         quickHash);
        // Saving row 0 with no new password still turns its plain password into a hash with the
        // list's hash function. The other row keeps its plain text.
        const AccountList::Result result = list.save({QStringLiteral("old"), QString(), true, {}}, 0);
        QVERIFY(!result.problem);
        const QString field = list.accounts().at(0).password;
        QVERIFY(PasswordHash::isHashed(field));
        QVERIFY(PasswordHash::matches(QStringLiteral("Heslo1"), field));
        QCOMPARE(list.accounts().at(1).password, QStringLiteral("Heslo2"));

        // hashPlainPasswords hashes the remaining plain fields and returns true. A field that is
        // already hashed is left unchanged. A second call finds nothing plain and returns false.
        QVERIFY(list.hashPlainPasswords());
        QVERIFY(PasswordHash::matches(QStringLiteral("Heslo2"), list.accounts().at(1).password));
        QCOMPARE(list.accounts().at(0).password, field);
        QVERIFY(!list.hashPlainPasswords());
    }
};

// Runs without an application object, since the tests only use files and plain classes.
QTEST_APPLESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
