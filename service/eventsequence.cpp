/*
 * Hands out event numbers from memory and writes the file only to move the mark: moveMark() writes
 * m_next plus kBlock and raises m_mark only after that write succeeded. load() must run before the
 * first next(). reserve() writes early when less than half a block remains, so next() seldom has
 * to write itself.
 */
#include "service/eventsequence.h"

#include "model/regularfile.h"
#include "model/safefilewriter.h"

#include <QFile>

namespace {

// The file holds one decimal number and a line end; anything longer is not ours.
constexpr qint64 kMaxBytes = 64;

} // namespace

EventSequence::EventSequence(const QString &path)
    : m_path(path)
{
}

std::optional<QString> EventSequence::load()
{
    // Only a missing file means a fresh start at 1; a file that exists but cannot be read is
    // reported, not reset.
    if (!QFile::exists(m_path)) {
        m_next = m_mark = 1;
        return std::nullopt;
    }
    QFile file;
    if (const std::optional<QString> why = RegularFile::openForReading(file, m_path))
        return why;
    const QByteArray text = file.read(kMaxBytes).trimmed();
    bool ok = false;
    const quint64 mark = text.toULongLong(&ok);
    // Zero is refused as well as non-numbers: a mark written by moveMark() is m_next plus kBlock,
    // so it is at least 1001.
    if (!ok || mark == 0)
        return m_path + QStringLiteral(": not a sequence number");
    m_next = m_mark = mark;
    return std::nullopt;
}

std::optional<QString> EventSequence::moveMark()
{
    // Example: m_next 1 gives mark 1001, so numbers 1 to 1000 go out before the next write.
    const quint64 mark = m_next + kBlock;
    QString why;
    if (!SafeFileWriter::writeFile(m_path, QByteArray::number(mark) + '\n', &why))
        return m_path + QStringLiteral(": ") + why;
    m_mark = mark;
    return std::nullopt;
}

quint64 EventSequence::next(QString *error)
{
    if (m_next >= m_mark) {
        if (const std::optional<QString> why = moveMark(); why && error)
            *error = *why;
    }
    return m_next++;
}

std::optional<QString> EventSequence::reserve()
{
    // Example with kBlock 1000: mark 1001 and m_next 600 leave 401, under 500, so the mark moves
    // to 1600; m_next 400 leaves 601 and nothing is written.
    if (m_next < m_mark && m_mark - m_next >= kBlock / 2)
        return std::nullopt;
    return moveMark();
}
