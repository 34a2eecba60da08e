#pragma once

#include "core/services/fqtest/TFQTScanPoint.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>

namespace ZData {
namespace FQT {
namespace DS {

// The bytes of one FQT level request and its reply, pure code over bytes.
// Request: the slice's frequencies as signed 64-bit little-endian hertz,
// the header argument the frequency count. Reply: per point three
// little-endian floats (reflected, incident, transmitted), the header
// argument the point count.
class FQTScanSliceCodec {
public:
    static constexpr int POINT_BYTES = 12;
    using Channels = std::array<QVector<TFQTScanPoint>, 3>;

    static QByteArray requestPayload(const QVector<quint64>& slice);

    // Why a reply cannot be stored, or an empty text: a payload that is not
    // a whole number of points, or shorter than the count it announces.
    static QString check(quint16 announced, const QByteArray& payload);
    // Points to store: the announced count, but never more than the slice
    // asked for or the payload holds.
    static int pointCount(quint16 announced, int slice_length, const QByteArray& payload);
    // Stores count points of a checked payload at first.. of every channel,
    // growing the channels with zero points as needed; the frequencies come
    // from the slice (count is at most its length).
    static void parse(const QByteArray& payload, const QVector<quint64>& slice, quint32 first, int count,
                      Channels& channels);
};

} // namespace DS
} // namespace FQT
} // namespace ZData
