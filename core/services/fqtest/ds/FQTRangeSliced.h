#pragma once

#include "core/services/abstract/ARangeSliced.h"

namespace ZData {
namespace FQT {
namespace DS {

// Sweep range of the FQT data scan, 1 MHz to 8.8 GHz, cut into slices of
// the points-per-request value that all FQT slicers share. Start and stop
// follow the same rules as the other families' ranges; the FQT pages set
// neither center nor span.
class FQTRangeSliced : public ZData::Abstract::ARangeSliced {
    Q_OBJECT
public:
    static constexpr quint64 MIN_FREQUENCY_MHZ = 1;
    static constexpr quint64 MAX_FREQUENCY_HZ = 8800000000ull;
    // The range of points per request the instrument serves.
    static constexpr quint16 MIN_POINTS_PER_REQUEST = 1;
    static constexpr quint16 MAX_POINTS_PER_REQUEST = 41;

    explicit FQTRangeSliced(QObject* parent = nullptr);
    ~FQTRangeSliced() override;

    // Shared by every FQT slicer; 0 until a profile sets it.
    static quint16 getPointsPerRequest();
    // Held to 1..41: a profile's 0 would keep the sweep on one point.
    static void setPointsPerRequest(quint16 points);

    // The next slice, of at most the points per request in force now.
    QVector<quint64> nextSlice();

private:
    using ARangeSliced::setCenter;
    using ARangeSliced::setSpan;

    static quint16 s_points_per_request;
};

} // namespace DS
} // namespace FQT
} // namespace ZData
