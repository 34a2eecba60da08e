#include "KHMRangeUsers.h"

#include <numeric>

namespace ZData {
namespace KHM {
namespace DS {

bool KHMRangeUsers::change(EKHMRangeNo range_no, bool on)
{
    quint16& users = _users[std::size_t(range_no) % RANGES_COUNT];
    if (on) {
        ++users;
        return true;
    }
    if (users == 0)
        return false;
    --users;
    return true;
}

quint16 KHMRangeUsers::total() const
{
    return std::accumulate(_users.cbegin(), _users.cend(), quint16(0));
}

bool KHMRangeUsers::isSwept(EKHMRangeNo range_no, quint16 ranges_count) const
{
    const int index = int(range_no);
    if (index >= ranges_count)
        return false;
    // With no view on, FIRST alone keeps the instrument sweeping.
    return total() == 0 ? range_no == EKHMRangeNo::FIRST : _users[std::size_t(index) % RANGES_COUNT] > 0;
}

EKHMRangeNo KHMRangeUsers::sweptAfter(EKHMRangeNo range_no, quint16 ranges_count) const
{
    for (int step = 1; step <= RANGES_COUNT; ++step) {
        const auto next = EKHMRangeNo((int(range_no) + step) % RANGES_COUNT);
        if (isSwept(next, ranges_count))
            return next;
    }
    return EKHMRangeNo::FIRST;
}

} // namespace DS
} // namespace KHM
} // namespace ZData
