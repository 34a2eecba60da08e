#pragma once

#include "charts/WBQ/EWBQLossType.h"

namespace ZChart {
namespace JNX {

// How the loss chart shows the cable loss, as on WBQ: dB or dB/m.
using EJNXLossType = WBQ::EWBQLossType;

} // namespace JNX
} // namespace ZChart
