/*
 * Feeds the sweep-settings line of AScanParamsIndicator with JNX values. The base class gets the
 * scan range, and the three overrides supply the bandwidth list, the chosen index and whether the
 * electrical delay is shown. Service signals trigger the updates, and a missing service gives a
 * neutral answer instead of a crash.
 */
#include "JNXScanParamsIndicator.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"

namespace Ui::Components::JNX {

namespace {

ZData::JNX::DS::JNXRangeSliced* rangeOf(ZData::JNX::SJNXDataScan* data_scan)
{
    return data_scan ? data_scan->getScanRange() : nullptr;
}

} // namespace

// The base class is constructed before the members, so its range must come from the data_scan
// parameter; _jnx_ds is still uninitialised at that point.
JNXScanParamsIndicator::JNXScanParamsIndicator(ZData::JNX::SJNXCalibration* calibration,
                                               ZData::JNX::SJNXDataScan* data_scan,
                                               ZData::JNX::SJNXDeviceParams* device_params, QWidget* parent)
    : AScanParamsIndicator(rangeOf(data_scan), parent)
    , _jnx_calib(calibration)
    , _jnx_ds(data_scan)
    , _jnx_dp(device_params)
    , _jnx_ds_range(rangeOf(data_scan))
{
    using namespace ZData::JNX;
    Z_ASSERT_PTR(_jnx_calib);
    Z_ASSERT_PTR(_jnx_ds);
    Z_ASSERT_PTR(_jnx_dp);
    Z_ASSERT_PTR(_jnx_ds_range);
    if (_jnx_calib) {
        connect(_jnx_calib, &SJNXCalibration::signalChangedBandwidthIdx, this,
                &JNXScanParamsIndicator::slotChangedBandwidthIdx);
    }
    if (_jnx_ds) {
        connect(_jnx_ds, &SJNXDataScan::signalChangedPostProcess, this,
                &JNXScanParamsIndicator::slotScanChangedPostProcess);
        connect(_jnx_ds, &SJNXDataScan::signalChangedElDelayValue, this,
                &JNXScanParamsIndicator::slotChangedElDelayValue);
    }
}

JNXScanParamsIndicator::~JNXScanParamsIndicator() = default;

QVector<float> JNXScanParamsIndicator::bandwidths() const
{
    return _jnx_dp ? _jnx_dp->getBandwidths() : QVector<float>();
}

int JNXScanParamsIndicator::bandwidthIdx() const
{
    // -1 means no selection, since 0 is already a valid index.
    return _jnx_calib ? int(_jnx_calib->getBandwidthIdx()) : -1;
}

bool JNXScanParamsIndicator::isElDelayShown() const
{
    // A delay that is switched on but equals 0 stays hidden.
    return _jnx_ds && _jnx_ds->isElDelayApplied() && _jnx_ds->getElDelayValue() != 0;
}

void JNXScanParamsIndicator::slotScanChangedPostProcess(ZData::JNX::EJNXScanPP changing_pp)
{
    // Switching the delay on or off arrives here, a new delay value through
    // slotChangedElDelayValue; other post-processing steps don't concern this line.
    if (changing_pp == ZData::JNX::EJNXScanPP::EL_DELAY)
        updateElDelay();
}

} // namespace Ui::Components::JNX
