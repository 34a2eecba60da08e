#pragma once

#include <QString>
#include <QtGlobal>

namespace ZData {
namespace Abstract {

// The "Calibration" section of a profile, where the network analyzers keep
// the bandwidth index. Log lines go out under the caller's tag.
class CalibBandwidthSettings {
public:
    // Writes index 0 into the profile being made.
    static void writeDefaults(const QString& tag);
    static void write(const QString& tag, quint8 index);
    // The stored value (0 when absent); false, and said so, when no
    // profile is loaded.
    static bool read(const QString& tag, int& stored);
};

} // namespace Abstract
} // namespace ZData
