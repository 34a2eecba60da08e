#pragma once

#include "core/services/abstract/pipeline/APipelineBuilder.h"
#include "core/services/khm/ds/KHMScanPipeline.h"

#include <QtGlobal>

namespace ZData {
namespace KHM {
namespace DS {

// Builds the FIRST pipeline from the data scan's post-processing flags. A
// builder starts with a new, empty pipeline.
class KHMScanPipelineBuilder final : public ZData::APipelineBuilder<KHMScanPipeline> {
public:
    KHMScanPipelineBuilder();

    KHMScanPipelineBuilder& addCalibrationStep();

    // A new pipeline owned by the caller: the through-calibration step when
    // its bit is set, else none.
    static KHMScanPipeline* build(quint16 post_process);
};

} // namespace DS
} // namespace KHM
} // namespace ZData
