#pragma once

#include "core/common/TScanPoint.h"
#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDataScan.h"

#include <QVector>

namespace ZData {
namespace WBQ {

class SWBQCalibration;
class SWBQDeviceParams;
namespace DS {
class WBQRangeSliced;
}

// Data scan of the WBQ network analyzer.
class SWBQDataScan : public ZData::Abstract::ASDataScan,
                     public ZCore::TSingleton<SWBQDataScan> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQDataScan>;

public:
    ~SWBQDataScan() override;

    QString tag() const override;
    void linkServices() override;

public slots:
    void slotStart() override;
    void slotStop() override;
    void slotResetScan() override;

    // ---- Sweep range and processed points, read by the traces ----
public:
    void loadResources() override;
    void unloadResources() override;
    // Owned; exists from loadResources to unloadResources.
    DS::WBQRangeSliced* getRangeSliced() const;
    // Empties out, then copies up to n processed points of the channel
    // (clamped to 1..2) from start_idx on.
    void copyProcessedPoints(quint16 channel, quint32 start_idx, quint32 n,
                             QVector<ZData::TScanPoint>& out) const;
    // The reference resistance while its processing step is on, else 50 ohms.
    float getRefImpedance() const;
    // ---- end of the traces block ----

private:
    SWBQDataScan();

    SWBQCalibration* _wbq_calib = nullptr;
    SWBQDeviceParams* _wbq_dp = nullptr;

    // ---- traces block ----
    DS::WBQRangeSliced* _scan_range = nullptr;
    // Processed points of S11 and S21; the sweep loop fills them.
    QVector<QVector<ZData::TScanPoint>> _processed = QVector<QVector<ZData::TScanPoint>>(2);
    quint16 _post_process = 0;
    quint16 _ref_resist_value = 50;
};

} // namespace WBQ
} // namespace ZData
