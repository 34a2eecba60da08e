#include "WBQScanSliceCodec.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace ZData {
namespace WBQ {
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

WBQScanSliceCodec::WBQScanSliceCodec(const QVector<quint64>& last_slice, bool both_channels, ESurplus surplus)
    : _last_slice(last_slice)
    , _both_channels(both_channels)
    , _surplus(surplus)
{
}

QByteArray WBQScanSliceCodec::requestPayload(quint8 bandwidth_idx, const QVector<quint64>& slice)
{
    const int n = slice.size();
    if (n < 1 || n > MAX_REQUEST_POINTS)
        return QByteArray();
    QByteArray payload(2 + 8 * n, Qt::Uninitialized);
    char* out = payload.data();
    out[0] = char(bandwidth_idx);
    out[1] = char(quint8(n));
    for (int k = 0; k < n; ++k)
        qToLittleEndian<qint64>(qint64(slice.at(k)), out + 2 + 8 * k);
    return payload;
}

int WBQScanSliceCodec::stride() const
{
    return _both_channels ? 2 * CHANNEL_VALUE_SIZE : CHANNEL_VALUE_SIZE;
}

QString WBQScanSliceCodec::check(const QByteArray& data)
{
    _points = 0;
    _announced = 0;
    if (data.size() < HEAD_SIZE)
        return QStringLiteral("reply of %1 bytes has no header").arg(data.size());
    const int asked = _last_slice.size();
    const float count = floatAt(data.constData());
    // The count travels as 16 bits; a surplus is accepted only up to that.
    const float limit = _surplus == ESurplus::KEEP_SLICE ? 65536.0f : float(asked) + 1.0f;
    // NaN fails both comparisons; the count is compared before it is
    // truncated, so no float is converted out of the integer range.
    if (asked < 1 || !(count >= 1.0f) || !(count < limit))
        return QStringLiteral("reply announces %1 points for a slice of %2").arg(double(count)).arg(asked);
    const int n = static_cast<int>(count);
    const int needed = HEAD_SIZE + n * stride();
    if (data.size() < needed)
        return QStringLiteral("reply of %1 bytes is short of %2 for %3 points").arg(data.size()).arg(needed).arg(n);
    _announced = n;
    _points = std::min(n, asked);
    return QString();
}

int WBQScanSliceCodec::pointCount() const
{
    return _points;
}

void WBQScanSliceCodec::parse(const QByteArray& data, QVector<ZData::TScanPoint>& first,
                               QVector<ZData::TScanPoint>& second) const
{
    const QVector<quint64>& last_slice = _last_slice;
    // A reply may hold fewer points than asked; those are kept. A surplus
    // is not read. Either is the instrument's, not a fault of this program.
    const int count = _points;
    // Another reply than the one checked is not read past its end.
    if (count < 1 || data.size() < HEAD_SIZE + _announced * stride())
        return;
    const char* values = data.constData() + HEAD_SIZE;
    first.resize(count);
    if (_both_channels)
        second.resize(count);
    for (int k = 0; k < count; ++k) {
        const char* p = values + k * stride();
        const quint64 f = last_slice.at(k);
        first[k] = ZData::TScanPoint{f, {floatAt(p), floatAt(p + 4)}};
        if (_both_channels)
            second[k] = ZData::TScanPoint{f, {floatAt(p + 8), floatAt(p + 12)}};
    }
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
