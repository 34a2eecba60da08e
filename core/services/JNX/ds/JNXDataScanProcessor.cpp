/*
 * Supplies the JNX-specific part of the scan processor: a pipeline built anew from the
 * post-processing flags on each call.
 */
#include "JNXDataScanProcessor.h"

#include "core/services/JNX/ds/JNXScanPipelineBuilder.h"

namespace ZData {
namespace JNX {
namespace DS {

JNXDataScanProcessor::JNXDataScanProcessor() {}

JNXDataScanProcessor::~JNXDataScanProcessor() {}

JNXScanPipeline* JNXDataScanProcessor::buildPipeline(quint16 post_process) const
{
    return JNXScanPipelineBuilder::createFromFlags(post_process);
}

} // namespace DS
} // namespace JNX
} // namespace ZData
