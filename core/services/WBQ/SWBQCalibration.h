#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASCalibration.h"

namespace ZData {
namespace WBQ {

class SWBQDataScan;

namespace CAL {
class WBQCalibData;
class WBQCalibTransfer;
} // namespace CAL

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

public:
    // ---- Calibration transfer block ----
    // The current and the factory calibration, and the reading of the
    // instrument's calibration slots into them. They exist while the WBQ
    // preset is loaded (null otherwise).
    void loadResources() override;
    void unloadResources() override;
    CAL::WBQCalibData* getCalibData() const;
    CAL::WBQCalibData* getFactoryCalibData() const;
    CAL::WBQCalibTransfer* getCalibTransfer() const;
    // ---- end of the calibration transfer block ----

private:
    SWBQCalibration();

    SWBQDataScan* _wbq_ds = nullptr;

    // ---- traces block ----
    quint8 _bandwidth_idx = 0;

    // ---- calibration transfer block (owned) ----
    CAL::WBQCalibTransfer* _calib_transfer = nullptr;
    CAL::WBQCalibData* _calib_data = nullptr;
    CAL::WBQCalibData* _factory_calib_data = nullptr;
};

} // namespace WBQ
} // namespace ZData
