/*
 * Fills a single channel of a trace from the current scan. fill() takes the point count already
 * set on the trace, lays out its channels and lets copyChannel() join the processed points with
 * the frequencies of the range. A missing service or range leaves the channels empty.
 */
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

WBQTracesFillStratS11::WBQTracesFillStratS11(quint16 channel)
    : _channel(qBound<quint16>(1, channel, 2))
{
}

WBQTracesFillStratS11::~WBQTracesFillStratS11() {}

quint16 WBQTracesFillStratS11::getChannel() const
{
    return _channel;
}

void WBQTracesFillStratS11::fill(WBQTraceData* trace)
{
    SWBQDataScan* wbq_ds = Services::dataScan();
    Z_ASSERT_PTR(wbq_ds);
    DS::WBQRangeSliced* scan_range = wbq_ds ? wbq_ds->getRangeSliced() : nullptr;
    Z_ASSERT_PTR(scan_range);
    if (!Z_ASSERT_PTR(trace))
        return;

    const int n = trace->getPoints();
    // Must come before getChannelData(), as it replaces the vectors. Channel 2 gives two vectors,
    // the first staying empty.
    trace->setChannels(_channel);
    if (wbq_ds && scan_range)
        copyChannel(wbq_ds, scan_range, _channel, n, trace->getChannelData(_channel));
}

void WBQTracesFillStratS11::copyChannel(const SWBQDataScan* wbq_ds, const DS::WBQRangeSliced* scan_range,
                                        quint16 channel, int n, QVector<ZData::TScanPoint>& out)
{
    out.clear();
    if (n <= 0)
        return;
    wbq_ds->copyProcessedPoints(channel, 0, static_cast<quint32>(n), out);
    QVector<quint64> frequencies;
    scan_range->getFrequencies(frequencies);
    // The two lists may differ in length: with 101 points and 100 frequencies, the last point
    // keeps the frequency it was copied with.
    const int count = qMin(out.size(), frequencies.size());
    for (int i = 0; i < count; ++i)
        out[i].frequency = frequencies.at(i);
}

} // namespace Fill
} // namespace TrM
} // namespace WBQ
} // namespace ZData
