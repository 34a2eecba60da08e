#pragma once

#include "charts/WBQ/AWBQMarkSource.h"

namespace ZChart {
namespace WBQ {
namespace MarkSource {

// The live scan: the whole sweep's range, received or not.
class SWBQMarkSourceScan : public AWBQMarkSource {
public:
    explicit SWBQMarkSourceScan(ZWBQMark* target_mark);

    ZData::TScanPoint scanPointAt(quint16 channel, int index) const override;
    bool hasPoint(quint16 channel, int index) const override;
    QPointF chartPointAt(int index) const override;
    double startValue() const override;
    double stopValue() const override;
    double spanValue() const override;
    int pointCount() const override;
};

} // namespace MarkSource
} // namespace WBQ
} // namespace ZChart
