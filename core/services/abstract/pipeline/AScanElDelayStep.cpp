#include "AScanElDelayStep.h"

#include <cmath>

namespace ZData {
namespace Abstract {

namespace {
const float TWO_PI = 6.2831855f;
} // namespace

AScanElDelayStep::~AScanElDelayStep() {}

void AScanElDelayStep::executeRange(QVector<ZData::TScanPoint>& points, int from, int to)
{
    qint32 delay_ps = 0;
    if (!readDelay(delay_ps))
        return;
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

bool AScanElDelayStep::changedSinceLastRun()
{
    qint32 delay_ps = 0;
    return _ran && readDelay(delay_ps) && delay_ps != _delay_ps;
}

void AScanElDelayStep::attach(ZData::APipeline<ZData::TScanPoint>* pipeline)
{
    _pipeline = pipeline;
}

} // namespace Abstract
} // namespace ZData
