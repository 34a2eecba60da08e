#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASTraces.h"

namespace ZData {
namespace KHM {

class SKHMCalibration;
class SKHMDataScan;
class SKHMDeviceParams;

// Traces service of the KHM spectrum analyzer.
class SKHMTraces : public ZData::Abstract::ASTraces,
                   public ZCore::TSingleton<SKHMTraces> {
    Q_OBJECT
    friend class ZCore::TSingleton<SKHMTraces>;

public:
    ~SKHMTraces() override;

    QString tag() const override;
    void linkServices() override;

private:
    SKHMTraces();

    SKHMCalibration* _khm_calib = nullptr;
    SKHMDataScan* _khm_ds = nullptr;
    SKHMDeviceParams* _khm_dp = nullptr;
};

} // namespace KHM
} // namespace ZData
