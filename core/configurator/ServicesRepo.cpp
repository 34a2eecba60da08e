/*
 * Builds the table that maps a device class and a role to a service. init() collects one row of
 * getters per class and calls them role by role into five static lists; linkServices() then walks
 * those lists, and the five accessors look up single entries. init() has to run before the rest:
 * on empty lists linking does nothing and each lookup yields null.
 */
#include "ServicesRepo.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/abstract/ASCalibration.h"
#include "core/services/abstract/ASDataScan.h"
#include "core/services/abstract/ASDeviceParams.h"
#include "core/services/abstract/ASSettingsUpgrader.h"
#include "core/services/abstract/ASTraces.h"
#include "core/services/abstract/null/NullServices.h"
#include "core/services/fqtest/FQTServices.h"
#include "core/services/khm/KHMServices.h"

#include <QDebug>

namespace ZCore {

using ZData::EDeviceClasses;

// Parallel lists: the same index means the same class in all five, so they must be filled from the
// same rows in the same order.
QList<ZData::Abstract::ASCalibration*> ServicesRepo::_cb_list;
QList<ZData::Abstract::ASDataScan*> ServicesRepo::_ds_list;
QList<ZData::Abstract::ASDeviceParams*> ServicesRepo::_dp_list;
QList<Abstract::ASSettingsUpgrader*> ServicesRepo::_su_list;
QList<ZData::Abstract::ASTraces*> ServicesRepo::_tr_list;

namespace {

// Entries are called without a null test, so each getter in the table has to yield a service. The
// default family fills two rows, so its services must bear being linked twice.
template <typename List>
void linkAll(const List& list)
{
    for (auto* service : list)
        service->linkServices();
}

// The cast to unsigned lets one comparison reject both ends: a negative class value turns into a
// very large number. The list's real size is the bound, so before init() even class 0 gets null.
template <typename List>
typename List::value_type entryOf(const List& list, ZData::EDeviceClasses device_class)
{
    const int idx = static_cast<int>(device_class);
    // The soft assertion in the callers reports a bad class; out of range
    // we answer null instead of reading past the list.
    if (quint32(device_class) >= quint32(list.size()))
        return nullptr;
    return list.at(idx);
}

} // namespace

void ServicesRepo::init()
{
    qDebug().noquote() << "ServicesRepo" << ">> initializing services repo..";

    const int count = int(EDeviceClasses::_COUNT);
    // The lists are static and outlive a call; without clearing, a second init() would append six
    // more entries to each.
    _cb_list.clear();
    _ds_list.clear();
    _dp_list.clear();
    _su_list.clear();
    _tr_list.clear();
    _cb_list.reserve(count);
    _ds_list.reserve(count);
    _dp_list.reserve(count);
    _su_list.reserve(count);
    _tr_list.reserve(count);

    // Each family names its own services; this table only places the
    // families in class order: DEFAULT, VNA_JNX, VNA_WBQ, VNA_FQ_TEST, KHM,
    // MYB. Taking an entry constructs its singleton, and the lists are
    // filled role by role, so that is the order in which the services come
    // into existence.
    const TClassServices rows[] = {
        ZData::NullImpl::defaultClassServices(),
        ZData::JNX::classServices(),
        ZData::WBQ::classServices(),
        ZData::FQT::classServices(),
        ZData::KHM::classServices(),
        ZData::NullImpl::defaultClassServices(),
    };
    // The array takes its size from the rows written, so a forgotten row stops the build. Only the
    // number is checked: two swapped rows would compile and give both classes the wrong family.
    static_assert(sizeof(rows) / sizeof(rows[0]) == size_t(EDeviceClasses::_COUNT), "one row per device class");
    // One merged loop would build family by family, with the traces of JNX made before the
    // calibration of WBQ. Row 4 is KHM, so its calibration lands at index 4.
    for (const TClassServices& row : rows)
        _cb_list << row.calibration();
    for (const TClassServices& row : rows)
        _ds_list << row.data_scan();
    for (const TClassServices& row : rows)
        _dp_list << row.device_params();
    for (const TClassServices& row : rows)
        _su_list << row.settings_upgrader();
    for (const TClassServices& row : rows)
        _tr_list << row.traces();

    // A null from a getter is appended like any other entry, so these check lengths, not contents.
    Z_ASSERT(_cb_list.length() == quint32( EDeviceClasses::_COUNT ));
    Z_ASSERT(_ds_list.length() == quint32( EDeviceClasses::_COUNT ));
    Z_ASSERT(_dp_list.length() == quint32( EDeviceClasses::_COUNT ));
    Z_ASSERT(_su_list.length() == quint32( EDeviceClasses::_COUNT ));
    Z_ASSERT(_tr_list.length() == quint32( EDeviceClasses::_COUNT ));
}

void ServicesRepo::linkServices()
{
    linkAll(_cb_list);
    linkAll(_ds_list);
    linkAll(_dp_list);
    linkAll(_su_list);
    linkAll(_tr_list);
}

ZData::Abstract::ASCalibration* ServicesRepo::calibration(ZData::EDeviceClasses device_class)
{
    // Tests against _COUNT, not the list size: a valid class asked for before init() passes here
    // and still gets null.
    Z_ASSERT(quint32( device_class ) < quint32( ZData::EDeviceClasses::_COUNT ));
    return entryOf(_cb_list, device_class);
}

ZData::Abstract::ASDataScan* ServicesRepo::dataScan(ZData::EDeviceClasses device_class)
{
    Z_ASSERT(quint32( device_class ) < quint32( ZData::EDeviceClasses::_COUNT ));
    return entryOf(_ds_list, device_class);
}

ZData::Abstract::ASDeviceParams* ServicesRepo::deviceParams(ZData::EDeviceClasses device_class)
{
    Z_ASSERT(quint32( device_class ) < quint32( ZData::EDeviceClasses::_COUNT ));
    return entryOf(_dp_list, device_class);
}

Abstract::ASSettingsUpgrader* ServicesRepo::settingsUpgrader(ZData::EDeviceClasses device_class)
{
    Z_ASSERT(quint32( device_class ) < quint32( ZData::EDeviceClasses::_COUNT ));
    return entryOf(_su_list, device_class);
}

// A null answer is not final silence: AppConfigPreset checks each pointer it is given and reports
// a null one.
ZData::Abstract::ASTraces* ServicesRepo::traces(ZData::EDeviceClasses device_class)
{
    Z_ASSERT(quint32( device_class ) < quint32( ZData::EDeviceClasses::_COUNT ));
    return entryOf(_tr_list, device_class);
}

} // namespace ZCore
