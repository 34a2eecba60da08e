#include "WBQDataScanProcessor.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/ds/WBQScanPipeline.h"
#include "core/services/WBQ/ds/WBQScanPipelineBuilder.h"

namespace ZData {
namespace WBQ {
namespace DS {

WBQDataScanProcessor::WBQDataScanProcessor(quint16 channel)
    : _channel(qBound(quint16(EWBQScanChannels::S11), channel, quint16(EWBQScanChannels::S21)))
{
}

WBQDataScanProcessor::~WBQDataScanProcessor()
{
    delete _scan_pipeline;
}

const QVector<ZData::TScanPoint>& WBQDataScanProcessor::getProcessed() const
{
    return _processed;
}

void WBQDataScanProcessor::clearProcessed()
{
    _processed.clear();
}

WBQScanPipeline* WBQDataScanProcessor::getPipeline() const
{
    return _scan_pipeline;
}

quint16 WBQDataScanProcessor::getChannel() const
{
    return _channel;
}

void WBQDataScanProcessor::rebuildPipeline(quint16 post_process)
{
    const bool bypass = _scan_pipeline ? _scan_pipeline->isBypass() : false;
    delete _scan_pipeline;
    _scan_pipeline = WBQScanPipelineBuilder::createFromFlags(post_process);
    _scan_pipeline->setChannel(_channel);
    _scan_pipeline->setBypass(bypass);
}

void WBQDataScanProcessor::process(const QVector<ZData::TScanPoint>& source)
{
    if (!Z_ASSERT_PTR(_scan_pipeline))
        return;
    _last_source = &source;
    _whole_run_pending = false;
    _scan_pipeline->execute(source, _processed);
}

void WBQDataScanProcessor::processChanged(const QVector<ZData::TScanPoint>& source, int from, int to)
{
    if (_whole_run_pending || &source != _last_source) {
        process(source);
        return;
    }
    if (Z_ASSERT_PTR(_scan_pipeline))
        _scan_pipeline->executeChanged(source, _processed, from, to);
}

void WBQDataScanProcessor::invalidate()
{
    _whole_run_pending = true;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
