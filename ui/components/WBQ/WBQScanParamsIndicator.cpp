/*
 * Feeds the shared sweep-settings line from three WBQ services. The base class gets the scan's
 * range and asks for bandwidths, the selected index and the delay's visibility through the
 * overrides, while signals connected in the constructor report changes. Each override has a
 * fallback for a missing service.
 */
#include "WBQScanParamsIndicator.h"

#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"

namespace Ui::Components::WBQ {

namespace {

// A free function, because the range is needed for the base class before any member of this object
// is set; it also keeps a null scan service from being dereferenced there.
ZData::WBQ::DS::WBQRangeSliced* rangeOf(ZData::WBQ::SWBQDataScan* data_scan)
{
    return data_scan ? data_scan->getRangeSliced() : nullptr;
}

} // namespace

WBQScanParamsIndicator::WBQScanParamsIndicator(ZData::WBQ::SWBQCalibration* calibration,
                                               ZData::WBQ::SWBQDataScan* data_scan,
                                               ZData::WBQ::SWBQDeviceParams* device_params, QWidget* parent)
    : AScanParamsIndicator(rangeOf(data_scan), parent)
    , _wbq_calib(calibration)
    , _wbq_ds(data_scan)
    , _wbq_dp(device_params)
    , _wbq_ds_range(rangeOf(data_scan))
{
    using namespace ZData::WBQ;
    Z_ASSERT_PTR(_wbq_calib);
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_dp);
    Z_ASSERT_PTR(_wbq_ds_range);
    if (_wbq_calib) {
        connect(_wbq_calib, &SWBQCalibration::signalChangedBandwidthIdx, this,
                &WBQScanParamsIndicator::slotChangedBandwidthIdx);
    }
    if (_wbq_ds) {
        connect(_wbq_ds, &SWBQDataScan::signalChangedPostProcess, this,
                &WBQScanParamsIndicator::slotScanChangedPostProcess);
        connect(_wbq_ds, &SWBQDataScan::signalChangedElDelayValue, this,
                &WBQScanParamsIndicator::slotChangedElDelayValue);
    }
}

WBQScanParamsIndicator::~WBQScanParamsIndicator() = default;

QVector<float> WBQScanParamsIndicator::bandwidths() const
{
    return _wbq_dp ? _wbq_dp->getBandwidths() : QVector<float>();
}

int WBQScanParamsIndicator::bandwidthIdx() const
{
    // Without a calibration service the index is -1, which matches no entry of the bandwidth list.
    return _wbq_calib ? int(_wbq_calib->getBandwidthIdx()) : -1;
}

bool WBQScanParamsIndicator::isElDelayShown() const
{
    // The delay must be both applied and non-zero: an applied delay of 0 stays hidden, and so does
    // a value of 5 that is not applied.
    return _wbq_ds && _wbq_ds->isElDelayApplied() && _wbq_ds->getElDelayValue() != 0;
}

void WBQScanParamsIndicator::slotScanChangedPostProcess(ZData::WBQ::EWBQScanPP changing_pp)
{
    // The signal covers every post-process step, so changes to the others are ignored here.
    if (changing_pp == ZData::WBQ::EWBQScanPP::EL_DELAY)
        updateElDelay();
}

} // namespace Ui::Components::WBQ
