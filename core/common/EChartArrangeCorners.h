#pragma once

namespace ZCommon {

// Cells of the 2 x 2 chart grid; a chart view holds -1 until it is placed.
// The printed names are settings group names.
enum class EChartArrangeCorners : int {
    UL = 0,
    UR = 1,
    BL = 2,
    BR = 3,
};

} // namespace ZCommon
