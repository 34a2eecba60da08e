#pragma once

#include "charts/WBQ/EWBQChartTargetLabels.h"

namespace ZChart {
namespace JNX {

// The quantity of a view's x axis, as on WBQ: frequency, time or distance.
using EJNXChartTargetLabels = WBQ::EWBQChartTargetLabels;

} // namespace JNX
} // namespace ZChart
