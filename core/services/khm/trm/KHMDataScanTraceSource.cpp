#include "KHMDataScanTraceSource.h"

#include "core/services/khm/SKHMDataScan.h"

namespace ZData {
namespace KHM {
namespace TrM {

KHMDataScanTraceSource::KHMDataScanTraceSource(const SKHMDataScan* khm_ds)
    : _khm_ds(khm_ds)
{
}

KHMDataScanTraceSource::~KHMDataScanTraceSource() {}

// INTEGRATION HOOK: the data scan's ranges (getRangeSliced, copyRangeData)
// and holder points (getHolderData) come with the data scan; until then
// there is no range and no holder curve.
bool KHMDataScanTraceSource::rangeParams(EKHMRangeNo, TKHMRangeParams&) const
{
    return false;
}

void KHMDataScanTraceSource::copyRangeData(EKHMRangeNo, QVector<DS::KHMScanPoint>& out) const
{
    out.clear();
}

QVector<DS::KHMScanPoint> KHMDataScanTraceSource::holderData() const
{
    return {};
}

} // namespace TrM
} // namespace KHM
} // namespace ZData
