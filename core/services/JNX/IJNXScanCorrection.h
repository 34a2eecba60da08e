#pragma once

#include "core/common/TScanPoint.h"

#include <QVector>
#include <QtGlobal>

namespace ZData {
namespace JNX {

// What the JNX data scan needs of the calibration: the correction its
// calibration step applies and the bandwidth index its requests carry.
// The calibration service implements it.
class IJNXScanCorrection {
public:
    virtual ~IJNXScanCorrection() = default;

    // Corrects points[start, start + length) in place; the others stay.
    virtual void applyCalibration(QVector<ZData::TScanPoint>& points, quint16 start, quint16 length) = 0;
    // Changes whenever the correction does (a standard measured or removed,
    // a file or slot loaded, a reset): points corrected before are stale.
    virtual quint64 correctionGeneration() const = 0;
    // Sent with every scan request.
    virtual quint8 getBandwidthIdx() const = 0;
};

} // namespace JNX
} // namespace ZData
