#pragma once

#include "core/services/JNX/ds/JNXScanPipeline.h"
#include "core/services/abstract/pipeline/AScanProcessor.h"

namespace ZData {
namespace JNX {
namespace DS {

// Runs the JNX scan pipeline over the accumulator's result and keeps the
// processed points the charts, traces and markers read.
class JNXDataScanProcessor final : public ZData::AScanProcessor<JNXScanPipeline> {
public:
    JNXDataScanProcessor();
    ~JNXDataScanProcessor() override;

protected:
    JNXScanPipeline* buildPipeline(quint16 post_process) const override;
};

} // namespace DS
} // namespace JNX
} // namespace ZData
