#include "ServicesRepo.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/su/SJNXSettingsUpgrader.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/su/SWBQSettingsUpgrader.h"
#include "core/services/abstract/null/SNullCalibration.h"
#include "core/services/abstract/null/SNullDataScan.h"
#include "core/services/abstract/null/SNullDeviceParams.h"
#include "core/services/abstract/null/SNullSettingsUpgrader.h"
#include "core/services/abstract/null/SNullTraces.h"
#include "core/services/abstract/su/SDefSettingsUpgrader.h"
#include "core/services/fqtest/SFQTDataScan.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/su/SKHMSettingsUpgrader.h"

#include <QDebug>

namespace ZCore {

using ZData::EDeviceClasses;

QList<ZData::Abstract::ASCalibration*> ServicesRepo::_cb_list;
QList<ZData::Abstract::ASDataScan*> ServicesRepo::_ds_list;
QList<ZData::Abstract::ASDeviceParams*> ServicesRepo::_dp_list;
QList<Abstract::ASSettingsUpgrader*> ServicesRepo::_su_list;
QList<ZData::Abstract::ASTraces*> ServicesRepo::_tr_list;

namespace {

template <typename List>
void linkAll(const List& list)
{
    for (auto* service : list)
        service->linkServices();
}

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

    // Taking an entry constructs its singleton, so the order below is also
    // the order in which the services come into existence. Rows are the
    // classes DEFAULT, VNA_JNX, VNA_WBQ, VNA_FQ_TEST, KHM, MYB.
    _cb_list << ZData::NullImpl::SNullCalibration::instance()
             << ZData::JNX::SJNXCalibration::instance()
             << ZData::WBQ::SWBQCalibration::instance()
             << ZData::NullImpl::SNullCalibration::instance()
             << ZData::KHM::SKHMCalibration::instance()
             << ZData::NullImpl::SNullCalibration::instance();
    _ds_list << ZData::NullImpl::SNullDataScan::instance()
             << ZData::JNX::SJNXDataScan::instance()
             << ZData::WBQ::SWBQDataScan::instance()
             << ZData::FQT::SFQTDataScan::instance()
             << ZData::KHM::SKHMDataScan::instance()
             << ZData::NullImpl::SNullDataScan::instance();
    _dp_list << ZData::NullImpl::SNullDeviceParams::instance()
             << ZData::JNX::SJNXDeviceParams::instance()
             << ZData::WBQ::SWBQDeviceParams::instance()
             << ZData::NullImpl::SNullDeviceParams::instance()
             << ZData::KHM::SKHMDeviceParams::instance()
             << ZData::NullImpl::SNullDeviceParams::instance();
    _su_list << ZCore::Default::SDefSettingsUpgrader::instance()
             << ZCore::JNX::SJNXSettingsUpgrader::instance()
             << ZCore::WBQ::SWBQSettingsUpgrader::instance()
             << ZCore::NullImpl::SNullSettingsUpgrader::instance()
             << ZCore::KHM::SKHMSettingsUpgrader::instance()
             << ZCore::Default::SDefSettingsUpgrader::instance();
    _tr_list << ZData::NullImpl::SNullTraces::instance()
             << ZData::JNX::SJNXTraces::instance()
             << ZData::WBQ::SWBQTraces::instance()
             << ZData::NullImpl::SNullTraces::instance()
             << ZData::KHM::SKHMTraces::instance()
             << ZData::NullImpl::SNullTraces::instance();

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

ZData::Abstract::ASTraces* ServicesRepo::traces(ZData::EDeviceClasses device_class)
{
    Z_ASSERT(quint32( device_class ) < quint32( ZData::EDeviceClasses::_COUNT ));
    return entryOf(_tr_list, device_class);
}

} // namespace ZCore
