#pragma once

#include "core/services/khm/ds/KHMScanPoint.h"

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

namespace ZData {
namespace KHM {
namespace DS {

// The bytes of one KHM slice on the wire, little-endian. The request: start
// and stop in hertz (64-bit), the point count (16-bit), then the bandwidth
// index, scan mode and RF-input index (one byte each). The reply: n
// frequencies in MHz, then n levels, single precision each, with n the
// payload length / 8; bytes past 8 n are ignored. A level that is not a
// measured one (isMeasuredLevel) is read as NaN.
class KHMScanSliceCodec {
public:
    static constexpr int REQUEST_SIZE = 21;
    static constexpr int POINT_SIZE = 8;

    static QByteArray requestPayload(quint64 start_hz, quint64 stop_hz, quint16 count, quint8 bw_index,
                                     quint8 scan_mode, quint8 rfi_index);
    static int pointCount(int payload_size);
    // out becomes the reply's points (its buffer is reused); returns their
    // count.
    static int parseReply(const QByteArray& payload, QVector<KHMScanPoint>& out);
};

} // namespace DS
} // namespace KHM
} // namespace ZData
