#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <complex>

namespace ZData {

// One network-analyzer point: frequency in hertz and its complex value.
// A default point is all zero.
struct TScanPoint {
    quint64 frequency = 0;
    std::complex<float> value;
};

static_assert(sizeof(TScanPoint) == 16, "a scan point is 16 bytes");

} // namespace ZData

Q_DECLARE_METATYPE(ZData::TScanPoint)
