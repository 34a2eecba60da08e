/*
 * Supplies the pipeline that the base class runs, built from the post-process flags by
 * KHMScanPipelineBuilder.
 */
#include "KHMDataScanProcessor.h"

#include "core/services/khm/ds/KHMScanPipelineBuilder.h"

namespace ZData {
namespace KHM {
namespace DS {

KHMDataScanProcessor::KHMDataScanProcessor(quint16 post_process)
{
    // Called from this body because a base constructor would not reach the buildPipeline override.
    rebuildPipeline(post_process);
}

KHMDataScanProcessor::~KHMDataScanProcessor() {}

KHMScanPipeline* KHMDataScanProcessor::buildPipeline(quint16 post_process) const
{
    return KHMScanPipelineBuilder::build(post_process);
}

} // namespace DS
} // namespace KHM
} // namespace ZData
