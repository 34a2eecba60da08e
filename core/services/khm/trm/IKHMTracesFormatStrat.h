#pragma once

class QIODevice;

namespace ZData {
namespace KHM {
namespace TrM {

class KHMTraceData;

// Writes a trace as text and reads it back. The device is open in the right
// mode; the caller owns it.
class IKHMTracesFormatStrat {
public:
    virtual ~IKHMTracesFormatStrat() {}
    virtual void write(KHMTraceData* trace, QIODevice* device) = 0;
    // A new trace owned by the caller, or null when the text is refused.
    virtual KHMTraceData* read(QIODevice* device) = 0;
};

} // namespace TrM
} // namespace KHM
} // namespace ZData
