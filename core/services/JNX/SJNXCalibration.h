#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASCalibration.h"

namespace ZData {
namespace JNX {

class SJNXDataScan;

// Calibration service of the JNX reflectometer.
class SJNXCalibration : public ZData::Abstract::ASCalibration,
                        public ZCore::TSingleton<SJNXCalibration> {
    Q_OBJECT
    friend class ZCore::TSingleton<SJNXCalibration>;

public:
    ~SJNXCalibration() override;

    QString tag() const override;
    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;

public slots:
    void slotChangingAppPreset();
    void slotPostChangedAppPreset();

private:
    SJNXCalibration();

    SJNXDataScan* _jnx_ds = nullptr;
};

} // namespace JNX
} // namespace ZData
