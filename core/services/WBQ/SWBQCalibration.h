#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASCalibration.h"

namespace ZData {
namespace WBQ {

class SWBQDataScan;

namespace CAL {
class WBQCalibAdjust;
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
    // ---- calibration files block ----
    // The current calibration and the kit holder, which the file formatter
    // saves; null until the service has loaded its resources.
    CAL::WBQCalibData* getCalibData() const;
    CAL::WBQCalibAdjust* getCalibAdjust() const;
    // ---- end of the calibration files block ----
    // ---- Calibration state, read by the data scan ----
public:
    // 0 idle, 2 success, 3 failed (serial port closed). 1 and 4 are
    // reserved (1: a calibration in progress); the data scan refuses to
    // request data in 1, 3 and 4 unless a calibration drives the sweep.
    qint32 getCalibState() const;
    // Until the calibration operations exist, their outcome is set here.
    void setCalibState(qint32 state);
    // ---- end of the calibration state block ----
    // ---- Calibration transfer block ----
    // The current and the factory calibration, and the reading of the
    // instrument's calibration slots into them. They exist while the WBQ
    // preset is loaded (null otherwise).
    void loadResources() override;
    void unloadResources() override;
    CAL::WBQCalibData* getFactoryCalibData() const;
    CAL::WBQCalibTransfer* getCalibTransfer() const;
    // ---- end of the calibration transfer block ----

private:
    SWBQCalibration();

    SWBQDataScan* _wbq_ds = nullptr;

    // ---- traces block ----
    quint8 _bandwidth_idx = 0;

    // ---- calibration files block ----
    CAL::WBQCalibData* _calib_data = nullptr;
    CAL::WBQCalibAdjust* _calib_adjust = nullptr;
    // ---- calibration state block ----
    qint32 _calib_state = 0;
    // ---- calibration transfer block (owned) ----
    CAL::WBQCalibTransfer* _calib_transfer = nullptr;
    CAL::WBQCalibData* _factory_calib_data = nullptr;
};

} // namespace WBQ
} // namespace ZData
