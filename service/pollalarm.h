#pragma once

#include <QDeadlineTimer>
#include <QObject>

class QSocketNotifier;

// A single-shot wake-up of the event loop at a monotonic deadline, late by
// some microseconds only: Qt rounds every timer wait up to the next whole
// millisecond, which a poll 500 ms after an announcement felt as up to a
// millisecond of needless delay on each event.
class PollAlarm final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PollAlarm)

public:
    explicit PollAlarm(QObject *parent = nullptr);
    ~PollAlarm() override;

    // Rings at the deadline (at once when it has passed); replaces an alarm already set.
    // Stays silent where the system offers no timer descriptor.
    void start(const QDeadlineTimer &deadline);
    void stop();
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void rang();

private:
    void fired();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    bool m_active = false;
};
