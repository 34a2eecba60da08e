#pragma once

#include "core/common/TScanPoint.h"
#include "core/services/abstract/pipeline/IPipelineStep.h"

namespace ZData {
namespace WBQ {

class SWBQDataScan;

namespace DS {

// Reference resistance: re-expresses each reflection value, measured
// against the 50-ohm system, against the data scan's reference resistance.
// The resistance is read on every run.
class WBQPSRefResist : public ZData::IPipelineStep<ZData::TScanPoint> {
public:
    // Takes the WBQ data scan from the WBQ preset.
    WBQPSRefResist();
    ~WBQPSRefResist() override;

    void execute(QVector<ZData::TScanPoint>& points) override;
    void attach(ZData::APipeline<ZData::TScanPoint>* pipeline) override;

private:
    ZData::APipeline<ZData::TScanPoint>* _pipeline = nullptr;
    SWBQDataScan* _wbq_ds = nullptr;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
