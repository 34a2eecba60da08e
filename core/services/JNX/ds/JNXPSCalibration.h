#pragma once

#include "core/common/TScanPoint.h"
#include "core/services/abstract/pipeline/IPipelineStep.h"

namespace ZData {
namespace JNX {

class IJNXScanCorrection;

namespace DS {

// Calibration: hands the points to the calibration's one-port correction.
// Its values change with the correction.
class JNXPSCalibration : public ZData::IPipelineStep<ZData::TScanPoint> {
public:
    // Takes the correction of the JNX preset's calibration service.
    JNXPSCalibration();
    // Works with the given correction (not owned).
    explicit JNXPSCalibration(IJNXScanCorrection* correction);
    ~JNXPSCalibration() override;

    void executeRange(QVector<ZData::TScanPoint>& points, int from, int to) override;
    bool changedSinceLastRun() override;
    void attach(ZData::APipeline<ZData::TScanPoint>* pipeline) override;

private:
    ZData::APipeline<ZData::TScanPoint>* _pipeline = nullptr;
    IJNXScanCorrection* _jnx_calib = nullptr;
    bool _ran = false;
    quint64 _generation = 0;
};

} // namespace DS
} // namespace JNX
} // namespace ZData
