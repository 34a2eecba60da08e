#pragma once

#include "charts/abstract/MarkAxisMath.h"

#include <QPointF>

namespace ZChart {
namespace WBQ {
namespace MarkMove {

// Position math of the mark move strategies: value, point index and axis
// fraction on the frequency axis (MHz) and the distance-to-fault axis
// (domain units), free of any chart so it can be checked on its own. The
// same for every family's marks.
namespace AxisMath {

using ZChart::MarkAxisMath::axisFractionToValue;
using ZChart::MarkAxisMath::clampIndex;
using ZChart::MarkAxisMath::dtfPointCount;
using ZChart::MarkAxisMath::dtfValueToIndex;
using ZChart::MarkAxisMath::freqValueToIndex;
using ZChart::MarkAxisMath::isInVisibleArea;
using ZChart::MarkAxisMath::valueToAxisFraction;

} // namespace AxisMath
} // namespace MarkMove
} // namespace WBQ
} // namespace ZChart
