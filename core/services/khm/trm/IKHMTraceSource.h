#pragma once

#include "core/common/TFrequency.h"
#include "core/services/khm/EKHMRangeNo.h"
#include "core/services/khm/ds/KHMScanPoint.h"

#include <QVector>
#include <QtGlobal>

namespace ZData {
namespace KHM {
namespace TrM {

// What a scan range tells a trace made from it.
struct TKHMRangeParams {
    ZCore::TFrequency start = ZCore::TFrequency(0.0);
    ZCore::TFrequency stop = ZCore::TFrequency(0.0);
    int points = 0;
    // Index into the device's bandwidth list.
    quint8 bw_index = 0;
};

// Where traces and holder snapshots take their data from: the scan ranges
// and the trace-holder curve of the data scan.
class IKHMTraceSource {
public:
    virtual ~IKHMTraceSource() {}
    // The layout of the range's points held now (that of their own pass),
    // else the range's settings; false when the range does not exist (yet).
    virtual bool rangeParams(EKHMRangeNo range, TKHMRangeParams& params) const = 0;
    // out becomes a copy of the range's current points, in sweep order.
    virtual void copyRangeData(EKHMRangeNo range, QVector<DS::KHMScanPoint>& out) const = 0;
    // The trace-holder curve; implicitly shared, so taking it copies nothing.
    virtual QVector<DS::KHMScanPoint> holderData() const = 0;
};

} // namespace TrM
} // namespace KHM
} // namespace ZData
