#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>

// A flat JSON object written straight into the compact text QJsonDocument
// gives for it (keys in its sorted order, its number and escape forms), for
// the payloads sent with every event: building a QJsonObject and writing it
// cost several times the rest of an event's work in the service.
class JsonLine final
{
public:
    void addText(QLatin1StringView key, QStringView value);
    void addInteger(QLatin1StringView key, qint64 value);
    void addNumber(QLatin1StringView key, double value);
    void addBool(QLatin1StringView key, bool value);
    void addNull(QLatin1StringView key);

    // The object; a key given twice keeps its last value, as QJsonObject::insert does.
    QByteArray text() const;

private:
    struct Field {
        QLatin1StringView key;
        qsizetype from; // the value's text in m_values
        qsizetype to;
    };
    void begin(QLatin1StringView key);
    void end();

    QList<Field> m_fields;
    QByteArray m_values;
};
