#pragma once

#include "core/services/WBQ/ds/WBQScanPipeline.h"
#include "core/services/abstract/pipeline/APipelineBuilder.h"

#include <QtGlobal>

namespace ZData {
namespace WBQ {
namespace DS {

// Builds the scan pipeline from the data scan's post-processing flag word.
// A builder starts with a new, empty pipeline.
class WBQScanPipelineBuilder final : public ZData::APipelineBuilder<WBQScanPipeline> {
public:
    WBQScanPipelineBuilder();

    // Each adds one step to the pipeline under construction; chainable.
    WBQScanPipelineBuilder& addCalibrationStep();
    WBQScanPipelineBuilder& addElDelayStep();
    WBQScanPipelineBuilder& addRefResistStep();

    // A new pipeline, owned by the caller, with the steps of the set bits in
    // a fixed order (calibration, electrical delay, reference resistance)
    // whatever order the switches were turned on in. Its channel is not set.
    static WBQScanPipeline* createFromFlags(quint16 post_process);

private:
    template <typename Step>
    WBQScanPipelineBuilder& add();
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
