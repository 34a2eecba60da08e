/*
 * Holds the channel the calibration step reads; once set it cannot return to NO_CHANNEL, which
 * would be clamped to S21.
 */
#include "WBQScanPipeline.h"

#include "core/services/WBQ/EWBQScanChannels.h"

namespace ZData {
namespace WBQ {
namespace DS {

void WBQScanPipeline::setChannel(quint16 channel)
{
    _channel = qBound(quint16(EWBQScanChannels::S11), channel, quint16(EWBQScanChannels::S21));
}

quint16 WBQScanPipeline::getChannel() const
{
    return _channel;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
