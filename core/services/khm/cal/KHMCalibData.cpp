#include "KHMCalibData.h"

#include <algorithm>

namespace ZData {
namespace KHM {
namespace CAL {

namespace {

// End of the indexes both the reference and the points hold, from first_idx
// on; at most first_idx when there are none.
int commonEnd(int points_size, quint16 first_idx, quint16 count)
{
    return std::min({int(first_idx) + int(count), KHMCalibData::LEVELS_COUNT, points_size});
}

} // namespace

KHMCalibData::KHMCalibData()
{
    clear();
}

void KHMCalibData::clear()
{
    _levels.fill(0.0f);
    _valid = 0;
}

void KHMCalibData::copyLevels(const QVector<DS::KHMScanPoint>& points, quint16 first_idx, quint16 count)
{
    const int end = commonEnd(points.size(), first_idx, count);
    const DS::KHMScanPoint* source = points.constData();
    for (int i = first_idx; i < end; ++i)
        _levels[size_t(i)] = source[i].level;
}

void KHMCalibData::subtractFrom(QVector<DS::KHMScanPoint>& points, quint16 first_idx, quint16 count) const
{
    const int end = commonEnd(points.size(), first_idx, count);
    if (end <= int(first_idx))
        return;
    DS::KHMScanPoint* target = points.data();
    for (int i = first_idx; i < end; ++i)
        target[i].level -= _levels[size_t(i)];
}

} // namespace CAL
} // namespace KHM
} // namespace ZData
