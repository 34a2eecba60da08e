#pragma once

#include <QtGlobal>

namespace ZData {
namespace WBQ {

// Sweeps and calibration grids hold at most this many points: the scan
// accumulator and the four calibration arrays are fixed at this size. Every
// point count that comes from a profile, a file or the instrument is clamped
// or refused against it before it is used as an index bound.
constexpr quint16 MAX_POINTS = 1000;

} // namespace WBQ
} // namespace ZData
