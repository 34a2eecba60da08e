#pragma once

#include "charts/JNX/EJNXLossType.h"
#include "charts/WBQ/config/WBQConfigBase.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWR.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"

namespace ZChart {
namespace JNX {
namespace Config {

// The per-type objects a JNX view keeps exactly as a WBQ view does: the
// clamp range, the loss display, the phase grid, the SWR limit line with
// the circular zoom and the SWR grid, with the same settings keys.
using JNXConfigBase = WBQ::Config::WBQConfigBase;
using JNXConfigLoss = WBQ::Config::WBQConfigLoss;
using JNXConfigPhase = WBQ::Config::WBQConfigPhase;
using JNXConfigSWR = WBQ::Config::WBQConfigSWR;
using JNXConfigSWRCircular = WBQ::Config::WBQConfigSWRCircular;
using JNXConfigSWRLine = WBQ::Config::WBQConfigSWRLine;

} // namespace Config
} // namespace JNX
} // namespace ZChart
