/*
 * Builds the MQTT discovery messages for one receiver as topic and payload pairs. A receiver node
 * name made from the receiver's identifier is shared by the link sensor, the alarm sensors and the
 * relay switches. Each transmitter's node adds its serial to that name and points back to the
 * receiver through via_device. Every payload gets the status topic's availability keys merged in
 * by json. Relay slots that are out of use get an empty payload, so publishing the list as it
 * stands also removes switches that no longer apply.
 */
#include "service/discovery.h"

#include "protocol/relaycontrol.h"
#include "service/serviceoptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

namespace {

// One transmitter gathered from all its records: the serial it is keyed by, a display name and its
// buttons in upper case.
struct Transmitter {
    QString serial;
    QString name;
    QSet<QString> buttons;
};

QString receiverNode(const Discovery::Input &in)
{
    // The identifier goes through topicSafe, so the node name can be used in topic levels and
    // unique ids.
    return QStringLiteral("tavrel_") + topicSafe(in.receiverId);
}

QJsonObject availability(const Discovery::Input &in)
{
    QJsonObject o;
    // Every entity shares one availability topic: the prefix followed by /status.
    o.insert(QStringLiteral("availability_topic"), in.topicPrefix + QStringLiteral("/status"));
    o.insert(QStringLiteral("payload_available"), QStringLiteral("online"));
    o.insert(QStringLiteral("payload_not_available"), QStringLiteral("offline"));
    return o;
}

QJsonObject receiverDevice(const Discovery::Input &in)
{
    QJsonObject d;
    // The same identifier names the receiver in every receiver entity and in each transmitter's
    // via_device, which groups them under one device.
    d.insert(QStringLiteral("identifiers"), QJsonArray{receiverNode(in)});
    d.insert(QStringLiteral("name"), QStringLiteral("Tavrel receiver ") + in.receiverId);
    d.insert(QStringLiteral("manufacturer"), QStringLiteral("Tavrel"));
    // Without a known type, the model key is left out rather than sent empty.
    if (!in.receiverType.isEmpty())
        d.insert(QStringLiteral("model"), in.receiverType);
    return d;
}

// The object is taken by value, so the caller's copy stays as it was; an availability key already
// in it is overwritten.
QByteArray json(QJsonObject o, const Discovery::Input &in)
{
    const QJsonObject a = availability(in);
    for (auto it = a.constBegin(); it != a.constEnd(); ++it)
        o.insert(it.key(), it.value());
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The transmitters of the data file, one per serial, named by their first user field.
QList<Transmitter> transmitters(const RecordList &records)
{
    QMap<QString, Transmitter> bySerial;
    // Starts at index 1, so the first record never counts as a transmitter.
    for (qsizetype i = 1; i < records.size(); ++i) {
        const UserRecord &r = records.at(i);
        if (r.empty || r.code.isEmpty())
            continue;
        const QString serial = r.serialNumber().toUpper();
        // A serial that topicSafe would change is skipped, so every serial used below goes into
        // topics unchanged.
        if (topicSafe(serial) != serial)
            continue;
        Transmitter &t = bySerial[serial];
        t.serial = serial;
        // The first non-empty user field in record order names the transmitter; later ones are
        // ignored.
        if (t.name.isEmpty() && !r.user1.isEmpty())
            t.name = r.user1;
        if (!r.button.isEmpty())
            t.buttons.insert(r.button.toUpper());
    }
    // QMap keeps the serials sorted, so the messages come out in the same order each time.
    return bySerial.values();
}

} // namespace

namespace Discovery {

QList<Message> messages(const Input &in)
{
    QList<Message> out;
    const QString node = receiverNode(in);
    const QString dp = in.discoveryPrefix;
    {
        QJsonObject o;
        // The link sensor reads the link field of the receiver's state JSON: ON when it equals
        // connected, otherwise OFF. The whole object also becomes the sensor's attributes.
        o.insert(QStringLiteral("name"), QStringLiteral("Receiver link"));
        o.insert(QStringLiteral("unique_id"), node + QStringLiteral("_link"));
        o.insert(QStringLiteral("device_class"), QStringLiteral("connectivity"));
        o.insert(QStringLiteral("state_topic"), in.topicPrefix + QStringLiteral("/receiver"));
        o.insert(QStringLiteral("value_template"), QStringLiteral("{{ 'ON' if value_json.link == 'connected' else 'OFF' }}"));
        o.insert(QStringLiteral("json_attributes_topic"), in.topicPrefix + QStringLiteral("/receiver"));
        o.insert(QStringLiteral("device"), receiverDevice(in));
        out.append({dp + QStringLiteral("/binary_sensor/") + node + QStringLiteral("/link/config"), json(o, in)});
    }
    for (const Transmitter &t : transmitters(in.records)) {
        // Each transmitter node is the receiver node, an underscore and the serial, and all of a
        // transmitter's entities read the same state topic.
        const QString txNode = node + QLatin1Char('_') + t.serial;
        const QString state = in.topicPrefix + QStringLiteral("/transmitter/") + t.serial;
        QJsonObject device;
        device.insert(QStringLiteral("identifiers"), QJsonArray{txNode});
        // Named as the user name followed by the serial in brackets, or as the serial alone when
        // no user field gave a name.
        device.insert(QStringLiteral("name"), t.name.isEmpty() ? t.serial : t.name + QStringLiteral(" (") + t.serial + QLatin1Char(')'));
        device.insert(QStringLiteral("manufacturer"), QStringLiteral("Tavrel"));
        // The model is the first two characters of the serial.
        device.insert(QStringLiteral("model"), t.serial.left(2));
        device.insert(QStringLiteral("via_device"), node);

        QJsonObject event;
        event.insert(QStringLiteral("name"), QStringLiteral("Button"));
        event.insert(QStringLiteral("unique_id"), txNode + QStringLiteral("_button"));
        event.insert(QStringLiteral("state_topic"), state);
        // The set's order is unspecified, so it is sorted to keep the retained payload the same
        // between runs. A transmitter with no recorded button gets the single event type 1, so the
        // list is never empty.
        QStringList buttons(t.buttons.cbegin(), t.buttons.cend());
        buttons.sort();
        if (buttons.isEmpty())
            buttons << QStringLiteral("1");
        event.insert(QStringLiteral("event_types"), QJsonArray::fromStringList(buttons));
        // The event type is the button field of each state message.
        event.insert(QStringLiteral("value_template"), QStringLiteral("{{ {'event_type': value_json.button} | to_json }}"));
        event.insert(QStringLiteral("device"), device);
        out.append({dp + QStringLiteral("/event/") + txNode + QStringLiteral("/button/config"), json(event, in)});

        QJsonObject battery;
        battery.insert(QStringLiteral("name"), QStringLiteral("Battery"));
        battery.insert(QStringLiteral("unique_id"), txNode + QStringLiteral("_battery"));
        battery.insert(QStringLiteral("device_class"), QStringLiteral("battery"));
        battery.insert(QStringLiteral("state_topic"), state);
        battery.insert(QStringLiteral("value_template"), QStringLiteral("{{ 'ON' if value_json.lowBatt else 'OFF' }}"));
        battery.insert(QStringLiteral("device"), device);
        out.append({dp + QStringLiteral("/binary_sensor/") + txNode + QStringLiteral("/battery/config"), json(battery, in)});

        // Only serials beginning with B get a temperature sensor.
        if (t.serial.startsWith(QLatin1Char('B'))) {
            QJsonObject temperature;
            temperature.insert(QStringLiteral("name"), QStringLiteral("Temperature"));
            temperature.insert(QStringLiteral("unique_id"), txNode + QStringLiteral("_temperature"));
            temperature.insert(QStringLiteral("device_class"), QStringLiteral("temperature"));
            temperature.insert(QStringLiteral("state_class"), QStringLiteral("measurement"));
            temperature.insert(QStringLiteral("unit_of_measurement"), QStringLiteral("\u00b0C"));
            temperature.insert(QStringLiteral("state_topic"), state);
            temperature.insert(QStringLiteral("value_template"), QStringLiteral("{{ value_json.temperature }}"));
            temperature.insert(QStringLiteral("device"), device);
            out.append({dp + QStringLiteral("/sensor/") + txNode + QStringLiteral("/temperature/config"), json(temperature, in)});
        }
    }
    // One binary sensor per alarm, named by its text or, when that is empty, by "Alarm" followed
    // by its topic level. It is on while the state field is active.
    for (const auto &[level, text] : in.alarms) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), text.isEmpty() ? QStringLiteral("Alarm ") + level : text);
        o.insert(QStringLiteral("unique_id"), node + QStringLiteral("_alarm_") + level);
        o.insert(QStringLiteral("device_class"), QStringLiteral("problem"));
        o.insert(QStringLiteral("state_topic"), in.topicPrefix + QStringLiteral("/alarm/") + level);
        o.insert(QStringLiteral("value_template"), QStringLiteral("{{ 'ON' if value_json.state == 'active' else 'OFF' }}"));
        o.insert(QStringLiteral("json_attributes_topic"), in.topicPrefix + QStringLiteral("/alarm/") + level);
        o.insert(QStringLiteral("device"), receiverDevice(in));
        out.append({dp + QStringLiteral("/binary_sensor/") + node + QStringLiteral("/alarm_") + level + QStringLiteral("/config"),
                    json(o, in)});
    }
    // Switches only while they may be used; otherwise the empty configuration removes them.
    for (int n = 1; n <= RelayControl::kMaxRelays; ++n) {
        const QString topic = dp + QStringLiteral("/switch/") + node + QStringLiteral("/relay%1/config").arg(n);
        // Every slot up to kMaxRelays is sent each time, so a switch configured at an earlier
        // publish is removed once its slot is out of use. With relayCount 2, relay1 and relay2 are
        // configured and every higher slot gets an empty payload.
        if (!in.relayControl || n > in.relayCount) {
            out.append({topic, QByteArray()});
            continue;
        }
        QJsonObject o;
        o.insert(QStringLiteral("name"), QStringLiteral("Relay %1").arg(n));
        o.insert(QStringLiteral("unique_id"), node + QStringLiteral("_relay%1").arg(n));
        o.insert(QStringLiteral("state_topic"), in.topicPrefix + QStringLiteral("/relay/%1").arg(n));
        // Commands arrive on the relay's state topic plus /set, as ON or OFF.
        o.insert(QStringLiteral("command_topic"), in.topicPrefix + QStringLiteral("/relay/%1/set").arg(n));
        o.insert(QStringLiteral("payload_on"), QStringLiteral("ON"));
        o.insert(QStringLiteral("payload_off"), QStringLiteral("OFF"));
        o.insert(QStringLiteral("device"), receiverDevice(in));
        out.append({topic, json(o, in)});
    }
    return out;
}

} // namespace Discovery
