#pragma once

#include "charts/KHM/AKHMMarkSource.h"

namespace ZChart {
namespace KHM {
namespace MarkSource {

// The view's trace-holder curve, as the view refills it at every holder step.
class SKHMMarkSourceTraceHolder : public AKHMMarkSource {
public:
    explicit SKHMMarkSourceTraceHolder(ZKHMMark* target_mark);

    ZData::KHM::DS::KHMScanPoint scanPointAt(int index) const override;
    bool hasPoint(int index) const override;
    QPointF chartPointAt(int index) const override;
    double startValue() const override;
    double stopValue() const override;
    double spanValue() const override;
    int pointCount() const override;

private:
    const QVector<ZData::KHM::DS::KHMScanPoint>& points() const;
};

} // namespace MarkSource
} // namespace KHM
} // namespace ZChart
