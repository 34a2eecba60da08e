#pragma once

#include "core/services/khm/EKHMRangeNo.h"

#include <QtGlobal>
#include <array>

namespace ZData {
namespace KHM {
namespace DS {

// The chart views switched on per range, and the ranges a sweep over the
// first ranges_count of them turns over: those that have views, FIRST
// alone when none has.
class KHMRangeUsers {
public:
    static constexpr int RANGES_COUNT = 4;

    void clear() { _users.fill(0); }
    // A view of the range switched on or off; false (nothing changed) for
    // a switch-off below zero.
    bool change(EKHMRangeNo range_no, bool on);
    // The views on, over every range, and of one range.
    quint16 total() const;
    quint16 of(EKHMRangeNo range_no) const { return _users[std::size_t(range_no) % RANGES_COUNT]; }
    // Whether the rotation sweeps the range, and the range it sweeps next.
    bool isSwept(EKHMRangeNo range_no, quint16 ranges_count) const;
    EKHMRangeNo sweptAfter(EKHMRangeNo range_no, quint16 ranges_count) const;

private:
    std::array<quint16, RANGES_COUNT> _users{};
};

} // namespace DS
} // namespace KHM
} // namespace ZData
