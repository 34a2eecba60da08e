/*
 * Swaps itself in as the application's port lister on construction and answers queries from a
 * plain list of records. A full listing and a single lookup take the busy state from the same
 * helper, so they agree. Nested instances must be destroyed in reverse order of construction,
 * since each puts back the lister it displaced.
 */
#include "FakeSerialPortLister.h"

#include "core/managers/dm/SerialPort.h"

namespace TestSupport {

FakeSerialPortLister::FakeSerialPortLister()
    : _previous(ZData::DMI::ISerialPortLister::setCurrent(this))
{
}

FakeSerialPortLister::~FakeSerialPortLister()
{
    ZData::DMI::ISerialPortLister::setCurrent(_previous);
}

FakeSerialPortLister::Record FakeSerialPortLister::instrumentPort(const QString& port_name, const QString& manufacturer)
{
    Record record;
    record.portName = port_name;
    record.vendorId = INSTRUMENT_VENDOR_ID;
    record.productId = INSTRUMENT_PRODUCT_ID;
    record.manufacturer = manufacturer;
    return record;
}

bool FakeSerialPortLister::removePort(const QString& port_name)
{
    for (int i = 0; i < _ports.size(); ++i) {
        if (_ports.at(i).portName == port_name) {
            _ports.removeAt(i);
            return true;
        }
    }
    return false;
}

bool FakeSerialPortLister::isHeld(const Record& port) const
{
    ZData::DM::SerialPort* link = ZData::DM::SerialPort::instance();
    return port.busy || (link->isOpen() && link->portName() == port.portName);
}

QList<FakeSerialPortLister::Record> FakeSerialPortLister::availablePorts() const
{
    ++_listings;
    // Works on a copy, so the computed busy flag is not written back and a port becomes free again
    // once the link closes.
    QList<Record> out = _ports;
    for (Record& port : out)
        port.busy = isHeld(port);
    return out;
}

bool FakeSerialPortLister::isBusy(const QString& port_name) const
{
    for (const Record& port : _ports)
        if (port.portName == port_name)
            return isHeld(port);
    return false;
}

} // namespace TestSupport
