#include "KHMPSCalibration.h"

#include "core/common/ZAssert.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMCalibration.h"

#include <algorithm>

namespace ZData {
namespace KHM {
namespace DS {

KHMPSCalibration::KHMPSCalibration()
{
    _khm_calib = Services::calibration();
    // Without the calibration service the points pass unchanged: the sweep
    // goes on rather than stopping.
    Z_ASSERT_PTR(_khm_calib);
}

KHMPSCalibration::~KHMPSCalibration() {}

void KHMPSCalibration::executeRange(QVector<KHMScanPoint>& points, int from, int to)
{
    to = std::min({to, points.size(), SKHMCalibration::REFERENCE_POINTS});
    if (_khm_calib == nullptr || from < 0 || to <= from)
        return;
    _khm_calib->applyCalibration(points, quint16(from), quint16(to - from));
}

void KHMPSCalibration::attach(ZData::APipeline<KHMScanPoint>* pipeline)
{
    _pipeline = pipeline;
}

} // namespace DS
} // namespace KHM
} // namespace ZData
