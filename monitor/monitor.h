#pragma once

#include "model/userrecord.h"
#include "model/usermessage.h"
#include "monitor/monitormessage.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The monitoring of the program: the list of messages with their event lists,
// the file it was read from and whether it is saved. The editing operations
// keep the numbering and the saved state right; the window supplies the
// dialogs through callbacks and shows the messages it returns.
class Monitor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Monitor)

public:
    explicit Monitor(QObject *parent = nullptr);

    const QList<MonitorMessage> &messages() const { return m_messages; }
    const MonitorMessage &message(int index) const { return m_messages.at(index); }
    int count() const { return int(m_messages.size()); }

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path) { m_fileName = path; }
    bool isSaved() const { return m_saved; }
    void setSaved(bool saved);
    // A file was loaded or a message added since the start.
    bool hasContent() const { return m_hasContent; }
    // There is a monitoring and it holds changes that are not in a file.
    bool needsSaving() const { return m_hasContent && !m_saved; }

    // The list that the next addEvent extends, and the message whose lists are edited.
    bool addToActive = true;
    int currentMessage = -1;

    struct Result {
        bool ok = false;
        UserMessage message; // what to show; null when there is nothing to say
    };
    // Loads fileName. A file that is there but is not a monitoring file (or
    // cannot be read) clears fileName, so that no later save overwrites it.
    Result load();
    // Writes fileName; the saved flag is for the caller to set.
    Result save() const;

    // A new message numbered after the others, with no events; its index.
    int addMessage(const MonitorMessage &settings);
    // The dialog's values for message index; number and events stay.
    void updateMessage(int index, const MonitorMessage &settings);
    // Removes the messages at the given indexes and numbers the rest 1, 2, ...
    void removeMessages(QList<int> indexes);

    // Opens the event dialog on an event; true when it was accepted.
    using EventEditor = std::function<bool(MonitorEvent &event)>;
    enum class AddOutcome { Added, Blank, Duplicate };
    // Adds an event to the current message's list chosen by addToActive. With an
    // editor the event dialog may change it first. A serial with "00000" for its
    // transmitter code is dropped; a serial and button already in the list are refused.
    AddOutcome addEvent(const QString &serial, const QString &button, const EventEditor &editor = {});
    void removeEvent(int message, EventList list, int index);
    // True when the dialog was accepted.
    bool editEvent(int message, EventList list, int index, const EventEditor &editor);

    // Where the user fields of the events come from: the records of the open
    // data file, or nullptr when none is open.
    void setRecordSource(std::function<const RecordList *()> source) { m_records = std::move(source); }
    // Fills the user fields of every event from the records (when a data file is open).
    void refreshComments();

Q_SIGNALS:
    // The saved state or the content changed: the status shows it.
    void stateChanged();
    // The message list changed: the messages grid is rebuilt.
    void messagesChanged();
    // An event list of a message changed.
    void eventsChanged(int message, EventList list);

private:
    void markChanged();

    QList<MonitorMessage> m_messages;
    QString m_fileName;
    bool m_saved = true;
    bool m_hasContent = false;
    std::function<const RecordList *()> m_records;
};
