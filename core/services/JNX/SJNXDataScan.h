#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDataScan.h"

namespace ZData {
namespace JNX {

class SJNXCalibration;
class SJNXDeviceParams;

// Data scan of the JNX reflectometer.
class SJNXDataScan : public ZData::Abstract::ASDataScan,
                     public ZCore::TSingleton<SJNXDataScan> {
    Q_OBJECT
    friend class ZCore::TSingleton<SJNXDataScan>;

public:
    ~SJNXDataScan() override;

    QString tag() const override;
    void linkServices() override;

public slots:
    void slotStart() override;
    void slotStop() override;
    void slotResetScan() override;

private:
    SJNXDataScan();

    SJNXCalibration* _jnx_calib = nullptr;
    SJNXDeviceParams* _jnx_dp = nullptr;
};

} // namespace JNX
} // namespace ZData
