#pragma once

#include <QMetaType>
#include <QTypeInfo>
#include <QVector>
#include <QtGlobal>
#include <complex>

namespace ZData {

// One network-analyzer point: 16 bytes, frequency first, then the complex
// value as real and imaginary part. A default point is all zero.
struct TScanPoint {
    quint64 frequency = 0;
    std::complex<float> value;
};

} // namespace ZData

// Plain bytes: vectors of points copy them as one block.
Q_DECLARE_TYPEINFO(ZData::TScanPoint, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(ZData::TScanPoint)

static_assert(sizeof(ZData::TScanPoint) == 16, "scan points are 16 bytes");
