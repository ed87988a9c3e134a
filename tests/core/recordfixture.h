#pragma once

// A full record list of a shipped receiver type whose bytes some tests pin: holes
// between used positions, texts in code page 1250, line breaks, "#" and ";" in
// comments, and every field different from record to record.
#include "model/recordcodec.h"
#include "model/relayfunctions.h"
#include "model/rxdefinitions.h"
#include "support/testpaths.h"

#include <QCryptographicHash>

namespace RecordFixture {

inline QString rxDef()
{
    return TestPaths::dataDir() + QStringLiteral("/Rx.def");
}

// The device of a shipped type, erase block included, holding count records.
inline ReceiverType device(const QString &typeId, int count)
{
    ReceiverType device;
    if (!RxDefinitions::loadForLogin(rxDef(), typeId, device).ok())
        qFatal("type missing");
    device.recordCount = count;
    return device;
}

// Every fifth position from 2 on stays empty; the others are used.
inline void fill(ReceiverType &device, RecordList &list)
{
    RecordCodec::newRecordList(device, list);
    static const char hex[] = "0123456789ABCDEF";
    for (int k = 1; k < list.size(); ++k) {
        if (k % 5 == 2)
            continue;
        UserRecord &r = list[k];
        r.empty = false;
        r.code = QStringLiteral("%1").arg((k * 7919) % 0xFFFFF, 5, 16, QLatin1Char('0')).toUpper();
        r.button = QString::number(k % 9 + 1);
        if (!r.functionCode.isEmpty())
            r.functionCode.back() = QLatin1Char('1' + k % 3);
        for (qsizetype i = 0; i < r.channels.size(); ++i)
            r.channels[i] = QLatin1Char(hex[(k >> (4 * i)) % 16]);
        for (qsizetype i = 0; i < r.timeCode.size(); ++i)
            r.timeCode[i] = QLatin1Char(hex[(k + i) % 16]);
        r.user1 = k % 3 == 0 ? QStringLiteral("Čermák %1").arg(k) : QStringLiteral("Gate; %1").arg(k);
        r.user2 = k % 11 == 0 ? QStringLiteral("line\r\nbreak") : QStringLiteral("Apartment %1").arg(k);
        r.user3 = k % 13 == 0 ? QStringLiteral("a#b") : QString();
        r.user4 = k % 17 == 0 ? QStringLiteral("Žofie €  ") : QString();
        r.userId = k % 19 == 0 ? 0 : k;
        r.txType = QStringLiteral("Keyfob %1 buttons").arg(k % 4 + 1);
        r.codePrefix = QStringLiteral("C%1").arg(k % 4 + 1);
    }
}

inline QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Every field of every record, for comparing what a save leaves in the list.
inline QByteArray listDigest(const RecordList &list)
{
    QByteArray all;
    for (const UserRecord &r : list) {
        all += QByteArray::number(r.position) + (r.empty ? "E" : "U") + QByteArray::number(r.userId);
        for (const QString *text : {&r.raw, &r.code, &r.button, &r.functionCode, &r.channels, &r.timeCode,
                                    &r.textCode, &r.user1, &r.user2, &r.user3, &r.user4, &r.txType, &r.codePrefix})
            all += '|' + text->toUtf8();
        all += '\n';
    }
    return sha256(all);
}

} // namespace RecordFixture
