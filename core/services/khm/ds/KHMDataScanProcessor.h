#pragma once

#include "core/services/abstract/pipeline/AScanProcessor.h"
#include "core/services/khm/ds/KHMScanPipeline.h"
#include "core/services/khm/ds/KHMScanPoint.h"

#include <QVector>
#include <QtGlobal>

namespace ZData {
namespace KHM {
namespace DS {

// Runs the FIRST pipeline over the accumulated points; its output is what
// the charts and pages see of FIRST. Owns its pipeline.
class KHMDataScanProcessor final : public ZData::AScanProcessor<KHMScanPipeline> {
public:
    // With a pipeline built from the flags.
    explicit KHMDataScanProcessor(quint16 post_process);
    ~KHMDataScanProcessor() override;

    // The output reuses its buffer from pass to pass.
    void clearOutput() { clearProcessed(); }
    const QVector<KHMScanPoint>& getOutput() const { return getProcessed(); }

protected:
    KHMScanPipeline* buildPipeline(quint16 post_process) const override;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
