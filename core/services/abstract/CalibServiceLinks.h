#pragma once

#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/SettingsRequests.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"

#include <QObject>

namespace ZData {
namespace Abstract {

// What a network analyzer's calibration service hears besides its own
// objects: the device's start-up, the end of a connection, the profile's
// sections and the change of the application preset.
class CalibServiceLinks {
public:
    // Appends the connections to the service's slots of the same names.
    template <class TService, class TConnections>
    static void connect(TService* service, TConnections& connections)
    {
        connections << QObject::connect(MDevice::instance(), &MDevice::signalStartupFinished, service,
                                        &TService::slotPostDeviceStartup);
        connections << QObject::connect(DM::SerialPort::instance(), &DM::SerialPort::signalClosed, service,
                                        &TService::slotSerialPortClosed);
        // The HTTP bridge ends a connection just as the serial port does.
        connections << QObject::connect(DM::TcpLink::instance(), &DM::TcpLink::signalClosed, service,
                                        &TService::slotSerialPortClosed);
        for (const QMetaObject::Connection& connection : ZCore::connectSettingsRequests(service, service))
            connections << connection;
        ZCore::AppConfigurator* configurator = ZCore::AppConfigurator::instance();
        connections << QObject::connect(configurator, &ZCore::AppConfigurator::signalChangingPreset, service,
                                        &TService::slotChangingAppPreset);
        connections << QObject::connect(configurator, &ZCore::AppConfigurator::signalPostChangedPreset, service,
                                        &TService::slotPostChangedAppPreset);
    }
};

} // namespace Abstract
} // namespace ZData
