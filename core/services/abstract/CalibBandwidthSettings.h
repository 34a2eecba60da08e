#pragma once

#include <QString>
#include <QtGlobal>

namespace ZData {
namespace Abstract {

// The "Calibration" section of a profile, where the network analyzers (and
// the KHM calibration, which only reads it) keep the bandwidth index. Log
// lines go out under the caller's tag.
class CalibBandwidthSettings {
public:
    // Writes index 0 into the profile being made.
    static void writeDefaults(const QString& tag);
    static void write(const QString& tag, quint8 index);
    // The stored index (0 when absent). The index travels as one byte: a
    // stored value outside it is no position in the device's list and must
    // not wrap into one, so it gives 0, with one warning. False, and said
    // so, when no profile is loaded.
    static bool read(const QString& tag, quint8& index);
};

} // namespace Abstract
} // namespace ZData
