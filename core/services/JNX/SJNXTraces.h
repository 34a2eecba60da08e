#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASTraces.h"

namespace ZData {
namespace JNX {

class SJNXCalibration;
class SJNXDataScan;
class SJNXDeviceParams;

// Traces service of the JNX reflectometer.
class SJNXTraces : public ZData::Abstract::ASTraces,
                   public ZCore::TSingleton<SJNXTraces> {
    Q_OBJECT
    friend class ZCore::TSingleton<SJNXTraces>;

public:
    ~SJNXTraces() override;

    QString tag() const override;
    void linkServices() override;

private:
    SJNXTraces();

    SJNXCalibration* _jnx_calib = nullptr;
    SJNXDataScan* _jnx_ds = nullptr;
    SJNXDeviceParams* _jnx_dp = nullptr;
};

} // namespace JNX
} // namespace ZData
