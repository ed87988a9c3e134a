#pragma once

#include <QList>
#include <QString>

// One user record: a memory position of the receiver with its fields and the
// comments that only the computer keeps.
struct TData {
    quint32 ListMark = 0;
    int Position = 0;
    bool Empty = true;
    QString Raw;
    QString Code;
    QString Button;
    QString FunctionCode;
    QString Channels;
    QString TimeCode;
    QString TextCode;
    QString User1;
    QString User2;
    QString User3;
    QString User4;
    int UserID = 0;
    QString TxType = QStringLiteral("-");
    QString CodePrefix = QStringLiteral("x0");

    // The serial number shown everywhere: prefix followed by the transmitter code.
    QString serialNumber() const { return CodePrefix + Code; }

    // The field that a layout letter (S, B, O, K, T, E) names; nullptr for other letters.
    QString *field(QChar letter);
    const QString *field(QChar letter) const;

    friend bool operator==(const TData &, const TData &) = default;
};

// The record list: entry 0 is unused, entry k is memory position k.
using RecordList = QList<TData>;
