#include "FQTScanSliceCodec.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace ZData {
namespace FQT {
namespace DS {

QByteArray FQTScanSliceCodec::requestPayload(const QVector<quint64>& slice)
{
    QByteArray payload(slice.size() * 8, '\0');
    char* out = payload.data();
    for (const quint64 hz : slice) {
        qToLittleEndian<qint64>(qint64(hz), out);
        out += 8;
    }
    return payload;
}

QString FQTScanSliceCodec::check(quint16 announced, const QByteArray& payload)
{
    if (payload.size() % POINT_BYTES != 0)
        return QStringLiteral("payload of %1 bytes is no whole number of points").arg(payload.size());
    if (payload.size() / POINT_BYTES < int(announced))
        return QStringLiteral("%1 points announced, %2 sent").arg(announced).arg(payload.size() / POINT_BYTES);
    return QString();
}

int FQTScanSliceCodec::pointCount(quint16 announced, int slice_length, const QByteArray& payload)
{
    return std::max(0, std::min({int(announced), slice_length, payload.size() / POINT_BYTES}));
}

void FQTScanSliceCodec::parse(const QByteArray& payload, const QVector<quint64>& slice, quint32 first, int count,
                              Channels& channels)
{
    count = std::max(0, std::min({count, slice.size(), payload.size() / POINT_BYTES}));
    const int end = int(first) + count;
    for (QVector<TFQTScanPoint>& channel : channels) {
        if (channel.size() < end)
            channel.resize(end);
    }
    const char* in = payload.constData();
    for (int h = 0; h < count; ++h) {
        for (QVector<TFQTScanPoint>& channel : channels) {
            const quint32 bits = qFromLittleEndian<quint32>(in);
            float level = 0.0f;
            std::memcpy(&level, &bits, sizeof level);
            channel[int(first) + h] = TFQTScanPoint{slice.at(h), level};
            in += 4;
        }
    }
}

} // namespace DS
} // namespace FQT
} // namespace ZData
