#include "KHMScanSliceCodec.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace ZData {
namespace KHM {
namespace DS {

namespace {

float floatAt(const char* bytes)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

QByteArray KHMScanSliceCodec::requestPayload(quint64 start_hz, quint64 stop_hz, quint16 count, quint8 bw_index,
                                             quint8 scan_mode, quint8 rfi_index)
{
    QByteArray payload(REQUEST_SIZE, Qt::Uninitialized);
    char* out = payload.data();
    qToLittleEndian<qint64>(qint64(start_hz), out);
    qToLittleEndian<qint64>(qint64(stop_hz), out + 8);
    qToLittleEndian<qint16>(qint16(count), out + 16);
    out[18] = char(bw_index);
    out[19] = char(scan_mode);
    out[20] = char(rfi_index);
    return payload;
}

int KHMScanSliceCodec::pointCount(int payload_size)
{
    return payload_size > 0 ? payload_size / POINT_SIZE : 0;
}

int KHMScanSliceCodec::parseReply(const QByteArray& payload, QVector<KHMScanPoint>& out)
{
    const int n = pointCount(payload.size());
    out.resize(n);
    const char* frequencies = payload.constData();
    const char* levels = frequencies + 4 * n;
    KHMScanPoint* points = out.data();
    for (int k = 0; k < n; ++k) {
        points[k].frequency = floatAt(frequencies + 4 * k);
        // A level no instrument reports would spoil every average it
        // joins: it is read as not measured.
        const float level = floatAt(levels + 4 * k);
        points[k].level = isMeasuredLevel(level) ? level : std::numeric_limits<float>::quiet_NaN();
    }
    return n;
}

} // namespace DS
} // namespace KHM
} // namespace ZData
