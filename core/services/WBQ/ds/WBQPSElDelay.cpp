#include "WBQPSElDelay.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQServices.h"

#include <cmath>

namespace ZData {
namespace WBQ {
namespace DS {

namespace {
const float TWO_PI = 6.2831855f;
} // namespace

WBQPSElDelay::WBQPSElDelay()
{
    _wbq_ds = Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
}

WBQPSElDelay::~WBQPSElDelay() {}

void WBQPSElDelay::executeRange(QVector<ZData::TScanPoint>& points, int from, int to)
{
    if (_wbq_ds == nullptr)
        return;
    const qint32 delay_ps = _wbq_ds->getElDelayValue();
    if (!_ran || delay_ps != _delay_ps)
        _rotations.clear();
    _ran = true;
    _delay_ps = delay_ps;
    if (_rotations.size() < to)
        _rotations.resize(to);
    // Single precision throughout, like the rest of the point arithmetic.
    const float tau = float(delay_ps) / 1e12f;
    const float rad_per_hz = tau * TWO_PI;
    for (int i = from; i < to; ++i) {
        ZData::TScanPoint& point = points[i];
        TRotation& rotation = _rotations[i];
        if (!rotation.known || rotation.frequency != point.frequency) {
            const float angle = rad_per_hz * float(point.frequency);
            rotation = {point.frequency, std::cos(angle), std::sin(angle), true};
        }
        const float c = rotation.cos;
        const float s = rotation.sin;
        const float re = point.value.real();
        const float im = point.value.imag();
        point.value = {c * re - s * im, c * im + s * re};
    }
}

bool WBQPSElDelay::changedSinceLastRun()
{
    return _ran && _wbq_ds != nullptr && _wbq_ds->getElDelayValue() != _delay_ps;
}

void WBQPSElDelay::attach(ZData::APipeline<ZData::TScanPoint>* pipeline)
{
    _pipeline = pipeline;
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
