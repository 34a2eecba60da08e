/*
 * Copies what QSerialPortInfo reports into plain records, in the order Qt lists the ports. Nothing
 * is cached: each call asks the system again.
 */
#include "SystemSerialPortLister.h"

#include <QSerialPortInfo>

namespace ZData {
namespace DMI {

QList<TSerialPortRecord> SystemSerialPortLister::availablePorts() const
{
    QList<TSerialPortRecord> records;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    records.reserve(ports.size());
    for (const QSerialPortInfo& info : ports)
        records.append(recordOf(info));
    return records;
}

bool SystemSerialPortLister::isBusy(const QString& port_name) const
{
    return QSerialPortInfo(port_name).isBusy();
}

TSerialPortRecord SystemSerialPortLister::recordOf(const QSerialPortInfo& info)
{
    TSerialPortRecord record;
    // A null info describes no port, so the record keeps its default values.
    if (info.isNull())
        return record;
    record.portName = info.portName();
    record.vendorId = info.vendorIdentifier();
    record.productId = info.productIdentifier();
    record.manufacturer = info.manufacturer();
    // A snapshot from the time of listing; isBusy() looks the port up afresh.
    record.busy = info.isBusy();
    return record;
}

} // namespace DMI
} // namespace ZData
