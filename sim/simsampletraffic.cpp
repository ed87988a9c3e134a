/*
 * Builds a fixed round of simulated transmitter events from a record list and plays it back into a
 * SimReceiver on a timer. fromRecords picks one record per role and orders the events, and
 * setEvents hands a round to an instance. start arms the timer, and each timeout calls
 * announceNext, which walks the round cyclically, injects the event and then emits announced.
 */
#include "sim/simsampletraffic.h"

#include "model/datafile.h"
#include "sim/simreceiver.h"

namespace {

constexpr int kTemperatureZero = 16000; // raw value of 0 °C
constexpr int kTemperatureStep = 235;   // raw units per degree

// The serial is prefix plus code, cut to seven characters and uppercased. The button is the first
// character of the record's button read as hexadecimal, and 8 takes its place when that fails or
// gives 0, as it does for an empty button.
SimEvent eventOf(const UserRecord &r, int position)
{
    SimEvent e;
    e.serial = (r.codePrefix + r.code).left(7).toUpper();
    bool ok = false;
    e.button = r.button.left(1).toInt(&ok, 16);
    if (!ok || e.button == 0)
        e.button = 8;
    e.memoryPosition = position;
    return e;
}

// Input states of an input module: A=1,B=0, then A=0,B=0.
constexpr int kInputOn = 0x6;
constexpr int kInputOff = 0x3;

} // namespace

SimSampleTraffic::SimSampleTraffic(SimReceiver &receiver, QObject *parent)
    : QObject(parent)
    , m_receiver(receiver)
{
    // The first timeout comes after start's firstMs; resetting the interval here makes every later
    // one come after m_interval.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.setInterval(m_interval);
        announceNext();
    });
}

QList<SimEvent> SimSampleTraffic::fromRecords(const RecordList &records)
{
    const UserRecord *keyfob = nullptr;
    const UserRecord *weak = nullptr;
    const UserRecord *input = nullptr;
    const UserRecord *sensor = nullptr;
    int keyfobPos = 0;
    int weakPos = 0;
    int inputPos = 0;
    int sensorPos = 0;
    QStringList known;
    // Entry 0 is skipped, so record k lands at memory position k - 1. Family A gives the input
    // module and B the sensor. Any other family fills the keyfob first, then the weak transmitter,
    // whose code must differ from the keyfob's; only the first match of each role counts.
    for (qsizetype k = 1; k < records.size(); ++k) {
        const UserRecord &r = records.at(k);
        if (r.empty)
            continue;
        known << r.code;
        const QChar family = r.codePrefix.isEmpty() ? QChar() : r.codePrefix.at(0).toUpper();
        if (family == QLatin1Char('A')) {
            if (!input) {
                input = &r;
                inputPos = int(k - 1);
            }
        } else if (family == QLatin1Char('B')) {
            if (!sensor) {
                sensor = &r;
                sensorPos = int(k - 1);
            }
        } else if (!keyfob) {
            keyfob = &r;
            keyfobPos = int(k - 1);
        } else if (!weak && r.code != keyfob->code) {
            weak = &r;
            weakPos = int(k - 1);
        }
    }
    QList<SimEvent> round;
    // Without an ordinary transmitter nothing is sent, even when an input module or a sensor was
    // found.
    if (!keyfob)
        return round;
    const SimEvent pressed = eventOf(*keyfob, keyfobPos);
    round << pressed;
    SimEvent low;
    if (weak) {
        low = eventOf(*weak, weakPos);
        low.lowBattery = true;
        round << low;
    }
    if (input) {
        SimEvent on = eventOf(*input, inputPos);
        on.button = kInputOn;
        round << on;
    }
    if (sensor) {
        SimEvent t = eventOf(*sensor, sensorPos);
        // 215 * 235 / 10 is 5052 in integer arithmetic, so the raw value is 21052, which is 21.5
        // degrees by the constants above.
        t.temperatureRaw = kTemperatureZero + 215 * kTemperatureStep / 10;
        round << t;
    }
    // A transmitter the receiver has never learnt.
    SimEvent unknown;
    unknown.serial = QStringLiteral("C5E0D17");
    // The serial without its first two characters is checked against the learnt codes; on a clash
    // its tail becomes 20, 21 and so on until none matches.
    for (int i = 0; known.contains(unknown.serial.mid(2)); ++i)
        unknown.serial = QStringLiteral("C5E0D%1").arg(20 + i, 2, 10, QLatin1Char('0'));
    unknown.button = 4;
    round << unknown;

    // A second round: the weak battery has been replaced, the input falls back, it got colder.
    SimEvent again = pressed;
    round << again;
    if (weak) {
        SimEvent replaced = low;
        replaced.lowBattery = false;
        round << replaced;
    }
    if (input) {
        SimEvent off = eventOf(*input, inputPos);
        off.button = kInputOff;
        round << off;
    }
    if (sensor) {
        SimEvent t = eventOf(*sensor, sensorPos);
        // 35 * 235 / 10 is 822, which gives 15178, or minus 3.5 degrees.
        t.temperatureRaw = kTemperatureZero - 35 * kTemperatureStep / 10;
        t.lowBattery = true;
        round << t;
    }
    if (weak)
        round << low; // low once more: marked low again
    return round;
}

QList<SimEvent> SimSampleTraffic::fromDataFile(const QString &path, const QString &rxDefPath)
{
    const DataFile::ReadResult file = DataFile::read(path, rxDefPath, false, ReceiverType{});
    return file.ok ? fromRecords(file.records) : QList<SimEvent>{};
}

void SimSampleTraffic::start(int intervalMs, int firstMs)
{
    m_interval = qMax(1, intervalMs);
    m_timer.start(qMax(0, firstMs));
}

void SimSampleTraffic::stop()
{
    m_timer.stop();
}

void SimSampleTraffic::announceNext()
{
    if (m_events.isEmpty())
        return;
    const SimEvent event = m_events.at(m_next);
    // The position wraps at the round's size, so the round repeats without end.
    m_next = (m_next + 1) % int(m_events.size());
    ++m_count;
    m_receiver.injectEvent(event);
    Q_EMIT announced(event);
}
