/*
 * Declares the sweep-settings line for the WBQ services, which takes its values from the
 * calibration, scan and device parameter services handed to the constructor.
 */
#pragma once

#include "core/services/WBQ/EWBQScanPP.h"
#include "ui/components/AScanParamsIndicator.h"

namespace ZData::WBQ {
class SWBQCalibration;
class SWBQDataScan;
class SWBQDeviceParams;
namespace DS {
class WBQRangeSliced;
}
} // namespace ZData::WBQ

namespace Ui::Components::WBQ {

// The sweep-settings line on the WBQ services.
class WBQScanParamsIndicator : public Ui::Components::AScanParamsIndicator {
    Q_OBJECT
public:
    WBQScanParamsIndicator(ZData::WBQ::SWBQCalibration* calibration, ZData::WBQ::SWBQDataScan* data_scan,
                           ZData::WBQ::SWBQDeviceParams* device_params, QWidget* parent);
    ~WBQScanParamsIndicator() override;

protected:
    QVector<float> bandwidths() const override;
    // Returns -1 when there is no calibration service.
    int bandwidthIdx() const override;
    bool isElDelayShown() const override;

private slots:
    // Refreshes the delay display only when the electrical delay step is the one that changed.
    void slotScanChangedPostProcess(ZData::WBQ::EWBQScanPP changing_pp);

private:
    // These pointers are set once at construction and are not deleted here, so the services must
    // outlive the indicator's use of them.
    ZData::WBQ::SWBQCalibration* const _wbq_calib;
    ZData::WBQ::SWBQDataScan* const _wbq_ds;
    ZData::WBQ::SWBQDeviceParams* const _wbq_dp;
    ZData::WBQ::DS::WBQRangeSliced* const _wbq_ds_range;
};

} // namespace Ui::Components::WBQ
