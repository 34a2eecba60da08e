/*
 * Fills a trace from one range of a source, or has a holder refresh its own points; a null pointer
 * ends either call early.
 */
#include "KHMTracesFillStratS11.h"

#include "core/common/ZAssert.h"
#include "core/services/khm/trm/IKHMTraceSource.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"

namespace ZData {
namespace KHM {
namespace TrM {
namespace Fill {

KHMTracesFillStratS11::KHMTracesFillStratS11(const IKHMTraceSource* source)
    : _source(source)
{
}

KHMTracesFillStratS11::~KHMTracesFillStratS11() {}

void KHMTracesFillStratS11::fill(KHMTraceData* trace, EKHMRangeNo range)
{
    if (!Z_ASSERT_PTR(_source) || !Z_ASSERT_PTR(trace))
        return;
    // Fetched only to learn whether the source can describe the range; if not, the trace keeps its
    // points.
    TKHMRangeParams params;
    if (!Z_ASSERT(_source->rangeParams(range, params)))
        return;
    _source->copyRangeData(range, trace->refreshPoints());
}

void KHMTracesFillStratS11::fillHolder(KHMTraceHolderData* holder)
{
    if (!Z_ASSERT_PTR(_source) || !Z_ASSERT_PTR(holder))
        return;
    // The source is checked but not read here.
    holder->refreshPoints();
}

} // namespace Fill
} // namespace TrM
} // namespace KHM
} // namespace ZData
