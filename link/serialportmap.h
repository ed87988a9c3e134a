#pragma once

#include <QMap>
#include <QString>

// Serial port numbers ("COM n") to device paths. By default COM1-16 are
// /dev/ttyS0-15, COM17-24 /dev/ttyUSB0-7 and COM25-32 /dev/ttyACM0-7; a
// settings section may map any number to any path, and such a mapping wins.
namespace SerialPortMap {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 32;

// Empty for a number that has no path.
QString devicePath(int number);
QString defaultPath(int number);

void setOverride(int number, const QString &path);
void removeOverride(int number);
void setOverrides(const QMap<int, QString> &overrides);
QMap<int, QString> overrides();

} // namespace SerialPortMap
