#pragma once

#include "core/common/TScanPoint.h"
#include "core/common/TSingleton.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "core/services/abstract/ASDataScan.h"

#include <QtGlobal>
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

    // ---- Post-processing switches and values (read by the pipeline steps) ----
public:
    static constexpr qint32 EL_DELAY_LIMIT_PS = 9999;
    static constexpr quint16 REF_RESIST_MIN = 25;
    static constexpr quint16 REF_RESIST_MAX = 100;

    qint32 getElDelayValue() const;
    quint16 getRefResistValue() const;
    bool isElDelayApplied() const;
    bool isRefResistApplied() const;

    // Clamp and store only; reprocessing and the change signals belong to
    // the sweep.
    void setElDelayValue(qint32 picoseconds);
    void setRefResistValue(quint16 ohms);
    // Sets or clears one bit of the flag word.
    void setPostProcess(EWBQScanPP bit, bool enabled);

private:
    quint16 _post_process = 0;
    qint32 _el_delay_value = 0;
    quint16 _ref_resist_value = 50;
    // ---- end of post-processing block ----
    // ---- traces block ----
    DS::WBQRangeSliced* _scan_range = nullptr;
    // Processed points of S11 and S21; the sweep loop fills them.
    QVector<QVector<ZData::TScanPoint>> _processed = QVector<QVector<ZData::TScanPoint>>(2);
};

} // namespace WBQ
} // namespace ZData
