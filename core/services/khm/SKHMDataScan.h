#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDataScan.h"

namespace ZData {
namespace KHM {

class SKHMCalibration;
class SKHMDeviceParams;

// Data scan of the KHM spectrum analyzer.
class SKHMDataScan : public ZData::Abstract::ASDataScan,
                     public ZCore::TSingleton<SKHMDataScan> {
    Q_OBJECT
    friend class ZCore::TSingleton<SKHMDataScan>;

public:
    ~SKHMDataScan() override;

    QString tag() const override;
    void linkServices() override;

public slots:
    void slotStart() override;
    void slotStop() override;
    void slotResetScan() override;

private:
    SKHMDataScan();

    SKHMCalibration* _khm_calib = nullptr;
    SKHMDeviceParams* _khm_dp = nullptr;
};

} // namespace KHM
} // namespace ZData
