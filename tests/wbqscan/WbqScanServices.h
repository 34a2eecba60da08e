#pragma once

#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceInfo.h"
#include "core/managers/TDeviceReply.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/SWBQDataScan.h"

namespace TestSupport {

// The services and the settings the WBQ data scan works with, once per
// executable; false when the settings could not start.
inline bool initWbqScanServices()
{
    ZData::TDeviceReply::registerMetaType();
    qRegisterMetaType<ZData::WBQ::EWBQScanChannels>();
    ensureServicesInitialized();
    return ZCore::MSettings::instance()->init();
}

// As after a start-up: a device in its main application, WBQ active; false
// when the data scan has no range slicer.
inline bool activateWbqAsAfterStartup()
{
    ZData::TDeviceInfo info;
    info.state = ZData::EDeviceStates::MAINAPP;
    ZData::MDevice::instance()->setDeviceInfo(info);
    ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
    return ZData::WBQ::SWBQDataScan::instance()->getRangeSliced() != nullptr;
}

} // namespace TestSupport
