#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <complex>

namespace ZData {

// One network-analyzer point: frequency in hertz and the complex value
// (re, im) measured there. A default point is all zero.
struct TScanPoint {
    quint64 frequency = 0;
    std::complex<float> value{0.0f, 0.0f};
};

} // namespace ZData

Q_DECLARE_TYPEINFO(ZData::TScanPoint, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(ZData::TScanPoint)
