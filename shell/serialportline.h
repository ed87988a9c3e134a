#pragma once

#include <QString>

#include <optional>

// What the system knows about the device behind one serial port number, and
// the line under the port list of the Communication Setup dialog that says it.
namespace SerialPortLine {

struct Facts {
    QString path;           // from the port map; empty when the number has none
    bool exists = false;
    bool accessible = false; // the user may open it for reading and writing
    QString ownerGroup;      // group that owns the device node
    QString description;     // the adapter's own name, where the system knows it
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
};

// Looks at the device of port `number` without opening it.
Facts probe(int number);

// The port list shows every port that can be opened now, and also the ports
// whose device exists but may not be opened, so that the line can say why.
bool listed(bool opens, const Facts &facts);

// "/dev/ttyUSB0 - FT232R USB UART (0403:6001)"; names the owning group when
// the device may not be opened.
QString text(int number, const Facts &facts);

} // namespace SerialPortLine
