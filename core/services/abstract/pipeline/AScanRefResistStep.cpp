#include "AScanRefResistStep.h"

#include <complex>

namespace ZData {
namespace Abstract {

namespace {
// Impedance of the system the instrument measures against.
const float SYSTEM_Z0 = 50.0f;
} // namespace

AScanRefResistStep::~AScanRefResistStep() {}

void AScanRefResistStep::executeRange(QVector<ZData::TScanPoint>& points, int from, int to)
{
    quint16 ohms = 0;
    if (!readOhms(ohms))
        return;
    _ran = true;
    _ohms = ohms;
    // With Z = Z0 (1 + G) / (1 - G), (Z - R) / (Z + R) reduces to
    // ((Z0 - R) + (Z0 + R) G) / ((Z0 + R) + (Z0 - R) G). This form has no
    // pole at G = 1: an open stays 1 instead of turning into NaN, and values
    // close to 1 keep their precision. Its own pole lies at |G| = 3 or more
    // for 25..100 ohms, outside any passive reflection.
    const float r = float(_ohms);
    const float diff = SYSTEM_Z0 - r;
    const float sum = SYSTEM_Z0 + r;
    for (int i = from; i < to; ++i) {
        ZData::TScanPoint& point = points[i];
        const std::complex<float> g = point.value;
        const std::complex<float> num = diff + sum * g;
        const std::complex<float> den = sum + diff * g;
        // Written out: the library's complex division guards against
        // overflow and infinities at several times the cost, and the
        // denominator here stays well away from both.
        const float norm = den.real() * den.real() + den.imag() * den.imag();
        point.value = std::complex<float>((num.real() * den.real() + num.imag() * den.imag()) / norm,
                                          (num.imag() * den.real() - num.real() * den.imag()) / norm);
    }
}

bool AScanRefResistStep::changedSinceLastRun()
{
    quint16 ohms = 0;
    return _ran && readOhms(ohms) && ohms != _ohms;
}

void AScanRefResistStep::attach(ZData::APipeline<ZData::TScanPoint>* pipeline)
{
    _pipeline = pipeline;
}

} // namespace Abstract
} // namespace ZData
