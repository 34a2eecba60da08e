#pragma once

#include "core/services/abstract/pipeline/IPipelineStep.h"
#include "core/services/khm/ds/KHMScanPoint.h"

namespace ZData {
namespace KHM {

class SKHMCalibration;

namespace DS {

// Subtracts the through reference from the levels, point by point. Points
// past the reference's end (a reply with more points than asked) pass
// unchanged.
class KHMPSCalibration : public ZData::IPipelineStep<KHMScanPoint> {
public:
    // Takes the KHM calibration service from the KHM preset.
    KHMPSCalibration();
    ~KHMPSCalibration() override;

    void executeRange(QVector<KHMScanPoint>& points, int from, int to) override;
    void attach(ZData::APipeline<KHMScanPoint>* pipeline) override;

private:
    ZData::APipeline<KHMScanPoint>* _pipeline = nullptr;
    SKHMCalibration* _khm_calib = nullptr;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
