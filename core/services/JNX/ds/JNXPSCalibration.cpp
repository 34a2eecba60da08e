#include "JNXPSCalibration.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/IJNXScanCorrection.h"
#include "core/services/JNX/JNXServices.h"

#include <algorithm>

namespace ZData {
namespace JNX {
namespace DS {

JNXPSCalibration::JNXPSCalibration()
    : JNXPSCalibration(Services::scanCorrection())
{
}

JNXPSCalibration::JNXPSCalibration(IJNXScanCorrection* correction)
    : _jnx_calib(correction)
{
    // Without a correction the points pass unchanged: the sweep goes on
    // uncorrected rather than stopping.
    Z_ASSERT_PTR(_jnx_calib);
}

JNXPSCalibration::~JNXPSCalibration() {}

void JNXPSCalibration::executeRange(QVector<ZData::TScanPoint>& points, int from, int to)
{
    if (_jnx_calib == nullptr || to <= from)
        return;
    _ran = true;
    _generation = _jnx_calib->correctionGeneration();
    // A sweep holds at most 1000 points, so both fit 16 bits.
    _jnx_calib->applyCalibration(points, quint16(std::min(from, 0xFFFF)), quint16(std::min(to - from, 0xFFFF)));
}

bool JNXPSCalibration::changedSinceLastRun()
{
    return _ran && _jnx_calib != nullptr && _jnx_calib->correctionGeneration() != _generation;
}

void JNXPSCalibration::attach(ZData::APipeline<ZData::TScanPoint>* pipeline)
{
    _pipeline = pipeline;
}

} // namespace DS
} // namespace JNX
} // namespace ZData
