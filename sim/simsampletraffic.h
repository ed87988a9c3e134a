#pragma once

#include "model/userrecord.h"
#include "sim/simevent.h"

#include <QList>
#include <QObject>
#include <QTimer>

class SimReceiver;

// Radio traffic for the demonstration: from the records of a data file it
// takes an ordinary keyfob, a second transmitter whose battery runs low (and
// is later replaced), an input module, a temperature sensor, and adds a
// transmitter the receiver does not know; the receiver announces them one
// after another at a steady pace.
class SimSampleTraffic final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SimSampleTraffic)

public:
    static constexpr int kDefaultIntervalMs = 4000;

    explicit SimSampleTraffic(SimReceiver &receiver, QObject *parent = nullptr);

    // The round of events for the records (entry k at memory position k - 1);
    // empty when the records hold no ordinary transmitter.
    static QList<SimEvent> fromRecords(const RecordList &records);
    // The same for a data file; empty when it cannot be read.
    static QList<SimEvent> fromDataFile(const QString &path, const QString &rxDefPath);

    void setEvents(const QList<SimEvent> &events) { m_events = events; }
    const QList<SimEvent> &events() const { return m_events; }

    // Announces the first event after firstMs, then one every intervalMs, round after round.
    void start(int intervalMs = kDefaultIntervalMs, int firstMs = 1000);
    void stop();
    // Announces the next event of the round now.
    void announceNext();
    int announcedCount() const { return m_count; }

Q_SIGNALS:
    void announced(const SimEvent &event);

private:
    SimReceiver &m_receiver;
    QList<SimEvent> m_events;
    QTimer m_timer;
    int m_interval = kDefaultIntervalMs;
    int m_next = 0;
    int m_count = 0;
};
