#pragma once

#include "core/services/khm/ds/KHMScanPoint.h"

#include <QPointF>
#include <QVector>

namespace ZChart {
namespace KHM {
namespace MarkSource {

// A mark's reading of one vector of points, its size and its points taken
// from the same vector; free of any view so it can be checked on its own.
namespace KHMMarkPoints {

// The point at the index clamped into the points; a zero point for none.
ZData::KHM::DS::KHMScanPoint pointAt(const QVector<ZData::KHM::DS::KHMScanPoint>& points, int index);
bool hasPoint(const QVector<ZData::KHM::DS::KHMScanPoint>& points, int index);
// The clamped point as (frequency MHz, level); (0, 0) for none.
QPointF chartPointAt(const QVector<ZData::KHM::DS::KHMScanPoint>& points, int index);
// Frequency of the first and of the last point (MHz); 0 for none.
double firstFrequency(const QVector<ZData::KHM::DS::KHMScanPoint>& points);
double lastFrequency(const QVector<ZData::KHM::DS::KHMScanPoint>& points);

} // namespace KHMMarkPoints
} // namespace MarkSource
} // namespace KHM
} // namespace ZChart
