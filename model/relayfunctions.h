#pragma once

#include "model/userrecord.h"
#include "model/usermessage.h"

#include <QString>
#include <QStringList>

#include <optional>

// One check or set rule of the relay function definitions.
struct RelayRule {
    QString source;
    QString target;
    QStringList sourceValues;
    QStringList targetValues;
};

// The relay function definitions of one receiver type, read from the relay
// function file of the current language, and the conversions between record
// fields and the texts that the views and the edit dialog show.
class RelayFunctions final
{
public:
    struct LoadResult {
        bool ok = true;
        UserMessage message;
    };

    RelayFunctions() = default;
    explicit RelayFunctions(const QString &path) : fileName(path) {}

    // Loads the block of typeId. A type that the file lacks leaves the block
    // loaded before in place and still succeeds.
    LoadResult load(const QString &typeId);

    bool perRelay() const { return singleRelay > 0; }
    // The name of the function that takes a time; empty when no function does.
    QString timedFunctionName() const;
    bool isTimedFunction(const QString &name) const;

    // Function name of the record's code ("?" when unknown or in the other layout).
    QString functionName(const UserRecord &record) const;
    QString functionNameOfRelay(const UserRecord &record, int relay) const;
    // Function code of a name; nullopt when unknown or in the other layout.
    std::optional<QString> functionCode(const QString &name) const;
    std::optional<QString> functionCodeForRelay(const QString &name) const;

    QString timeText(const UserRecord &record) const;
    QString timeTextOfRelay(const UserRecord &record, int relay) const;
    static QString timeCode(int value);
    // The time code with the value of one relay replaced (never lengthened).
    static QString timeCodeForRelay(const QString &timeCode, int relay, int value);

    // "-" for "00", the relay numbers of the set bits joined by ", ", or an empty text.
    static QString relayList(const QString &channels);
    // Minutes, seconds and milliseconds of a 4-digit time code in units of 100 ms.
    static QString timeTextOf(QStringView fourDigits);
    // The same text written at out, which has room for kTimeTextRoom characters; returns its end.
    static constexpr int kTimeTextRoom = 32;
    static char *writeTimeText(QStringView fourDigits, char *out);

    // True when the record may be stored.
    bool check(const UserRecord &record) const;
    // Fills the fields that the set rules give.
    void applySetRules(UserRecord &record) const;

    QString fileName;
    QString loadedTypeId;
    int singleRelay = 0;
    QStringList functionList;
    int timedFunction = -1;
    QStringList decoderKeys;
    QStringList decoderNames;
    int checkCount = 0;
    QList<RelayRule> checkRules;
    int setCount = 0;
    QList<RelayRule> setRules;
    int recordCount = 0;
};
