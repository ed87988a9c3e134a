/*
 * Keeps a key-to-bytes state on disk as numbered segment files. Each segment is a magic tag
 * followed by records, and each record holds a kind byte, a big-endian key length, the UTF-8 key,
 * a big-endian value length and the value. Appends encode a batch and write it under the next
 * number. Loading lists the folder by name, which sorts by number, and replays each segment into
 * the state in turn. A rewrite writes the whole state after a clear as one new segment and only
 * then deletes the older ones, so a stop between the two still replays to the same state.
 */
#include "service/queuejournal.h"

#include "model/regularfile.h"
#include "model/safefilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr char kMagic[] = "TVQ1";
constexpr qsizetype kMagicSize = 4;
const QString kSuffix = QStringLiteral(".seg");

// Big-endian, so a segment reads back the same on any host.
void appendNumber(QByteArray &out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&big), sizeof big);
}

bool takeNumber(const QByteArray &in, qsizetype &at, quint32 &value)
{
    // Compared as remaining bytes rather than at plus four, so a position near the end cannot
    // overflow; on false, at is left unchanged.
    if (in.size() - at < qsizetype(sizeof value))
        return false;
    value = qFromBigEndian<quint32>(in.constData() + at);
    at += sizeof value;
    return true;
}

} // namespace

QueueJournal::QueueJournal(const QString &dir)
    : m_dir(dir)
{
}

QString QueueJournal::segmentPath(quint64 number) const
{
    // Zero-padded, so that the names sort as the numbers do.
    return m_dir + QLatin1Char('/') + QStringLiteral("%1").arg(number, 12, 10, QLatin1Char('0')) + kSuffix;
}

QByteArray QueueJournal::encode(const QList<Change> &changes)
{
    // Every segment starts with the tag even when changes is empty, which apply accepts as a
    // segment that changes nothing.
    QByteArray out(kMagic, kMagicSize);
    for (const Change &c : changes) {
        const QByteArray key = c.key.toUtf8();
        out.append(char(c.kind));
        appendNumber(out, quint32(key.size()));
        out.append(key);
        appendNumber(out, quint32(c.bytes.size()));
        out.append(c.bytes);
    }
    return out;
}

bool QueueJournal::apply(const QByteArray &bytes, QHash<QString, QByteArray> &state)
{
    if (!bytes.startsWith(QByteArrayView(kMagic, kMagicSize)))
        return false;
    // Decoded whole before any change is applied: a bad segment changes nothing.
    QList<Change> changes;
    qsizetype at = kMagicSize;
    while (at < bytes.size()) {
        Change c;
        // The kind byte always exists here because the loop runs only while at is short of the
        // end; its value is checked once the whole record is read.
        c.kind = Change::Kind(bytes.at(at++));
        quint32 keySize = 0;
        quint32 size = 0;
        // A length reaching past the end, as in a truncated segment, rejects the whole segment.
        if (!takeNumber(bytes, at, keySize) || bytes.size() - at < qsizetype(keySize))
            return false;
        c.key = QString::fromUtf8(bytes.mid(at, keySize));
        at += keySize;
        if (!takeNumber(bytes, at, size) || bytes.size() - at < qsizetype(size))
            return false;
        c.bytes = bytes.mid(at, size);
        at += size;
        // Any other byte, a zero for example, means the bytes are not a record stream.
        if (c.kind != Change::Kind::Put && c.kind != Change::Kind::Remove && c.kind != Change::Kind::Clear)
            return false;
        changes.append(c);
    }
    for (const Change &c : std::as_const(changes)) {
        if (c.kind == Change::Kind::Put)
            state.insert(c.key, c.bytes);
        else if (c.kind == Change::Kind::Remove)
            state.remove(c.key);
        else
            state.clear();
    }
    return true;
}

