#include "WBQPSCalibration.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQScanPipeline.h"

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

void WBQPSCalibration::execute(QVector<ZData::TScanPoint>& points)
{
    const auto* pipeline = dynamic_cast<const WBQScanPipeline*>(_pipeline);
    if (_wbq_calib == nullptr || pipeline == nullptr)
        return;
    const quint16 length = quint16(points.size());
    switch (pipeline->getChannel()) {
    case quint16(EWBQScanChannels::S11):
        _wbq_calib->applyCalibrationS11(points, 0, length);
        break;
    case quint16(EWBQScanChannels::S21):
        _wbq_calib->applyCalibrationS21(points, 0, length);
        break;
    default:
        break;
    }
}

void WBQPSCalibration::attach(ZData::APipeline<ZData::TScanPoint>* pipeline)
{
    _pipeline = pipeline;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
