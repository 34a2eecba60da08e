#pragma once

#include <QString>
#include <QtGlobal>

namespace ZData {
namespace DMI {

// What the system tells about one serial port, as far as identification
// needs it. A record without a port name stands for a null port.
struct TSerialPortRecord {
    QString portName;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString manufacturer;
    bool busy = false;

    bool isNull() const { return portName.isEmpty(); }
};

} // namespace DMI
} // namespace ZData
