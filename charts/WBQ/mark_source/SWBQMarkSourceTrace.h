#pragma once

#include "charts/WBQ/AWBQMarkSource.h"

namespace ZData {
namespace WBQ {
namespace TrM {
class WBQTraceData;
}
}
}

namespace ZChart {
namespace WBQ {
namespace MarkSource {

// One stored trace of the traces store: the mark's series index minus one.
class SWBQMarkSourceTrace : public AWBQMarkSource {
public:
    explicit SWBQMarkSourceTrace(ZWBQMark* target_mark);

    ZData::TScanPoint scanPointAt(quint16 channel, int index) const override;
    bool hasPoint(quint16 channel, int index) const override;
    QPointF chartPointAt(int index) const override;
    double startValue() const override;
    double stopValue() const override;
    double spanValue() const override;
    int pointCount() const override;

private:
    ZData::WBQ::TrM::WBQTraceData* _trace_data = nullptr;
};

} // namespace MarkSource
} // namespace WBQ
} // namespace ZChart
