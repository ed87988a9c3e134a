#pragma once

#include "model/documentstate.h"
#include "model/receivermemory.h"
#include "model/userrecord.h"

#include <QList>
#include <QObject>
#include <QString>

#include <algorithm>

// The undo history of the record list: every step that Add, Edit, Delete, Cut,
// Paste or a download made, kept as the before and after state of the positions it
// changed, so that the list can be moved back and forth between the states.
// The document flags follow the list: it counts as saved in the state that was
// saved last and as unchanged against the receiver in the state that the
// receiver holds. The history never reaches across a list that was replaced as
// a whole (a file opened, a new one, a login that brings another list).
class RecordHistory final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordHistory)

public:
    enum class Kind { Add, Edit, Delete, Cut, Paste, Download };

    RecordHistory(DocumentState &state, ReceiverMemory &memory, RecordList &records, QObject *parent = nullptr);

    // One command as one step: the list when the scope opens against the list
    // when it closes. Nested scopes make one step of the outer one's kind. A
    // null history records nothing.
    class Scope
    {
    public:
        Scope(RecordHistory *history, Kind kind);
        ~Scope();
        Q_DISABLE_COPY_MOVE(Scope)

    private:
        RecordHistory *m_history;
    };

    void begin(Kind kind);
    void end();

    // The list was replaced as a whole: the history starts again from it.
    void clear();
    // Takes in what changed outside the steps: a list of another type or size
    // clears the history; a compaction by a save or an upload (or a cancelled
    // Add, which moves the end of the used list) becomes part of the current
    // state; the saved and unchanged flags mark the current state.
    void sync();

    bool undo();
    bool redo();
    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < m_steps.size(); }
    // Steps done (the undo side), and all steps kept.
    int index() const { return int(m_index); }
    int count() const { return int(m_steps.size()); }
    Kind kindAt(int step) const { return m_steps.at(step).kind; }
    // The step at which the list was saved, or -1 when no kept state was.
    int savedIndex() const { return m_savedIndex; }
    // Positions of the records that the last undo or redo changed, shown or not.
    QList<int> lastPositions() const { return m_lastPositions; }

    // The oldest steps go beyond this many.
    void setLimit(int steps) { m_limit = std::max(1, steps); }
    int limit() const { return m_limit; }

Q_SIGNALS:
    void stepRecorded(RecordHistory::Kind kind);
    void cleared();

private:
    // What a step changes beside the records.
    struct Extras {
        int usedCount = 0;
        QString memoryImage;
        bool downloaded = false;
        friend bool operator==(const Extras &, const Extras &) = default;
    };
    struct Change {
        int position = 0;
        UserRecord before;
        UserRecord after;
    };
    struct Step {
        Kind kind = Kind::Edit;
        QList<Change> changes;
        Extras before;
        Extras after;
    };

    Extras liveExtras() const;
    void setLiveExtras(const Extras &extras);
    bool sameShape() const;
    bool liveIsCurrent() const;
    void takeCurrent();
    void rebase();
    void markFlags();
    void applyFlags();
    void move(const Step &step, bool forward);
    void dropOldest();

    static QList<Change> diff(const RecordList &from, const RecordList &to);
    static void apply(const Step &step, RecordList &list, bool forward);

    DocumentState &m_state;
    ReceiverMemory &m_memory;
    RecordList &m_records;
    QList<Step> m_steps;
    qsizetype m_index = 0;
    int m_savedIndex = 0;
    int m_unchangedIndex = -1;
    int m_limit = 100;
    int m_depth = 0;
    bool m_clearedInScope = false;
    Kind m_scopeKind = Kind::Edit;
    // The list and type of the state at m_index.
    RecordList m_current;
    Extras m_currentExtras;
    QString m_typeId;
    int m_recordLength = 0;
    QList<int> m_lastPositions;
};
