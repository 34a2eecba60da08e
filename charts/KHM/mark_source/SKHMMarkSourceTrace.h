#pragma once

#include "charts/KHM/AKHMMarkSource.h"

#include <QPointer>
#include <QVector>

namespace ZData {
namespace KHM {
namespace TrM {
class KHMTraceData;
}
}
}

namespace ZChart {
namespace KHM {
namespace MarkSource {

// One entry of the traces store: the mark's series index minus one. The
// trace is guarded: once the store deleted it the source reads no points.
class SKHMMarkSourceTrace : public AKHMMarkSource {
public:
    explicit SKHMMarkSourceTrace(ZKHMMark* target_mark);

    ZData::KHM::DS::KHMScanPoint scanPointAt(int index) const override;
    bool hasPoint(int index) const override;
    QPointF chartPointAt(int index) const override;
    double startValue() const override;
    double stopValue() const override;
    double spanValue() const override;
    int pointCount() const override;

private:
    // The one vector its count and its points come from: a stored holder
    // keeps no points of its own and reads the view's holder curve, as the
    // view draws it.
    const QVector<ZData::KHM::DS::KHMScanPoint>& points() const;

    QPointer<ZData::KHM::TrM::KHMTraceData> _trace_data;
};

} // namespace MarkSource
} // namespace KHM
} // namespace ZChart
