#pragma once

#include "sim/simpreset.h"

#include <QList>
#include <QString>

#include <optional>

// Presets for the receiver types of the shipped definition files.
namespace SimPresets {

// Every type of Rx.def in dataDir, in file order. The record length and erase
// block come from Rx.def, the record count from the relay function file
// (RxFncUS.def, else any RxFnc*.def); a type without a count gets 64 records.
// The user records start at 1000 hex and are cut short to fit below 10000 hex.
QList<SimPreset> load(const QString &dataDir);

// The preset of one type identifier; nullopt when Rx.def lacks it.
std::optional<SimPreset> find(const QString &dataDir, const QString &typeId);

// The preset with the largest user memory; nullopt when Rx.def has no usable type.
std::optional<SimPreset> largest(const QString &dataDir);

} // namespace SimPresets
