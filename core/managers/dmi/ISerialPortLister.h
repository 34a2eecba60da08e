#pragma once

#include "core/managers/dmi/TSerialPortRecord.h"

#include <QList>
#include <QString>

namespace ZData {
namespace DMI {

// The serial ports of the system. Identification lists them and the serial
// link asks whether its port is busy through the lister in use, which is
// the system's own unless another one was installed (tests serve
// pseudo-terminals, which report no USB ids, through their own).
class ISerialPortLister {
public:
    virtual ~ISerialPortLister() {}

    // In the order the system reports them.
    virtual QList<TSerialPortRecord> availablePorts() const = 0;
    // Whether another user holds the port.
    virtual bool isBusy(const QString& port_name) const = 0;

    static ISerialPortLister* current();
    // Installs a lister that the caller keeps alive while it is installed;
    // nullptr restores the system's. Returns the one installed before.
    static ISerialPortLister* setCurrent(ISerialPortLister* lister);
};

} // namespace DMI
} // namespace ZData
