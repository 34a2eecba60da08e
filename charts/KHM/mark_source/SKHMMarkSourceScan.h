#pragma once

#include "charts/KHM/AKHMMarkSource.h"

namespace ZData {
namespace KHM {
namespace DS {
class KHMRangeSliced;
}
}
}

namespace ZChart {
namespace KHM {
namespace MarkSource {

// The live scan of the view's target range: the range's configured grid,
// received or not, and the points received so far.
class SKHMMarkSourceScan : public AKHMMarkSource {
public:
    explicit SKHMMarkSourceScan(ZKHMMark* target_mark);

    ZData::KHM::DS::KHMScanPoint scanPointAt(int index) const override;
    bool hasPoint(int index) const override;
    QPointF chartPointAt(int index) const override;
    double startValue() const override;
    double stopValue() const override;
    double spanValue() const override;
    int pointCount() const override;

private:
    const ZData::KHM::DS::KHMRangeSliced* range() const;
};

} // namespace MarkSource
} // namespace KHM
} // namespace ZChart
