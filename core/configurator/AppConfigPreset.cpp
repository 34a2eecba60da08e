/*
 * Bundles five service pointers and passes load and unload on to them in one fixed order. The
 * constructor reports a null pointer but still completes, so both passes test each pointer again
 * before using it. What a service returns ends in an assertion, so the caller learns nothing of a
 * failure from the call itself.
 */
#include "AppConfigPreset.h"

#include "core/common/ZAssert.h"
#include "core/services/abstract/ASCalibration.h"
#include "core/services/abstract/ASDataScan.h"
#include "core/services/abstract/ASDeviceParams.h"
#include "core/services/abstract/ASSettingsUpgrader.h"
#include "core/services/abstract/ASTraces.h"

namespace ZCore {

AppConfigPreset::AppConfigPreset(ZData::Abstract::ASCalibration* calibration,
                                 ZData::Abstract::ASDataScan* data_scan,
                                 ZData::Abstract::ASDeviceParams* device_params,
                                 Abstract::ASSettingsUpgrader* settings_upgrader,
                                 ZData::Abstract::ASTraces* traces)
    : _cb(calibration)
    , _ds(data_scan)
    , _dp(device_params)
    , _su(settings_upgrader)
    , _tr(traces)
{
    Z_ASSERT_PTR(_cb);
    Z_ASSERT_PTR(_ds);
    Z_ASSERT_PTR(_dp);
    Z_ASSERT_PTR(_su);
    Z_ASSERT_PTR(_tr);
}

// The service calls are arguments of Z_ASSERT, so the macro has to evaluate its argument in every
// build; compiled out, it would leave the services unloaded.
void AppConfigPreset::load()
{
    // A missing service is skipped after its warning.
    if (Z_ASSERT_PTR(_cb))
        Z_ASSERT(_cb->load());
    if (Z_ASSERT_PTR(_ds))
        Z_ASSERT(_ds->load());
    if (Z_ASSERT_PTR(_dp))
        Z_ASSERT(_dp->load());
    if (Z_ASSERT_PTR(_su))
        Z_ASSERT(_su->load());
    if (Z_ASSERT_PTR(_tr))
        Z_ASSERT(_tr->load());
}

// No outcome of load() is kept, so a service whose load failed is unloaded all the same.
void AppConfigPreset::unload()
{
    // Same order as load(), not its reverse.
    if (Z_ASSERT_PTR(_cb))
        Z_ASSERT(_cb->unload());
    if (Z_ASSERT_PTR(_ds))
        Z_ASSERT(_ds->unload());
    if (Z_ASSERT_PTR(_dp))
        Z_ASSERT(_dp->unload());
    if (Z_ASSERT_PTR(_su))
        Z_ASSERT(_su->unload());
    if (Z_ASSERT_PTR(_tr))
        Z_ASSERT(_tr->unload());
}

// Null if the constructor was given null; the same holds for the four getters below.
ZData::Abstract::ASCalibration* AppConfigPreset::calibration() const
{
    return _cb;
}

ZData::Abstract::ASDataScan* AppConfigPreset::dataScan() const
{
    return _ds;
}

ZData::Abstract::ASDeviceParams* AppConfigPreset::deviceParams() const
{
    return _dp;
}

Abstract::ASSettingsUpgrader* AppConfigPreset::settingsUpgrader() const
{
    return _su;
}

ZData::Abstract::ASTraces* AppConfigPreset::traces() const
{
    return _tr;
}

} // namespace ZCore
