#include "online/gui/liststoremessages.h"

#include "model/gui/messages.h"
#include "model/usermessage.h"
#include "online/liststore.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

ListStoreMessages::ListStoreMessages(QWidget &window, const QStringList &texts, ListStore &history,
                                     ListStore &battery)
    : QObject(&window)
    , m_window(window)
    , m_texts(texts)
    , m_history(&history)
    , m_battery(&battery)
{
    connect(&history, &ListStore::problem, this, &ListStoreMessages::show);
    connect(&battery, &ListStore::problem, this, &ListStoreMessages::show);
}

void ListStoreMessages::show(const UserMessage &message)
{
    // At the end the box must be seen before the program goes.
    if (m_finishing) {
        Messages::error(&m_window, message.text(m_texts));
        return;
    }
    // Modal to the window but not waited for: whoever reported goes on (a poll
    // reads the next event while the box is open).
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Tavrel"), message.text(m_texts),
                                QMessageBox::Ok, &m_window);
    box->setObjectName(QStringLiteral("MessageBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void ListStoreMessages::finishStores()
{
    if (!m_history || !m_battery)
        return;
    m_finishing = true;
    // The interface goes on while the disk finishes.
    QEventLoop loop;
    const auto busy = [this] { return m_history->busy() || m_battery->busy(); };
    const auto check = [&loop, &busy] {
        if (!busy())
            loop.quit();
    };
    connect(m_history, &ListStore::settled, &loop, check);
    connect(m_battery, &ListStore::settled, &loop, check);
    QTimer timeUp;
    timeUp.setSingleShot(true);
    connect(&timeUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeUp.start(ListStore::kFinishMs);
    if (busy())
        loop.exec();
    // Failures not told yet, and a store still running, are told now.
    m_history->finish(QDeadlineTimer(0));
    m_battery->finish(QDeadlineTimer(0));
    m_finishing = false;
}
