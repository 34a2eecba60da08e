#pragma once

#include "core/managers/dmi/ISerialPortLister.h"

class QSerialPortInfo;

namespace ZData {
namespace DMI {

// The serial ports as Qt reports them.
class SystemSerialPortLister : public ISerialPortLister {
public:
    QList<TSerialPortRecord> availablePorts() const override;
    bool isBusy(const QString& port_name) const override;

    static TSerialPortRecord recordOf(const QSerialPortInfo& info);
};

} // namespace DMI
} // namespace ZData
