/*
 * Keeps undo steps for the record list as the before and after records of each changed position,
 * plus the extras (used count, memory image, downloaded flag) around them. m_current and
 * m_currentExtras hold the state at m_index, and every change is measured against them. A command
 * runs between begin and end: the outermost begin syncs, and the outermost end diffs m_current
 * against the live list into a step. sync folds changes made outside steps into the neighbouring
 * steps, or clears everything when the type, record length or list size changed. undo and redo
 * apply a step, take the result as current and restore the saved and unchanged flags from their
 * indices.
 */
#include "model/recordhistory.h"

#include <algorithm>

namespace {

// The work marker of the file view is no part of a record's content.
bool sameRecord(const UserRecord &a, const UserRecord &b)
{
    // Equal marks need no copy, so the common case compares in place.
    if (a.listMark == b.listMark)
        return a == b;
    UserRecord left = a;
    left.listMark = b.listMark;
    return left == b;
}

} // namespace

RecordHistory::Scope::Scope(RecordHistory *history, Kind kind)
    : m_history(history)
{
    if (m_history)
        m_history->begin(kind);
}

RecordHistory::Scope::~Scope()
{
    if (m_history)
        m_history->end();
}

RecordHistory::RecordHistory(DocumentState &state, ReceiverMemory &memory, RecordList &records, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_memory(memory)
    , m_records(records)
{
    takeCurrent();
}

RecordHistory::Extras RecordHistory::liveExtras() const
{
    return {m_memory.receiverType.usedCount, m_memory.memoryImage, m_state.downloaded};
}

void RecordHistory::setLiveExtras(const Extras &extras)
{
    m_memory.receiverType.usedCount = extras.usedCount;
    m_memory.memoryImage = extras.memoryImage;
    m_state.downloaded = extras.downloaded;
}

bool RecordHistory::sameShape() const
{
    return m_memory.receiverType.typeId == m_typeId && m_memory.receiverType.recordLength() == m_recordLength
        && m_records.size() == m_current.size();
}

bool RecordHistory::liveIsCurrent() const
{
    if (!(liveExtras() == m_currentExtras))
        return false;
    // A list that has not been written to since still shares its data.
    if (m_records.constData() == m_current.constData())
        return true;
    // Callers check sameShape first, so both lists have the same size here.
    for (qsizetype k = 0; k < m_records.size(); ++k) {
        if (!sameRecord(m_records.at(k), m_current.at(k)))
            return false;
    }
    return true;
}

void RecordHistory::takeCurrent()
{
    m_current = m_records;
    m_currentExtras = liveExtras();
    m_typeId = m_memory.receiverType.typeId;
    m_recordLength = m_memory.receiverType.recordLength();
}

QList<RecordHistory::Change> RecordHistory::diff(const RecordList &from, const RecordList &to)
{
    QList<Change> changes;
    // Only the shorter length is compared; positions past it give no change.
    for (qsizetype k = 0; k < from.size() && k < to.size(); ++k) {
        if (!sameRecord(from.at(k), to.at(k)))
            changes.append({int(k), from.at(k), to.at(k)});
    }
    return changes;
}

void RecordHistory::apply(const Step &step, RecordList &list, bool forward)
{
    // Positions index the list directly, so the list must be as long as the one the step was
    // diffed on.
    for (const Change &change : step.changes)
        list[change.position] = forward ? change.after : change.before;
}

void RecordHistory::clear()
{
    m_steps.clear();
    m_index = 0;
    takeCurrent();
    // 0 marks the starting state as saved; -1 means no kept state is.
    m_savedIndex = m_state.fileSaved ? 0 : -1;
    m_unchangedIndex = m_state.memoryChanged ? -1 : 0;
    m_lastPositions.clear();
    if (m_depth > 0)
        m_clearedInScope = true;
    Q_EMIT cleared();
}

void RecordHistory::markFlags()
{
    // After three steps with the file saved, m_savedIndex becomes 3; an undo to index 2 then makes
    // applyFlags report the file as unsaved.
    const int index = int(m_index);
    if (m_state.fileSaved)
        m_savedIndex = index;
    else if (m_savedIndex == index)
        m_savedIndex = -1;
    if (!m_state.memoryChanged)
        m_unchangedIndex = index;
    else if (m_unchangedIndex == index)
        m_unchangedIndex = -1;
}

void RecordHistory::applyFlags()
{
    m_state.fileSaved = m_savedIndex == int(m_index);
    m_state.memoryChanged = m_unchangedIndex != int(m_index);
}

void RecordHistory::rebase()
{
    // The states next to the current one are rebuilt from the old current
    // state, then their steps are taken against the list as it is now.
    const RecordList old = m_current;
    // The step before leads into the old current state: undoing it on a copy rebuilds the earlier
    // state, and the new diff makes that step lead into the live list instead.
    if (m_index > 0) {
        Step &step = m_steps[m_index - 1];
        RecordList previous = old;
        apply(step, previous, false);
        step.changes = diff(previous, m_records);
        step.after = liveExtras();
    }
    // Likewise the step after now starts from the live list, so redo still reaches its old result.
    if (m_index < m_steps.size()) {
        Step &step = m_steps[m_index];
        RecordList next = old;
        apply(step, next, true);
        step.changes = diff(m_records, next);
        step.before = liveExtras();
    }
    takeCurrent();
}

void RecordHistory::sync()
{
    if (m_depth > 0)
        return;
    // Steps diffed on another type or size cannot be applied by position.
    if (!sameShape()) {
        clear();
        return;
    }
    if (!liveIsCurrent())
        rebase();
    markFlags();
}

void RecordHistory::begin(Kind kind)
{
    // Only the outermost scope syncs and keeps its kind, so nested commands fold into one step.
    if (m_depth == 0) {
        sync();
        m_scopeKind = kind;
        m_clearedInScope = false;
    }
    ++m_depth;
}

void RecordHistory::end()
{
    // An end without a begin does nothing, and inner ends only lower the depth.
    if (m_depth == 0 || --m_depth > 0)
        return;
    if (m_clearedInScope || !sameShape()) {
        // The command replaced the list: what it did cannot be undone.
        m_clearedInScope = false;
        clear();
        return;
    }
    Step step{m_scopeKind, diff(m_current, m_records), m_currentExtras, liveExtras()};
    // A change of empty records alone (a cancelled Add moves the end of the
    // used list) is no step a user could see undone.
    const bool visible = std::any_of(step.changes.cbegin(), step.changes.cend(), [](const Change &change) {
        return !change.before.empty || !change.after.empty;
    });
    if (!visible) {
        // The change is folded into the current state as sync would, without a step.
        if (!liveIsCurrent())
            rebase();
        markFlags();
        return;
    }
    // A new step drops the redo side, and marks on dropped states no longer point at any state.
    m_steps.resize(m_index);
    if (m_savedIndex > m_index)
        m_savedIndex = -1;
    if (m_unchangedIndex > m_index)
        m_unchangedIndex = -1;
    m_steps.append(std::move(step));
    ++m_index;
    takeCurrent();
    // The limit is at least 1, so the step just added is kept.
    while (m_steps.size() > m_limit)
        dropOldest();
    markFlags();
    Q_EMIT stepRecorded(m_scopeKind);
}

void RecordHistory::dropOldest()
{
    m_steps.removeFirst();
    --m_index;
    // A mark on the dropped state points at no kept state any more.
    m_savedIndex = m_savedIndex > 0 ? m_savedIndex - 1 : -1;
    m_unchangedIndex = m_unchangedIndex > 0 ? m_unchangedIndex - 1 : -1;
}

void RecordHistory::move(const Step &step, bool forward)
{
    apply(step, m_records, forward);
    setLiveExtras(forward ? step.after : step.before);
    m_lastPositions.clear();
    for (const Change &change : step.changes)
        m_lastPositions.append(change.position);
}

bool RecordHistory::undo()
{
    if (m_depth > 0)
        return false;
    sync();
    if (m_index == 0)
        return false;
    // The step at m_index - 1 is the one that led into the current state.
    move(m_steps.at(m_index - 1), false);
    --m_index;
    // m_current must follow the live list, or the next sync would treat the undo as an outside
    // change.
    takeCurrent();
    applyFlags();
    return true;
}

bool RecordHistory::redo()
{
    if (m_depth > 0)
        return false;
    sync();
    if (m_index >= m_steps.size())
        return false;
    move(m_steps.at(m_index), true);
    ++m_index;
    takeCurrent();
    applyFlags();
    return true;
}
