#pragma once

#include "charts/WBQ/EWBQMarkType.h"

namespace ZChart {
namespace JNX {

// What a mark reads out: the WBQ mark types, values and texts unchanged.
using EJNXMarkType = WBQ::EWBQMarkType;

} // namespace JNX
} // namespace ZChart
