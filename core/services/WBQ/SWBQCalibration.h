#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASCalibration.h"

namespace ZData {
namespace WBQ {

class SWBQDataScan;

// Calibration service of the WBQ network analyzer.
class SWBQCalibration : public ZData::Abstract::ASCalibration,
                        public ZCore::TSingleton<SWBQCalibration> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQCalibration>;

public:
    ~SWBQCalibration() override;

    QString tag() const override;
    void linkServices() override;

    // ---- Bandwidth index, read by the traces ----
    // Position of the chosen bandwidth in the device's list; every scan
    // request carries it. No range check here.
    quint8 getBandwidthIdx() const;
    void setBandwidthIdx(quint8 index);

signals:
    void signalChangedBandwidthIdx(int new_index);
    // ---- end of the traces block ----

private:
    SWBQCalibration();

    SWBQDataScan* _wbq_ds = nullptr;

    // ---- traces block ----
    quint8 _bandwidth_idx = 0;
};

} // namespace WBQ
} // namespace ZData
