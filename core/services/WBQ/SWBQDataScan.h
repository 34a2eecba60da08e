#pragma once

#include "core/common/TSingleton.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "core/services/abstract/ASDataScan.h"

#include <QtGlobal>

namespace ZData {
namespace WBQ {

class SWBQCalibration;
class SWBQDeviceParams;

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
};

} // namespace WBQ
} // namespace ZData
