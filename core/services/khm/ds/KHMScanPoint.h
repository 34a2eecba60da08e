#pragma once

#include <QTypeInfo>

namespace ZData {
namespace KHM {
namespace DS {

// One spectrum point: 8 bytes, the frequency in MHz, then the level in dBm
// (dB relative to the through calibration while that step is on).
struct KHMScanPoint {
    float frequency = 0.0f;
    float level = 0.0f;
};

} // namespace DS
} // namespace KHM
} // namespace ZData

// Plain bytes: vectors of points copy them as one block.
Q_DECLARE_TYPEINFO(ZData::KHM::DS::KHMScanPoint, Q_PRIMITIVE_TYPE);

static_assert(sizeof(ZData::KHM::DS::KHMScanPoint) == 8, "KHM scan points are 8 bytes");
