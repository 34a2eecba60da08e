#pragma once

#include "configurator/ServicesSetup.h"
#include "core/common/TFrequency.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"

namespace TestSupport {

// The JNX data scan's sweep set to start .. stop MHz in the given points,
// as the chart math reads it; null when the JNX preset is missing.
inline ZData::JNX::DS::JNXRangeSliced* setJnxSweep(double start_mhz, double stop_mhz, quint32 points)
{
    ensureServicesInitialized();
    ZData::JNX::SJNXDataScan* ds = ZData::JNX::Services::dataScan();
    if (!ds)
        return nullptr;
    if (!ds->getScanRange())
        ds->loadResources();
    ZData::JNX::DS::JNXRangeSliced* range = ds->getScanRange();
    range->setStart(ZCore::TFrequency(start_mhz, ZCore::TFrequency::MHz), false);
    range->setStop(ZCore::TFrequency(stop_mhz, ZCore::TFrequency::MHz), false);
    range->setPoints(points, false);
    return range;
}

} // namespace TestSupport
