#include "KHMDataScanTraceSource.h"

#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMDataScanAccumulator.h"
#include "core/services/khm/ds/KHMRangeSliced.h"

namespace ZData {
namespace KHM {
namespace TrM {

KHMDataScanTraceSource::KHMDataScanTraceSource(const SKHMDataScan* khm_ds)
    : _khm_ds(khm_ds)
{
}

KHMDataScanTraceSource::~KHMDataScanTraceSource() {}

bool KHMDataScanTraceSource::rangeParams(EKHMRangeNo range, TKHMRangeParams& params) const
{
    const DS::KHMRangeSliced* scan_range = _khm_ds ? _khm_ds->getRangeSliced(range) : nullptr;
    if (!scan_range)
        return false;
    // Points held were measured under the layout of their own pass, which
    // an edit of the range since does not change.
    const DS::KHMDataScanAccumulator* acc = _khm_ds->getAccumulator(range);
    if (acc && acc->hasData()) {
        const DS::KHMPassLayout& layout = acc->getLayout();
        params.start = ZCore::TFrequency(layout.start_hz);
        params.stop = ZCore::TFrequency(layout.stop_hz);
        params.points = layout.points;
        params.bw_index = layout.bw_index;
        return true;
    }
    params.start = scan_range->getStart();
    params.stop = scan_range->getStop();
    params.points = scan_range->getPointsCount();
    params.bw_index = scan_range->getBWIndex();
    return true;
}

void KHMDataScanTraceSource::copyRangeData(EKHMRangeNo range, QVector<DS::KHMScanPoint>& out) const
{
    if (_khm_ds)
        _khm_ds->copyRangeData(range, out);
    else
        out.clear();
}

QVector<DS::KHMScanPoint> KHMDataScanTraceSource::holderData() const
{
    return _khm_ds ? _khm_ds->getHolderData() : QVector<DS::KHMScanPoint>();
}

} // namespace TrM
} // namespace KHM
} // namespace ZData
