#pragma once

#include "core/services/WBQ/ds/WBQScanPipeline.h"
#include "core/services/abstract/pipeline/AScanProcessor.h"

#include <QtGlobal>

namespace ZData {
namespace WBQ {
namespace DS {

// Runs the pipeline of one scan channel over the accumulated points and
// keeps the result for the charts.
class WBQDataScanProcessor final : public ZData::AScanProcessor<WBQScanPipeline> {
public:
    // The channel is clamped to S11..S21.
    explicit WBQDataScanProcessor(quint16 channel);
    ~WBQDataScanProcessor() override;

    quint16 getChannel() const;

protected:
    WBQScanPipeline* buildPipeline(quint16 post_process) const override;

private:
    const quint16 _channel;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
