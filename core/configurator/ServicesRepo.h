#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/configurator/TClassServices.h"

#include <QList>

namespace ZData {
namespace Abstract {
class ASCalibration;
class ASDataScan;
class ASDeviceParams;
class ASTraces;
} // namespace Abstract
} // namespace ZData

namespace ZCore {
namespace Abstract {
class ASSettingsUpgrader;
} // namespace Abstract

// The services of every device class, one list per role indexed by the
// class value. Static only; the lists do not own the (singleton) services.
class ServicesRepo {
public:
    ServicesRepo() = delete;

    // Constructs every family service and fills the lists.
    static void init();
    // Links every list entry, role by role, each in class order; a service
    // listed for several classes is linked once per entry.
    static void linkServices();

    // The entry of the class, or null for a class outside the lists.
    static ZData::Abstract::ASCalibration* calibration(ZData::EDeviceClasses device_class);
    static ZData::Abstract::ASDataScan* dataScan(ZData::EDeviceClasses device_class);
    static ZData::Abstract::ASDeviceParams* deviceParams(ZData::EDeviceClasses device_class);
    static Abstract::ASSettingsUpgrader* settingsUpgrader(ZData::EDeviceClasses device_class);
    static ZData::Abstract::ASTraces* traces(ZData::EDeviceClasses device_class);

private:
    static QList<ZData::Abstract::ASCalibration*> _cb_list;
    static QList<ZData::Abstract::ASDataScan*> _ds_list;
    static QList<ZData::Abstract::ASDeviceParams*> _dp_list;
    static QList<Abstract::ASSettingsUpgrader*> _su_list;
    static QList<ZData::Abstract::ASTraces*> _tr_list;
};

} // namespace ZCore
