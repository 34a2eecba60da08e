#pragma once

#include <QVector>
#include <QtGlobal>

class QIODevice;

namespace ZData {
namespace WBQ {
namespace TrM {

class WBQTraceData;

// Writes a trace as the text of one file kind and reads it back. The device
// is open in the right mode; the caller owns it.
class IWBQTracesFormatStrat {
public:
    virtual ~IWBQTracesFormatStrat() {}
    virtual void write(WBQTraceData* trace, QIODevice* device) = 0;
    // The channels (1 S11, 2 S21) every point line of the file needs.
    virtual QVector<quint16> neededChannels() const = 0;
    // Always a new trace, owned by the caller, possibly without points.
    // Reading stops once the trace holds more than maxScanPoints points, so
    // an oversized file shows as such without being read whole.
    virtual WBQTraceData* read(QIODevice* device) = 0;
};

} // namespace TrM
} // namespace WBQ
} // namespace ZData
