#pragma once

class QIODevice;

namespace ZData {
namespace JNX {
namespace TrM {

class JNXTraceData;

// Writes a trace as the text of one file kind and reads it back. The device
// is open in the right mode; the caller owns it.
class IJNXTracesFormatStrat {
public:
    virtual ~IJNXTracesFormatStrat() {}
    virtual void write(JNXTraceData* trace, QIODevice* device) = 0;
    // A new trace owned by the caller, or null for a text that is no trace.
    virtual JNXTraceData* read(QIODevice* device) = 0;
};

} // namespace TrM
} // namespace JNX
} // namespace ZData
