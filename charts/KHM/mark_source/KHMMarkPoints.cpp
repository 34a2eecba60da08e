/*
 * Reads single points and end frequencies from a vector of scan points without failing on an empty
 * one or on an index outside it.
 */
#include "KHMMarkPoints.h"

#include "charts/abstract/MarkAxisMath.h"

namespace ZChart {
namespace KHM {
namespace MarkSource {
namespace KHMMarkPoints {

using ZData::KHM::DS::KHMScanPoint;

KHMScanPoint pointAt(const QVector<KHMScanPoint>& points, int index)
{
    // An empty vector has no index to clamp to, so it must be handled before at().
    if (points.isEmpty())
        return KHMScanPoint();
    return points.at(MarkAxisMath::clampIndex(index, points.size()));
}

bool hasPoint(const QVector<KHMScanPoint>& points, int index)
{
    // Unlike pointAt() this does not clamp: with 10 points, index 12 reads point 9 there but is
    // reported as absent here.
    return index >= 0 && index < points.size();
}

QPointF chartPointAt(const QVector<KHMScanPoint>& points, int index)
{
    const KHMScanPoint point = pointAt(points, index);
    return QPointF(double(point.frequency), double(point.level));
}

double firstFrequency(const QVector<KHMScanPoint>& points)
{
    return points.isEmpty() ? 0.0 : double(points.constFirst().frequency);
}

double lastFrequency(const QVector<KHMScanPoint>& points)
{
    return points.isEmpty() ? 0.0 : double(points.constLast().frequency);
}

} // namespace KHMMarkPoints
} // namespace MarkSource
} // namespace KHM
} // namespace ZChart
