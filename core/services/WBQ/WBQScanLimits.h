#pragma once

#include <QtGlobal>

namespace ZData {
namespace WBQ {

// Frequency limits of the WBQ family in megahertz, until the instrument
// reports its own scan range.
inline constexpr quint64 minFrequencyMHz = 1;
inline constexpr quint64 maxFrequencyMHz = 8800;

// Largest number of points of a sweep or a calibration grid. The accumulator
// ring and the calibration arrays are sized by it, so every point count from
// a profile, a file or the instrument is clamped or refused against it.
inline constexpr quint32 maxScanPoints = 1000;

// Packet limits of the connected instrument; 0 until the first start-up.
inline qint32 scanPacketSize = 0;       // bytes of one packet
inline qint32 pointsPerRequest = 0;     // points of one request, one channel
inline qint32 pointsPerRequestBoth = 0; // the same with both channels

// Sets the packet limits for a device type; an unknown type keeps the packet
// size already set.
void updateScanPacketLimits(quint16 device_type);

} // namespace WBQ
} // namespace ZData
