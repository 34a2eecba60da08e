#pragma once

#include "core/services/khm/trm/KHMTraceData.h"

namespace ZData {
namespace KHM {
namespace TrM {

class IKHMTraceSource;

// The stored trace holder: a snapshot of the data scan's holder curve (the
// minimum, maximum or average the chart view keeps). It answers from its
// snapshot; the trace's own limits and points stay as constructed.
class KHMTraceHolderData : public KHMTraceData {
    Q_OBJECT
public:
    // The source gives the holder curve; it is not owned and must outlive
    // the holder.
    KHMTraceHolderData(ZCore::TFrequency start, ZCore::TFrequency stop, int points,
                       const IKHMTraceSource* source);
    ~KHMTraceHolderData() override;

    // A holder keeps no memory name.
    void makeMemoryName() override;
    // Takes a snapshot of the holder curve and returns the held points. An
    // empty curve changes nothing and gives an empty vector.
    QVector<DS::KHMScanPoint>& refreshPoints() override;
    // Start and stop follow the snapshot: both only recompute the span.
    void setStartHz(ZCore::TFrequency start) override;
    ZCore::TFrequency getStartHz() const override;
    void setStopHz(ZCore::TFrequency stop) override;
    ZCore::TFrequency getStopHz() const override;
    void setSpanHz(ZCore::TFrequency span) override;
    ZCore::TFrequency getSpanHz() const override;
    void setPointsCount(int points) override;
    int getPointsCount() const override;

private:
    const IKHMTraceSource* _source;
    QVector<DS::KHMScanPoint> _holder_points;
    ZCore::TFrequency _holder_start = ZCore::TFrequency(0.0);
    ZCore::TFrequency _holder_stop = ZCore::TFrequency(0.0);
    ZCore::TFrequency _holder_span = ZCore::TFrequency(0.0);
    int _holder_points_count = 0;
    // Handed out for an empty curve; emptied on every use.
    QVector<DS::KHMScanPoint> _no_points;
};

} // namespace TrM
} // namespace KHM
} // namespace ZData
