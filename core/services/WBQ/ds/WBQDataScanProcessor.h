#pragma once

#include "core/common/TScanPoint.h"

#include <QVector>
#include <QtGlobal>

namespace ZData {
namespace WBQ {
namespace DS {

class WBQScanPipeline;

// Runs the pipeline of one scan channel over the accumulated points and
// keeps the result for the charts. Owns its pipeline.
class WBQDataScanProcessor {
public:
    // The channel is clamped to S11..S21.
    explicit WBQDataScanProcessor(quint16 channel);
    ~WBQDataScanProcessor();
    WBQDataScanProcessor(const WBQDataScanProcessor&) = delete;
    WBQDataScanProcessor& operator=(const WBQDataScanProcessor&) = delete;

    // Runs the pipeline from source into the processed points. Needs a
    // pipeline: rebuildPipeline() comes first.
    void process(const QVector<ZData::TScanPoint>& source);
    // The same for a source that changed only in [from, to) since the last
    // run: the pipeline runs over those points alone unless anything else
    // changed (see APipeline::executeChanged), another source is given or
    // invalidate() was called since.
    void processChanged(const QVector<ZData::TScanPoint>& source, int from, int to);
    // The next run goes over all points.
    void invalidate();
    // Replaces the pipeline by one built from the flag word. The bypass
    // carries over: that keeps both pipelines on raw points while a
    // calibration turns the calibration switch off and on.
    void rebuildPipeline(quint16 post_process);

    const QVector<ZData::TScanPoint>& getProcessed() const;
    void clearProcessed();
    // Null until the first rebuild. The data scan sets its bypass directly.
    WBQScanPipeline* getPipeline() const;
    quint16 getChannel() const;

private:
    const quint16 _channel;
    WBQScanPipeline* _scan_pipeline = nullptr;
    QVector<ZData::TScanPoint> _processed;
    // What the last run went over.
    const QVector<ZData::TScanPoint>* _last_source = nullptr;
    bool _whole_run_pending = true;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
