#pragma once

#include "core/services/khm/ds/KHMScanPoint.h"

#include <QVector>
#include <QtGlobal>
#include <array>

namespace ZData {
namespace KHM {
namespace CAL {

// The through reference of the KHM family: one level per point index of a
// whole pass of a range (1000 points, 500 in S21), no frequencies.
class KHMCalibData {
public:
    static constexpr int LEVELS_COUNT = 1000;

    KHMCalibData();

    bool isValid() const { return _valid != 0; }
    // All levels 0 and not valid.
    void clear();
    void setValid() { _valid = 1; }
    // Level a + i of the reference takes the level of point a + i, for the
    // indexes below both the reference's end and the points' end.
    void copyLevels(const QVector<DS::KHMScanPoint>& points, quint16 first_idx, quint16 count);
    // Subtracts level i from point i, for i in first_idx .. first_idx +
    // count - 1 below both ends.
    void subtractFrom(QVector<DS::KHMScanPoint>& points, quint16 first_idx, quint16 count) const;
    float level(int index) const { return _levels[size_t(index)]; }

private:
    quint8 _valid = 0;
    std::array<float, LEVELS_COUNT> _levels{};
};

} // namespace CAL
} // namespace KHM
} // namespace ZData
