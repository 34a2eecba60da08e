/*
 * Declares the JNX version of the sweep-settings line, which answers the base class's questions
 * from three services and listens to two of them. The constructor stores the service pointers
 * once, and the overrides read them on each call.
 */
#pragma once

#include "core/services/JNX/EJNXScanPP.h"
#include "ui/components/AScanParamsIndicator.h"

namespace ZData::JNX {
class SJNXCalibration;
class SJNXDataScan;
class SJNXDeviceParams;
namespace DS {
class JNXRangeSliced;
}
} // namespace ZData::JNX

namespace Ui::Components::JNX {

// The sweep-settings line on the JNX services.
class JNXScanParamsIndicator : public Ui::Components::AScanParamsIndicator {
    Q_OBJECT
public:
    JNXScanParamsIndicator(ZData::JNX::SJNXCalibration* calibration, ZData::JNX::SJNXDataScan* data_scan,
                           ZData::JNX::SJNXDeviceParams* device_params, QWidget* parent);
    ~JNXScanParamsIndicator() override;

protected:
    QVector<float> bandwidths() const override;
    int bandwidthIdx() const override;
    bool isElDelayShown() const override;

private slots:
    void slotScanChangedPostProcess(ZData::JNX::EJNXScanPP changing_pp);

private:
    // The pointers are fixed at construction, not owned, and may be null, so check them before
    // use.
    ZData::JNX::SJNXCalibration* const _jnx_calib;
    ZData::JNX::SJNXDataScan* const _jnx_ds;
    ZData::JNX::SJNXDeviceParams* const _jnx_dp;
    ZData::JNX::DS::JNXRangeSliced* const _jnx_ds_range;
};

} // namespace Ui::Components::JNX
