#pragma once

#include "core/common/TScanPoint.h"
#include "core/services/abstract/pipeline/IPipelineStep.h"

namespace ZData {
namespace WBQ {

class SWBQCalibration;

namespace DS {

// Calibration: hands the points of the pipeline's channel to the matching
// correction of the calibration service (S11 or S21); other channels pass
// unchanged. Its values change with the service's error terms.
class WBQPSCalibration : public ZData::IPipelineStep<ZData::TScanPoint> {
public:
    // Takes the WBQ calibration service from the WBQ preset.
    WBQPSCalibration();
    ~WBQPSCalibration() override;

    void executeRange(QVector<ZData::TScanPoint>& points, int from, int to) override;
    bool changedSinceLastRun() override;
    void attach(ZData::APipeline<ZData::TScanPoint>* pipeline) override;

private:
    ZData::APipeline<ZData::TScanPoint>* _pipeline = nullptr;
    SWBQCalibration* _wbq_calib = nullptr;
    bool _ran = false;
    quint64 _terms_generation = 0;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
