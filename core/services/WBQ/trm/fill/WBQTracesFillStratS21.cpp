/*
 * Fills S11 and S21 of a trace from the current scan, using the one-channel copy once for each.
 * The point count is read from the trace, which must have it set beforehand.
 */
#include "WBQTracesFillStratS21.h"

#include "WBQTracesFillStratS11.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"

namespace ZData {
namespace WBQ {
namespace TrM {
namespace Fill {

WBQTracesFillStratS21::WBQTracesFillStratS21() {}

WBQTracesFillStratS21::~WBQTracesFillStratS21() {}

void WBQTracesFillStratS21::fill(WBQTraceData* trace)
{
    SWBQDataScan* wbq_ds = Services::dataScan();
    Z_ASSERT_PTR(wbq_ds);
    DS::WBQRangeSliced* scan_range = wbq_ds ? wbq_ds->getRangeSliced() : nullptr;
    Z_ASSERT_PTR(scan_range);
    if (!Z_ASSERT_PTR(trace))
        return;

    const int n = trace->getPoints();
    // Done before the services are tested, so without them the trace still holds two channels,
    // both empty, and none of its old points.
    trace->setChannels(2);
    if (!wbq_ds || !scan_range)
        return;
    WBQTracesFillStratS11::copyChannel(wbq_ds, scan_range, 1, n, trace->getChannelData(1));
    WBQTracesFillStratS11::copyChannel(wbq_ds, scan_range, 2, n, trace->getChannelData(2));
}

} // namespace Fill
} // namespace TrM
} // namespace WBQ
} // namespace ZData
