#pragma once

#include "core/configurator/TClassServices.h"

namespace ZData {
namespace JNX {

class IJNXScanCorrection;
class SJNXCalibration;
class SJNXDataScan;
class SJNXDeviceParams;
class SJNXTraces;

// The services the JNX device class runs with.
ZCore::TClassServices classServices();

// The JNX services as the JNX preset holds them, or null when the preset is
// missing or holds another class's service. Callers keep their own soft
// assertion, so a failure names the place that needed the service.
namespace Services {
SJNXCalibration* calibration();
SJNXDataScan* dataScan();
SJNXDeviceParams* deviceParams();
SJNXTraces* traces();
// The correction of the preset's calibration service; null when that
// service does not provide one.
IJNXScanCorrection* scanCorrection();
} // namespace Services

} // namespace JNX
} // namespace ZData
