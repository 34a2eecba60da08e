#pragma once

#include "core/configurator/TClassServices.h"

namespace ZData {
namespace FQT {

class SFQTDataScan;

// The services the FQT device class runs with: its own data scan, null
// services otherwise, and a settings upgrader that never upgrades.
ZCore::TClassServices classServices();

// The FQT data scan as the FQT preset holds it, or null when the preset is
// missing or holds another class's service. Callers keep their own soft
// assertion, so a failure names the place that needed the service.
namespace Services {
SFQTDataScan* dataScan();
} // namespace Services

} // namespace FQT
} // namespace ZData
