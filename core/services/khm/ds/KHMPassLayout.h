#pragma once

#include <QtGlobal>

namespace ZData {
namespace KHM {
namespace DS {

// What a range's points were measured under: the range's first and last
// frequency, its point count and the bandwidth index sent with the request.
struct KHMPassLayout {
    double start_hz = 0.0;
    double stop_hz = 0.0;
    quint16 points = 0;
    quint8 bw_index = 0;

    bool operator==(const KHMPassLayout& other) const
    {
        return start_hz == other.start_hz && stop_hz == other.stop_hz && points == other.points
            && bw_index == other.bw_index;
    }
    bool operator!=(const KHMPassLayout& other) const { return !(*this == other); }
};

} // namespace DS
} // namespace KHM
} // namespace ZData
