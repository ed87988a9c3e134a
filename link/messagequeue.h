#pragma once

#include "model/usermessage.h"

#include <QList>
#include <QMutex>

// Messages that the link and the receiver session raise for the user, in the
// order they arose. The core shows nothing: the caller takes them and shows
// them. A message equal to the one queued just before it is not repeated
// (three failed tries of one read give one box, not three).
class MessageQueue final
{
public:
    void add(const UserMessage &message);
    QList<UserMessage> take();
    bool isEmpty() const;

private:
    mutable QMutex m_mutex;
    QList<UserMessage> m_items;
};
