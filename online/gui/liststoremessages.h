#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class ListStore;
class QWidget;
struct UserMessage;

// Tells the operator in message boxes what the stores of the history and the
// battery list report. The boxes are not waited for, so online mode goes on
// reading events while one is open.
class ListStoreMessages final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListStoreMessages)

public:
    ListStoreMessages(QWidget &window, const QStringList &texts, ListStore &history, ListStore &battery);

    // At the program's end: waits for the last stores (up to ListStore::kFinishMs)
    // while the interface goes on, and tells a failure not told yet.
    void finishStores();

private:
    void show(const UserMessage &message);

    QWidget &m_window;
    const QStringList &m_texts;
    // The lists may go before the window does.
    QPointer<ListStore> m_history;
    QPointer<ListStore> m_battery;
    bool m_finishing = false;
};