std::optional<QString> QueueJournal::load(QHash<QString, QByteArray> &state)
{
    // The state, segment list and byte count are reset first, so a second load replays from
    // scratch rather than on top.
    state.clear();
    m_segments.clear();
    m_bytes = 0;
    if (!QDir().mkpath(m_dir))
        return m_dir + QStringLiteral(": cannot make the folder");
    const QStringList names = QDir(m_dir).entryList({QLatin1Char('*') + kSuffix}, QDir::Files, QDir::Name);
    std::optional<QString> problem;
    for (const QString &name : names) {
        bool ok = false;
        // Files whose name before the suffix is not a number are ignored, and so are never deleted
        // by rewrite or removeAll.
        const quint64 number = name.chopped(kSuffix.size()).toULongLong(&ok);
        if (!ok)
            continue;
        QFile file;
        const QString path = QDir(m_dir).filePath(name);
        std::optional<QString> why = RegularFile::openForReading(file, path);
        QByteArray bytes;
        // An unreadable or malformed segment is still recorded below, so a later rewrite or
        // removeAll deletes it and its number still raises m_next; only the first such reason is
        // returned.
        if (!why) {
            bytes = file.readAll();
            if (!apply(bytes, state))
                why = path + QStringLiteral(": not a segment of the queue; skipped");
        }
        if (why && !problem)
            problem = why;
        m_segments.append(number);
        m_bytes += bytes.size();
        m_next = std::max(m_next, number + 1);
    }
    return problem;
}

std::optional<QString> QueueJournal::write(const QByteArray &bytes)
{
    // The number advances only after a successful write, so a failed write is tried again under
    // the same name.
    const quint64 number = m_next;
    QString why;
    if (!SafeFileWriter::writeFile(segmentPath(number), bytes, &why, 0600))
        return segmentPath(number) + QStringLiteral(": ") + why;
    ++m_next;
    m_segments.append(number);
    m_bytes += bytes.size();
    return std::nullopt;
}

std::optional<QString> QueueJournal::append(const QList<Change> &changes)
{
    // An empty batch writes no segment at all.
    if (changes.isEmpty())
        return std::nullopt;
    return write(encode(changes));
}

std::optional<QString> QueueJournal::rewrite(const QHash<QString, QByteArray> &state)
{
    QList<Change> changes{{Change::Kind::Clear, QString(), QByteArray()}};
    for (auto it = state.constBegin(); it != state.constEnd(); ++it)
        changes.append({Change::Kind::Put, it.key(), it.value()});
    // Copied before write, which appends the new number to m_segments.
    const QList<quint64> older = m_segments;
    // On failure the older segments stay, still replaying to the previous state.
    if (std::optional<QString> why = write(encode(changes)))
        return why;
    // The new segment starts with a clear: the older ones may go in any order now.
    for (const quint64 number : older)
        QFile::remove(segmentPath(number));
    // Leaves just the new segment, whose file size restarts the byte count.
    m_segments.remove(0, older.size());
    m_bytes = QFileInfo(segmentPath(m_segments.constLast())).size();
    return std::nullopt;
}

void QueueJournal::removeAll()
{
    for (const quint64 number : std::as_const(m_segments))
        QFile::remove(segmentPath(number));
    m_segments.clear();
    m_bytes = 0;
}

QList<QueueJournal::Change> QueueJournal::withoutPassingPuts(QList<Change> changes)
{
    using Kind = Change::Kind;
    QHash<QString, qsizetype> lastPut;
    QList<bool> passing(changes.size(), false);
    // Example: Put a, Put a, Remove a, Put b marks the first put through the second and the second
    // through the remove, yielding Remove a, Put b.
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const Change &c = changes.at(i);
        // With a clear anywhere in the batch, the whole batch is returned untouched.
        if (c.kind == Kind::Clear)
            return changes;
        if (c.kind == Kind::Put) {
            // A put that a later one of its key replaces never matters either.
            const auto earlier = lastPut.constFind(c.key);
            if (earlier != lastPut.constEnd())
                passing[*earlier] = true;
            lastPut.insert(c.key, i);
            continue;
        }
        const auto put = lastPut.constFind(c.key);
        // A remove with no put of its key earlier in the batch simply stays.
        if (put == lastPut.constEnd())
            continue;
        passing[*put] = true;
        lastPut.erase(put);
    }
    qsizetype kept = 0;
    // Compacts in place, keeping the survivors in their order.
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (!passing.at(i))
            changes[kept++] = std::move(changes[i]);
    }
    changes.resize(kept);
    return changes;
}
