#pragma once

#include "core/common/TScanPoint.h"

#include <QVector>
#include <QtGlobal>
#include <memory>

namespace ZData {
namespace WBQ {
namespace DS {

class WBQDataScanAccumulator;
class WBQDataScanProcessor;
class WBQRangeSliced;

// The accumulators and processors of the two scan channels: slices go in,
// the processed points the charts draw come out. Channels are clamped to
// S11..S21.
class WBQDataScanBuffers {
public:
    // The pipelines are built from the post-processing flag word.
    WBQDataScanBuffers(const WBQRangeSliced* scan_range, quint16 post_process);
    ~WBQDataScanBuffers();
    WBQDataScanBuffers(const WBQDataScanBuffers&) = delete;
    WBQDataScanBuffers& operator=(const WBQDataScanBuffers&) = delete;

    // The points of the scanned channel, or with BOTH of S11 and S21, at
    // sweep positions start..start + n - 1.
    void addSlice(quint16 scanned_channel, const QVector<ZData::TScanPoint>& first,
                  const QVector<ZData::TScanPoint>& second, quint16 start, quint16 n);
    // Runs the pipelines of the scanned channels (BOTH: S11 and S21) over
    // their accumulated points: over the points the slices changed since
    // the last run, or over all of them after a change of what the pipelines
    // apply or of the averaging. The processed points are the same either
    // way.
    void process(quint16 scanned_channel);
    const QVector<ZData::TScanPoint>& processed(quint16 channel) const;
    const QVector<ZData::TScanPoint>& accumulated(quint16 channel) const;
    // Empties out, then copies up to n points from start_idx on.
    static void copyPoints(const QVector<ZData::TScanPoint>& points, quint32 start_idx, quint32 n,
                           QVector<ZData::TScanPoint>& out);

    // The received sweeps and the processed points.
    void clear();
    void clearProcessed();
    void rebuildPipelines(quint16 post_process);
    // Inactive pipelines pass the raw points through (while a calibration
    // measures standards).
    void setPipelinesActive(bool active);

    bool isTimeAvgEnabled() const;
    quint16 getTimeAvgWindowSize() const;
    void setTimeAvgEnabled(bool enabled);
    void setTimeAvgWindowSize(quint16 passes);
    void setSuspended(bool suspended);

private:
    static int indexOf(quint16 channel);
    void addChanged(int index, int from, int to);
    void processChannel(int index);
    void invalidateProcessed();

    std::unique_ptr<WBQDataScanAccumulator> _accumulators[2];
    std::unique_ptr<WBQDataScanProcessor> _processors[2];
    // Positions [from, to) stored since the channel was processed last.
    int _changed_from[2] = {0, 0};
    int _changed_to[2] = {0, 0};
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
