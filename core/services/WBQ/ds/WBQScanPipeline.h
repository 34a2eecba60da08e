#pragma once

#include "core/common/TScanPoint.h"
#include "core/services/abstract/pipeline/APipeline.h"

#include <QtGlobal>

namespace ZData {
namespace WBQ {
namespace DS {

// The pipeline of one scan channel; its steps read the channel through
// their owner pointer.
class WBQScanPipeline : public ZData::APipeline<ZData::TScanPoint> {
public:
    static constexpr quint16 NO_CHANNEL = 65535;

    // Stores the channel clamped to S11..S21.
    void setChannel(quint16 channel);
    // NO_CHANNEL until setChannel() is called.
    quint16 getChannel() const;

private:
    quint16 _channel = NO_CHANNEL;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
