#pragma once

#include "core/common/TScanPoint.h"

#include <QVector>
#include <QtGlobal>

namespace ZData {
namespace JNX {
namespace TrM {

// What a trace is made of and stamped with, from the data scan and the
// calibration service: the scan range, its processed points, the bandwidth
// index in use and the reference impedance.
class IJNXTraceSource {
public:
    virtual ~IJNXTraceSource() {}
    // False when there is no scan range.
    virtual bool hasScanRange() const = 0;
    virtual double scanStartHz() const = 0;
    virtual double scanStopHz() const = 0;
    virtual int scanPoints() const = 0;
    // The frequency of every point of the range, in hertz.
    virtual QVector<quint64> scanFrequencies() const = 0;
    // At most count processed points from index 0 (fewer mid-sweep).
    virtual QVector<ZData::TScanPoint> processedPoints(int count) const = 0;
    virtual quint8 bandwidthIdx() const = 0;
    // Ohms: the reference resistance while that step is on, else 50.
    virtual float refImpedance() const = 0;
};

} // namespace TrM
} // namespace JNX
} // namespace ZData
