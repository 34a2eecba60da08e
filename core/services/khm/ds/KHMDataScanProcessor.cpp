#include "KHMDataScanProcessor.h"

#include "core/common/ZAssert.h"
#include "core/services/khm/ds/KHMScanPipeline.h"
#include "core/services/khm/ds/KHMScanPipelineBuilder.h"

namespace ZData {
namespace KHM {
namespace DS {

KHMDataScanProcessor::KHMDataScanProcessor(quint16 post_process)
{
    rebuildPipeline(post_process);
}

KHMDataScanProcessor::~KHMDataScanProcessor()
{
    delete _scan_pipeline;
}

void KHMDataScanProcessor::process(const QVector<KHMScanPoint>& source)
{
    if (!Z_ASSERT_PTR(_scan_pipeline))
        return;
    _scan_pipeline->execute(source, _output);
}

void KHMDataScanProcessor::rebuildPipeline(quint16 post_process)
{
    const bool bypass = _scan_pipeline ? _scan_pipeline->isBypass() : false;
    delete _scan_pipeline;
    _scan_pipeline = KHMScanPipelineBuilder::build(post_process);
    _scan_pipeline->setBypass(bypass);
}

void KHMDataScanProcessor::clearOutput()
{
    _output.clear();
}

} // namespace DS
} // namespace KHM
} // namespace ZData
