#pragma once

#include "charts/WBQ/EWBQChartTargetUnits.h"

namespace ZChart {
namespace JNX {

// The unit of a view's x axis, as on WBQ: MHz, ns or m.
using EJNXChartTargetUnits = WBQ::EWBQChartTargetUnits;

} // namespace JNX
} // namespace ZChart
