#pragma once

#include "core/configurator/TClassServices.h"

namespace ZData {
namespace KHM {

class SKHMCalibration;
class SKHMDataScan;
class SKHMDeviceParams;
class SKHMTraces;

// The services the KHM device class runs with.
ZCore::TClassServices classServices();

// The KHM services as the KHM preset holds them, or null when the preset is
// missing or holds another class's service. Callers keep their own soft
// assertion, so a failure names the place that needed the service.
namespace Services {
SKHMCalibration* calibration();
SKHMDataScan* dataScan();
SKHMDeviceParams* deviceParams();
SKHMTraces* traces();
} // namespace Services

} // namespace KHM
} // namespace ZData
