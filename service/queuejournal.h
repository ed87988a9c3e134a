#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The queue's changes as a journal of numbered segment files in one folder:
// each segment holds the puts and removes of one flush, written whole through
// the one file writer, and the folder's state is every segment replayed in
// order. Many changes cost one sync, and a segment that starts with a clear
// makes the ones before it obsolete.
class QueueJournal final
{
public:
    struct Change {
        enum class Kind : char { Put = 'P', Remove = 'R', Clear = 'C' };
        Kind kind = Kind::Put;
        QString key;
        QByteArray bytes; // for Put
    };

    explicit QueueJournal(const QString &dir);

    // Replays the folder's segments; the reason names the file that could not be read.
    std::optional<QString> load(QHash<QString, QByteArray> &state);
    // Writes the changes as the next segment (synced); the reason names the file.
    std::optional<QString> append(const QList<Change> &changes);
    // Writes state as a segment of its own and removes every older one.
    std::optional<QString> rewrite(const QHash<QString, QByteArray> &state);
    // Removes every segment; a stop half way may bring back messages already sent (sent again, same numbers).
    void removeAll();

    int segmentCount() const { return int(m_segments.size()); }
    // Bytes in the segments written or read since the last rewrite.
    qint64 size() const { return m_bytes; }

    static QByteArray encode(const QList<Change> &changes);
    // The changes without the puts that a later put or remove of their key among them
    // makes void: those never need the disk. The removes stay (an older copy may be on disk), and changes
    // that hold a clear stay as they are.
    static QList<Change> withoutPassingPuts(QList<Change> changes);
    // False when bytes are not a segment.
    static bool apply(const QByteArray &bytes, QHash<QString, QByteArray> &state);

private:
    QString segmentPath(quint64 number) const;
    std::optional<QString> write(const QByteArray &bytes);

    QString m_dir;
    QList<quint64> m_segments; // on disk, oldest first
    quint64 m_next = 1;
    qint64 m_bytes = 0;
};
