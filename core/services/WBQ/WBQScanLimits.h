#pragma once

namespace ZData {
namespace WBQ {

// A WBQ sweep or calibration grid holds at most this many points: the
// accumulator and calibration arrays are fixed at this size. Every count that
// comes from a profile, a file or the instrument is clamped or refused
// against it before anything is sized by it.
inline constexpr int MAX_SCAN_POINTS = 1000;

} // namespace WBQ
} // namespace ZData
