/*
 * Ties a scan processor to one channel, fixed at construction. The override of buildPipeline()
 * turns the flag word into a pipeline and marks it with that channel.
 */
#include "WBQDataScanProcessor.h"

#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/ds/WBQScanPipelineBuilder.h"

namespace ZData {
namespace WBQ {
namespace DS {

WBQDataScanProcessor::WBQDataScanProcessor(quint16 channel)
    : _channel(qBound(quint16(EWBQScanChannels::S11), channel, quint16(EWBQScanChannels::S21)))
{
}

WBQDataScanProcessor::~WBQDataScanProcessor() {}

quint16 WBQDataScanProcessor::getChannel() const
{
    return _channel;
}

WBQScanPipeline* WBQDataScanProcessor::buildPipeline(quint16 post_process) const
{
    WBQScanPipeline* pipeline = WBQScanPipelineBuilder::createFromFlags(post_process);
    // The builder is given only the flags, so the channel has to be set here before the pipeline
    // is handed out.
    pipeline->setChannel(_channel);
    return pipeline;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
