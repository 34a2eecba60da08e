#pragma once

#include "charts/WBQ/EWBQDTFDomain.h"

namespace ZChart {
namespace JNX {

// The x axis of the distance-to-fault chart, as on WBQ: time in ns or distance in m.
using EJNXDTFDomain = WBQ::EWBQDTFDomain;

} // namespace JNX
} // namespace ZChart
