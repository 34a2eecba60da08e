#pragma once

#include <QDataStream>
#include <complex>

namespace ZCore {

// Binary codec of one complex point (the value part of a scan point): re,
// then im, each a float in the stream's byte order and precision.
class IFormatScanReplyBin {
public:
    using point = std::complex<float>;

    virtual ~IFormatScanReplyBin() {}
    virtual void writePoint(QDataStream& stream, const point& value) = 0;
    virtual void readPoint(QDataStream& stream, point& value) = 0;
};

} // namespace ZCore
