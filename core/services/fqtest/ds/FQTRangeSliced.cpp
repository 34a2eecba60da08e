#include "FQTRangeSliced.h"

#include <algorithm>

namespace ZData {
namespace FQT {
namespace DS {

namespace {

constexpr quint64 MAX_FREQUENCY_MHZ = FQTRangeSliced::MAX_FREQUENCY_HZ / 1000000;
// The family names no largest sweep; this keeps the slice count in the
// 16 bits the shared slicer counts in.
constexpr quint32 MAX_POINTS = 65535;

} // namespace

quint16 FQTRangeSliced::s_points_per_request = 0;

FQTRangeSliced::FQTRangeSliced(QObject* parent)
    : ARangeSliced(MIN_FREQUENCY_MHZ, MAX_FREQUENCY_MHZ, MAX_POINTS, QStringLiteral("FQTRangeSliced"), parent)
{
}

FQTRangeSliced::~FQTRangeSliced() {}

quint16 FQTRangeSliced::getPointsPerRequest()
{
    return s_points_per_request;
}

void FQTRangeSliced::setPointsPerRequest(quint16 points)
{
    s_points_per_request = std::min(std::max(points, MIN_POINTS_PER_REQUEST), MAX_POINTS_PER_REQUEST);
}

QVector<quint64> FQTRangeSliced::nextSlice()
{
    // The value is class-wide: a restore may have changed it since the last
    // slice of this slicer.
    setSliceLength(s_points_per_request);
    return ARangeSliced::nextSlice();
}

} // namespace DS
} // namespace FQT
} // namespace ZData
