#pragma once

#include "core/services/khm/ds/KHMScanPoint.h"

#include <QVector>
#include <QtGlobal>

namespace ZData {
namespace KHM {
namespace DS {

class KHMScanPipeline;

// Runs the FIRST pipeline over the accumulated points; its output is what
// the charts and pages see of FIRST. Owns its pipeline.
class KHMDataScanProcessor {
public:
    // With a pipeline built from the flags.
    explicit KHMDataScanProcessor(quint16 post_process);
    ~KHMDataScanProcessor();
    KHMDataScanProcessor(const KHMDataScanProcessor&) = delete;
    KHMDataScanProcessor& operator=(const KHMDataScanProcessor&) = delete;

    // The output reuses its buffer from pass to pass.
    void process(const QVector<KHMScanPoint>& source);
    // A new pipeline from the flags; the bypass carries over.
    void rebuildPipeline(quint16 post_process);
    void clearOutput();
    const QVector<KHMScanPoint>& getOutput() const { return _output; }
    KHMScanPipeline* getPipeline() const { return _scan_pipeline; }

private:
    KHMScanPipeline* _scan_pipeline = nullptr;
    QVector<KHMScanPoint> _output;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
