#pragma once

#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"

namespace TestSupport {

// The device-side managers, initialised in the application's order: the
// connection manager before the device manager, so that it sees a port
// opening first. Safe to call from every test class of an executable.
inline void ensureDeviceManagersInitialized(bool with_connection)
{
    ZData::TDeviceReply::registerMetaType();
    ensureServicesInitialized();
    if (ZCore::AppConfigurator::instance()->activeDeviceClass() == ZData::EDeviceClasses(-1))
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    ZData::MDeviceMessage::instance()->init();
    ZData::DM::SerialPort::instance()->init();
    ZData::DM::CommandQueue::instance()->init();
    if (with_connection)
        ZData::MConnection::instance()->init();
    ZData::MDevice::instance()->init();
    ZData::MDeviceID::instance()->init();
}

// The settings and the serial link's managers with the default class
// active, and the localisation manager after the settings when asked.
// False as soon as one of them failed.
inline bool initLinkManagers(bool with_localization = false)
{
    ZData::TDeviceReply::registerMetaType();
    ensureServicesInitialized();
    if (!ZCore::MSettings::instance()->init())
        return false;
    if (with_localization && !ZCore::MLocalization::instance()->init())
        return false;
    ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    return ZData::MDeviceMessage::instance()->init() && ZData::DM::SerialPort::instance()->init()
        && ZData::DM::CommandQueue::instance()->init() && ZData::MDevice::instance()->init();
}

} // namespace TestSupport
