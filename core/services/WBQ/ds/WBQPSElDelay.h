#pragma once

#include "core/common/TScanPoint.h"
#include "core/services/abstract/pipeline/IPipelineStep.h"

namespace ZData {
namespace WBQ {

class SWBQDataScan;

namespace DS {

// Electrical delay: turns each value's phase by 2*pi*f*tau, tau being the
// data scan's delay. The delay is read on every run, so a new value takes
// effect without a rebuild.
class WBQPSElDelay : public ZData::IPipelineStep<ZData::TScanPoint> {
public:
    // Takes the WBQ data scan from the WBQ preset.
    WBQPSElDelay();
    ~WBQPSElDelay() override;

    void execute(QVector<ZData::TScanPoint>& points) override;
    void attach(ZData::APipeline<ZData::TScanPoint>* pipeline) override;

private:
    ZData::APipeline<ZData::TScanPoint>* _pipeline = nullptr;
    SWBQDataScan* _wbq_ds = nullptr;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
