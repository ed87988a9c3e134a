#pragma once

#include <QList>
#include <QString>

// One user record: a memory position of the receiver with its fields and the
// comments that only the computer keeps.
struct UserRecord {
    quint32 listMark = 0;
    int position = 0;
    bool empty = true;
    QString raw;
    QString code;
    QString button;
    QString functionCode;
    QString channels;
    QString timeCode;
    QString textCode;
    QString user1;
    QString user2;
    QString user3;
    QString user4;
    int userId = 0;
    QString txType = QStringLiteral("-");
    QString codePrefix = QStringLiteral("x0");

    // The serial number shown everywhere: prefix followed by the transmitter code.
    QString serialNumber() const { return codePrefix + code; }

    // The field that a layout letter (S, B, O, K, T, E) names; nullptr for other letters.
    QString *field(QChar letter);
    const QString *field(QChar letter) const;

    friend bool operator==(const UserRecord &, const UserRecord &) = default;
};

// The record list: entry 0 is unused, entry k is memory position k.
using RecordList = QList<UserRecord>;
