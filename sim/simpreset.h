#pragma once

#include <QString>

// One simulated receiver type: what its identification block reports and how its memory is laid out.
struct SimPreset {
    QString typeId = QStringLiteral("SIMRX");   // at most 8 characters
    QString name = QStringLiteral("Simulated receiver");
    int relayCount = 8;
    int recordLength = 16; // bytes per user record
    int recordCount = 64;
    int eraseBlock = 256;
    int memoryStart = 0x1000;
    int typeIdAddress = 0x0F10;
    int passwordAddr = 0x0F20;
    int eventAddr = 0x0F30;
    QString password;      // at most 16 characters; empty = none set

    int memoryEnd() const { return memoryStart + recordLength * recordCount - 1; }
    int memorySize() const { return recordLength * recordCount; }
};
