#pragma once

#include "core/services/JNX/ds/JNXScanPipeline.h"
#include "core/services/abstract/pipeline/APipelineBuilder.h"

#include <QtGlobal>

namespace ZData {
namespace JNX {
namespace DS {

// Builds the JNX scan pipeline from the data scan's post-processing flag
// word. A builder starts with a new, empty pipeline.
class JNXScanPipelineBuilder final : public ZData::APipelineBuilder<JNXScanPipeline> {
public:
    JNXScanPipelineBuilder();

    // Each adds one step to the pipeline under construction; chainable.
    JNXScanPipelineBuilder& addCalibrationStep();
    JNXScanPipelineBuilder& addElDelayStep();
    JNXScanPipelineBuilder& addRefResistStep();

    // A new pipeline, owned by the caller, with the steps of the set bits of
    // the low byte in a fixed order: calibration, electrical delay,
    // reference resistance.
    static JNXScanPipeline* createFromFlags(quint16 post_process);

private:
    template <typename Step>
    JNXScanPipelineBuilder& add();
};

} // namespace DS
} // namespace JNX
} // namespace ZData
