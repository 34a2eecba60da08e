#pragma once

#include "core/configurator/TClassServices.h"

namespace ZData {
namespace WBQ {

class SWBQCalibration;
class SWBQDataScan;
class SWBQDeviceParams;
class SWBQTraces;

// The services the WBQ device class runs with.
ZCore::TClassServices classServices();

// The WBQ services as the WBQ preset holds them, or null when the preset is
// missing or holds another class's service. Callers keep their own soft
// assertion, so a failure names the place that needed the service.
namespace Services {
SWBQCalibration* calibration();
SWBQDataScan* dataScan();
SWBQDeviceParams* deviceParams();
SWBQTraces* traces();
} // namespace Services

} // namespace WBQ
} // namespace ZData
