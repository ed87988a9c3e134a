#pragma once

#include "link/traceformat.h"
#include "link/tracefile.h"
#include "link/tracemasker.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>

class QThread;

// What went over a receiver or logger link, for support: every byte, grouped
// into bursts (bytes in one direction without a pause), one line per burst
// (see TraceFormat), with the receiver password masked. The lines are kept in
// memory, the newest few megabytes of them, and, while a file is given, also
// appended to it by a thread of its own, so that recording costs a link no
// more than a copy. A file that fails (a full disk) stops with a message and
// the link goes on.
//
// record() and note() may be called from any thread.
class LinkTrace final
{
public:
    using Direction = TraceFormat::Direction;
    // Which end of the receiver link this program is: the computer, or the
    // simulated receiver, whose requests arrive and whose replies leave.
    enum class Side { Host, Device };

    // Bytes in one direction closer together than this are one burst.
    static constexpr int kBurstGapMs = 30;
    // A longer burst goes on in the next line.
    static constexpr int kLineBytes = 128;
    static constexpr qsizetype kMemoryBytes = 8 * 1024 * 1024;

    explicit LinkTrace(const QString &program, Side side = Side::Host, qsizetype memoryBytes = kMemoryBytes);
    ~LinkTrace();
    Q_DISABLE_COPY_MOVE(LinkTrace)

    void record(Direction direction, QByteArrayView bytes);
    // A line about the link itself (opened, closed, lost).
    void note(const QString &text);

    // Appends the trace so far and everything after it to path; false with the reason.
    bool startFile(const QString &path, QString *error = nullptr);
    // Writes what is pending and closes the file.
    void stopFile();
    bool isFileActive() const;
    QString filePath() const;
    // Called once, on the file's thread, with the file and the reason when a
    // write failed and the file stopped.
    void setStopHandler(std::function<void(const QString &path, const QString &reason)> handler);

    // The trace so far as the text of a trace file.
    QByteArray text() const;
    // text() through the safe writer.
    bool save(const QString &path, QString *error = nullptr) const;

    // Replaces the clock (ms since the trace began); for tests.
    void setClock(std::function<qint64()> msNow);

    // The trace of this program, which every link records into; null for none.
    static void install(LinkTrace *trace);
    static LinkTrace *active();

private:
    // A burst or a note, kept raw: a burst is turned into text only when the
    // trace is read or written, never on the link's thread.
    struct Line {
        qint64 ms = 0;
        Direction direction = Direction::Out;
        QByteArray bytes;
        QByteArray mask; // empty while nothing in it is masked
        QByteArray note; // the whole text line of a note; empty for a burst
    };
    using Lines = std::deque<Line>;

    static QByteArray format(const Line &line);
    static QByteArray format(const Lines &lines);
    static qsizetype textSize(const Line &line);

    qint64 nowLocked() const;
    void appendToBurstLocked(Direction direction, QByteArrayView bytes, QByteArrayView mask, qint64 now);
    void closeBurstLocked();
    void wakeWriterLocked();
    void addLineLocked(Line line);
    // The heading and the lines so far, burst in progress included on request.
    Lines snapshotLocked(bool withBurst) const;
    QByteArray headingLocked() const;
    void writerLoop();
    void fileFailedLocked(QMutexLocker<QMutex> &lock, const QString &reason);

    const QString m_program;
    const Side m_side;
    const qsizetype m_memoryBytes;
    const QDateTime m_started;
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    TraceMasker m_masker;
    QByteArray m_maskScratch;
    Line m_burst;
    bool m_burstOpen = false;
    qint64 m_burstLastMs = 0;
    Lines m_lines;
    qsizetype m_memoryUsed = 0;
    qint64 m_droppedLines = 0;

    // The file, written by the writer thread.
    TraceFile m_file;
    QString m_filePath;
    bool m_fileActive = false;
    bool m_quit = false;
    bool m_writerIdle = false; // waits for work, not for a burst's pause
    Lines m_fileQueue;
    std::function<void(const QString &, const QString &)> m_stopHandler;
    std::unique_ptr<QThread> m_writer;
};
