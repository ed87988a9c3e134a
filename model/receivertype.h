#pragma once

#include <QString>

// One receiver type as the programs use it: memory range, record layout maps and erase block.
struct ReceiverType {
    QString name;
    QString typeId;
    QString password;
    int relayCount = 0;
    int recordCount = 0;
    int memoryStart = 0;
    int memoryEnd = 0;
    int eventAddress = 0;
    int typeIdAddress = 0;
    int passwordAddress = 0;
    int eraseBlock = 0;
    QString emptyPattern;
    QString erasedPattern;
    QString decodeMap;
    QString encodeMap;
    int usedCount = 0;

    // Record length in hexadecimal characters (two per byte).
    int recordLength() const { return int(emptyPattern.size()); }
};

// One entry of the receiver type list.
struct ReceiverTypeEntry {
    QString typeId;
    QString name;
    int index = 0;
};
