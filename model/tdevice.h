#pragma once

#include <QString>

// One receiver type as the programs use it: memory range, record layout maps and erase block.
struct TDevice {
    QString Name;
    QString TypeId;
    QString Password;
    int RelayCount = 0;
    int RecordCount = 0;
    int MemStart = 0;
    int MemEnd = 0;
    int EventAddr = 0;
    int TypeIdAddr = 0;
    int PasswordAddr = 0;
    int EraseBlock = 0;
    QString EmptyPattern;
    QString ErasedPattern;
    QString DecodeMap;
    QString EncodeMap;
    int UsedCount = 0;

    // Record length in hexadecimal characters (two per byte).
    int recordLength() const { return int(EmptyPattern.size()); }
};

// One entry of the receiver type list.
struct TRxArray {
    QString TypeId;
    QString Name;
    int Index = 0;
};
