/*
 * Applies the calibration service's error correction to a range of sweep points. The step learns
 * its channel from the pipeline given to attach(), so until that call executeRange() leaves the
 * points alone. Each run notes the service's correction generation, which changedSinceLastRun()
 * compares with the current one.
 */
#include "WBQPSCalibration.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQScanPipeline.h"

#include <algorithm>

namespace ZData {
namespace WBQ {
namespace DS {

WBQPSCalibration::WBQPSCalibration()
{
    _wbq_calib = Services::calibration();
    // Without the calibration service execute() passes the points on
    // unchanged: the sweep goes on uncorrected rather than stopping.
    Z_ASSERT_PTR(_wbq_calib);
}

WBQPSCalibration::~WBQPSCalibration() {}

void WBQPSCalibration::executeRange(QVector<ZData::TScanPoint>& points, int from, int to)
{
    const auto* pipeline = dynamic_cast<const WBQScanPipeline*>(_pipeline);
    if (_wbq_calib == nullptr || pipeline == nullptr || to <= from)
        return;
    _ran = true;
    // Noted before the correction is applied, so error terms that change later show up as a
    // different generation.
    _terms_generation = _wbq_calib->correctionGeneration();
    // The length is passed on as 16 bits: a range of 65536 points is cut to 65535, where a bare
    // cast would give 0.
    const quint16 length = quint16(std::min(to - from, 0xFFFF));
    switch (pipeline->getChannel()) {
    case quint16(EWBQScanChannels::S11):
        _wbq_calib->applyCalibrationS11(points, quint32(from), length);
        break;
    case quint16(EWBQScanChannels::S21):
        _wbq_calib->applyCalibrationS21(points, quint32(from), length);
        break;
    default:
        break;
    }
}

bool WBQPSCalibration::changedSinceLastRun()
{
    return _ran && _wbq_calib != nullptr && _wbq_calib->correctionGeneration() != _terms_generation;
}

void WBQPSCalibration::attach(ZData::APipeline<ZData::TScanPoint>* pipeline)
{
    _pipeline = pipeline;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
