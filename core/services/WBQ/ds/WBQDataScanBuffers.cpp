/*
 * Keeps an accumulator and a processor for each of the two scan channels, S11 at index 0 and S21
 * at index 1. addSlice() stores points and widens the channel's changed span; process() hands the
 * accumulated points and that span to the processor, then empties the span. Changes to the
 * averaging or suspension go to both accumulators and invalidate the processed points, because the
 * span records only where slices arrived.
 */
#include "WBQDataScanBuffers.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/ds/WBQDataScanAccumulator.h"
#include "core/services/WBQ/ds/WBQDataScanProcessor.h"
#include "core/services/WBQ/ds/WBQScanPipeline.h"

#include <algorithm>

namespace ZData {
namespace WBQ {
namespace DS {

WBQDataScanBuffers::WBQDataScanBuffers(const WBQRangeSliced* scan_range, quint16 post_process)
{
    for (int i = 0; i < 2; ++i) {
        _processors[i].reset(new WBQDataScanProcessor(quint16(i + 1)));
        // Built in a separate call after construction, since a base class constructor could not
        // reach the override of buildPipeline().
        _processors[i]->rebuildPipeline(post_process);
        _accumulators[i].reset(new WBQDataScanAccumulator(scan_range));
    }
}

WBQDataScanBuffers::~WBQDataScanBuffers() {}

int WBQDataScanBuffers::indexOf(quint16 channel)
{
    // Channel numbers start at 1: 1 gives index 0 and 2 gives index 1. The clamp keeps other
    // numbers inside the arrays, so 0 gives index 0 and 7 gives index 1.
    return qBound<quint16>(1, channel, 2) - 1;
}

void WBQDataScanBuffers::addSlice(quint16 scanned_channel, const QVector<ZData::TScanPoint>& first,
                                  const QVector<ZData::TScanPoint>& second, quint16 start, quint16 n)
{
    // For a single channel the points are in first, even when that channel is S21; second is not
    // read.
    if (scanned_channel != quint16(EWBQScanChannels::BOTH)) {
        const int index = indexOf(scanned_channel);
        _accumulators[index]->addSlice(first, start, n);
        addChanged(index, start, start + n);
        return;
    }
    _accumulators[0]->addSlice(first, start, n);
    _accumulators[1]->addSlice(second, start, n);
    addChanged(0, start, start + n);
    addChanged(1, start, start + n);
}

void WBQDataScanBuffers::addChanged(int index, int from, int to)
{
    // Equal bounds mean an empty span, which has to be replaced, not merged: merging [100, 150)
    // into [0, 0) would start at 0. A later slice [300, 350) then gives [100, 350), so the gap
    // between the slices is processed as well.
    if (_changed_from[index] == _changed_to[index]) {
        _changed_from[index] = from;
        _changed_to[index] = to;
        return;
    }
    _changed_from[index] = std::min(_changed_from[index], from);
    _changed_to[index] = std::max(_changed_to[index], to);
}

void WBQDataScanBuffers::processChannel(int index)
{
    _processors[index]->processChanged(_accumulators[index]->getResultData(), _changed_from[index],
                                       _changed_to[index]);
    // Emptied only after the run has used it; the next run then starts from the slices added
    // later.
    _changed_from[index] = 0;
    _changed_to[index] = 0;
}

void WBQDataScanBuffers::process(quint16 scanned_channel)
{
    switch (scanned_channel) {
    case quint16(EWBQScanChannels::BOTH):
        processChannel(0);
        processChannel(1);
        break;
    case quint16(EWBQScanChannels::S11):
        processChannel(0);
        break;
    case quint16(EWBQScanChannels::S21):
        processChannel(1);
        break;
    default:
        // Unlike the lookups through indexOf(), an unknown channel is not clamped here: nothing is
        // processed and the changed spans stay.
        Z_ASSERT(false);
        break;
    }
}

const QVector<ZData::TScanPoint>& WBQDataScanBuffers::processed(quint16 channel) const
{
    return _processors[indexOf(channel)]->getProcessed();
}

const QVector<ZData::TScanPoint>& WBQDataScanBuffers::accumulated(quint16 channel) const
{
    return _accumulators[indexOf(channel)]->getResultData();
}

void WBQDataScanBuffers::copyPoints(const QVector<ZData::TScanPoint>& points, quint32 start_idx, quint32 n,
                                    QVector<ZData::TScanPoint>& out)
{
    // out must not be the vector that points refers to, or this would empty the source.
    out.clear();
    if (n == 0 || start_idx >= static_cast<quint32>(points.size()))
        return;
    // The start was tested above, so the unsigned subtraction cannot wrap. With 100 points, a
    // start of 90 and n of 50, 10 points are copied.
    const quint32 count = qMin(n, static_cast<quint32>(points.size()) - start_idx);
    out = points.mid(static_cast<int>(start_idx), static_cast<int>(count));
}

void WBQDataScanBuffers::clear()
{
    for (const auto& accumulator : _accumulators)
        accumulator->clearData();
    clearProcessed();
    // The spans name positions in the sweeps just dropped, so they have to go with them.
    for (int i = 0; i < 2; ++i) {
        _changed_from[i] = 0;
        _changed_to[i] = 0;
    }
}

void WBQDataScanBuffers::invalidateProcessed()
{
    for (const auto& processor : _processors)
        processor->invalidate();
}

void WBQDataScanBuffers::clearProcessed()
{
    for (const auto& processor : _processors)
        processor->clearProcessed();
}

void WBQDataScanBuffers::rebuildPipelines(quint16 post_process)
{
    for (const auto& processor : _processors)
        processor->rebuildPipeline(post_process);
}

void WBQDataScanBuffers::setPipelinesActive(bool active)
{
    for (const auto& processor : _processors) {
        // A processor without a pipeline is skipped. The flag is inverted because the pipeline
        // knows only a bypass.
        if (WBQScanPipeline* pipeline = processor->getPipeline())
            pipeline->setBypass(!active);
    }
}

bool WBQDataScanBuffers::isTimeAvgEnabled() const
{
    // The setters below treat both accumulators alike, so the first one can answer for the pair.
    return _accumulators[0]->isTimeAvgEnabled();
}

quint16 WBQDataScanBuffers::getTimeAvgWindowSize() const
{
    return _accumulators[0]->getTimeAvgWindowSize();
}

void WBQDataScanBuffers::setTimeAvgEnabled(bool enabled)
{
    for (const auto& accumulator : _accumulators)
        accumulator->setTimeAvgEnabled(enabled);
    invalidateProcessed();
}

void WBQDataScanBuffers::setTimeAvgWindowSize(quint16 passes)
{
    for (const auto& accumulator : _accumulators)
        accumulator->setTimeAvgWindowSize(passes);
    invalidateProcessed();
}

void WBQDataScanBuffers::setSuspended(bool suspended)
{
    for (const auto& accumulator : _accumulators)
        accumulator->setSuspended(suspended);
    invalidateProcessed();
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
