#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASCalibration.h"

namespace ZData {
namespace KHM {

class SKHMDataScan;

// Calibration service of the KHM spectrum analyzer.
class SKHMCalibration : public ZData::Abstract::ASCalibration,
                        public ZCore::TSingleton<SKHMCalibration> {
    Q_OBJECT
    friend class ZCore::TSingleton<SKHMCalibration>;

public:
    ~SKHMCalibration() override;

    QString tag() const override;
    void linkServices() override;

private:
    SKHMCalibration();

    SKHMDataScan* _khm_ds = nullptr;
};

} // namespace KHM
} // namespace ZData
