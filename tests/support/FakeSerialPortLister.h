#pragma once

#include "core/managers/dmi/ISerialPortLister.h"

#include <QList>
#include <QString>

namespace TestSupport {

// The system's serial ports as a test describes them, installed as the
// application's lister while it lives (the one before is restored at
// destruction). Pseudo-terminals report no USB ids, so a test lists them
// here with the ids and maker of an instrument's USB port.
//
// A port counts as busy when its record says so or when the application's
// serial link holds it open, as the system reports a port opened elsewhere.
class FakeSerialPortLister : public ZData::DMI::ISerialPortLister {
public:
    using Record = ZData::DMI::TSerialPortRecord;

    static constexpr quint16 INSTRUMENT_VENDOR_ID = 0x0483;
    static constexpr quint16 INSTRUMENT_PRODUCT_ID = 0x5740;

    FakeSerialPortLister();
    ~FakeSerialPortLister() override;
    FakeSerialPortLister(const FakeSerialPortLister&) = delete;
    FakeSerialPortLister& operator=(const FakeSerialPortLister&) = delete;

    // A port with the instrument's ids and a maker's name.
    static Record instrumentPort(const QString& port_name, const QString& manufacturer = QStringLiteral("STMicroelectronics"));

    void setPorts(const QList<Record>& ports) { _ports = ports; }
    void addPort(const Record& port) { _ports.append(port); }
    // Drops the port of that name; false when there is none.
    bool removePort(const QString& port_name);
    QList<Record> ports() const { return _ports; }
    // How many times the ports were listed.
    int listings() const { return _listings; }

    QList<Record> availablePorts() const override;
    bool isBusy(const QString& port_name) const override;

private:
    bool isHeld(const Record& port) const;

    QList<Record> _ports;
    mutable int _listings = 0;
    ZData::DMI::ISerialPortLister* _previous = nullptr;
};

} // namespace TestSupport
