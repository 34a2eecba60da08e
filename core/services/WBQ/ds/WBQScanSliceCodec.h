#pragma once

#include "core/common/TScanPoint.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace ZData {
namespace WBQ {
namespace DS {

// The bytes of one slice on the wire. The request carries the bandwidth
// index and the point count (one byte each), then the frequencies as
// little-endian 64-bit hertz. The reply holds a point count and an unused
// value (float32 each), then per point the float32 real and imaginary parts
// of one channel, or of S11 then S21; it is read against the slice asked for.
class WBQScanSliceCodec {
public:
    // The request carries its point count in one byte.
    static constexpr int MAX_REQUEST_POINTS = 255;
    static constexpr int HEAD_SIZE = 8;
    static constexpr int CHANNEL_VALUE_SIZE = 8;

    // Empty when the slice holds no points or more than one request carries.
    static QByteArray requestPayload(quint8 bandwidth_idx, const QVector<quint64>& slice);

    // A reply announcing more points than the slice holds: refused, or (for
    // instruments known to send them) read for the slice's points only.
    enum class ESurplus { REFUSE, KEEP_SLICE };

    // The frequencies of the slice asked for; with both channels each point
    // carries S11 and S21.
    WBQScanSliceCodec(const QVector<quint64>& last_slice, bool both_channels,
                      ESurplus surplus = ESurplus::REFUSE);

    // The reason to drop the reply, or an empty text when it answers the
    // slice; pointCount() then tells how many of its points are read. Every
    // point announced must be there, or the reply is broken.
    QString check(const QByteArray& data);
    int pointCount() const;
    // Reads the points of the reply check() accepted into first (S11, or the
    // one channel asked for) and, with both channels, S21 into second. Both
    // are resized to the point count; second stays as it is otherwise.
    void parse(const QByteArray& data, QVector<ZData::TScanPoint>& first, QVector<ZData::TScanPoint>& second) const;

private:
    int stride() const;

    QVector<quint64> _last_slice;
    bool _both_channels;
    ESurplus _surplus;
    int _announced = 0;
    int _points = 0;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
