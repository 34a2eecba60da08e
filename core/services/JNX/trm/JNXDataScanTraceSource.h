#pragma once

#include "core/services/JNX/trm/IJNXTraceSource.h"

namespace ZData {
namespace JNX {

class SJNXCalibration;
class SJNXDataScan;

namespace TrM {

// The data scan's range and processed points, and the calibration's
// bandwidth index, as traces see them.
class JNXDataScanTraceSource : public IJNXTraceSource {
public:
    // Neither is owned; a null data scan gives no range and no points, a
    // null calibration the bandwidth index 0.
    JNXDataScanTraceSource(const SJNXDataScan* jnx_ds, const SJNXCalibration* jnx_calib);
    ~JNXDataScanTraceSource() override;

    bool hasScanRange() const override;
    double scanStartHz() const override;
    double scanStopHz() const override;
    int scanPoints() const override;
    QVector<quint64> scanFrequencies() const override;
    QVector<ZData::TScanPoint> processedPoints(int count) const override;
    quint8 bandwidthIdx() const override;
    float refImpedance() const override;

private:
    const SJNXDataScan* _jnx_ds;
    const SJNXCalibration* _jnx_calib;
};

} // namespace TrM
} // namespace JNX
} // namespace ZData
