#include "WBQRangeSliced.h"

#include "core/services/WBQ/WBQScanLimits.h"

#include <algorithm>

namespace ZData {
namespace WBQ {
namespace DS {

WBQRangeSliced::WBQRangeSliced(QObject* parent)
    : ARangeSliced(minFrequencyMHz, maxFrequencyMHz, maxScanPoints, QStringLiteral("WBQRangeSliced"), parent)
{
}

WBQRangeSliced::~WBQRangeSliced() {}

void WBQRangeSliced::updateSliceLength(bool single_channel)
{
    const qint32 per_request = single_channel ? pointsPerRequest : pointsPerRequestBoth;
    // One below the packet's point count, and never more than 255 points, so
    // the count fits the request's count byte. 0 (no instrument yet) wraps to
    // 65535 on purpose: no request is sent before a start-up. A packet for a
    // single point gives a slice of one point.
    setSliceLength(static_cast<quint16>(static_cast<quint16>(std::min(per_request, qint32(256))) - 1));
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
