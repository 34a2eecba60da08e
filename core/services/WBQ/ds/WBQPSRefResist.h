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

    void executeRange(QVector<ZData::TScanPoint>& points, int from, int to) override;
    bool changedSinceLastRun() override;
    void attach(ZData::APipeline<ZData::TScanPoint>* pipeline) override;

private:
    ZData::APipeline<ZData::TScanPoint>* _pipeline = nullptr;
    SWBQDataScan* _wbq_ds = nullptr;
    bool _ran = false;
    quint16 _ohms = 0;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
