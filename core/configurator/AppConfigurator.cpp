/*
 * Keeps one preset per device class and moves the application from one to another. init() draws
 * the services from ServicesRepo, wraps them in presets and then has them linked; loadPreset()
 * unloads the old preset, records the new class and loads its preset, with signals around the
 * switch. The recorded class, -1 while there is none, decides whether a switch is needed and which
 * preset activePreset() returns.
 */
#include "AppConfigurator.h"

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/ServicesRepo.h"

#include <QDebug>

namespace ZCore {

using ZData::EDeviceClasses;


AppConfigurator::AppConfigurator() {}

AppConfigurator::~AppConfigurator()
{
    // The services are singletons of their own; only the presets are ours.
    qDeleteAll(_presets);
    _presets.clear();
    _active_device_class = EDeviceClasses(-1);
}

QString AppConfigurator::tag() const
{
    static const QString the_tag = QStringLiteral("AppConfigurator");
    return the_tag;
}

// A repeated call deletes the old presets, so pointers obtained from preset() or activePreset()
// before it must not be used after it.
bool AppConfigurator::init()
{
    qDebug().noquote() << tag() << ">> ZCore::AppConfigurator::init..";

    // A repeated init replaces the presets; the old ones would leak.
    qDeleteAll(_presets);
    _presets.clear();
    // While the repository lists are empty its getters answer null, and a preset keeps the
    // pointers it was built with; hence the repository has to be filled first.
    for (quint32 c = 0; c < quint32(EDeviceClasses::_COUNT); ++c) {
        const EDeviceClasses device_class = EDeviceClasses(c);
        _presets.insert(device_class, new AppConfigPreset(ServicesRepo::calibration(device_class),
                                                          ServicesRepo::dataScan(device_class),
                                                          ServicesRepo::deviceParams(device_class),
                                                          ServicesRepo::settingsUpgrader(device_class),
                                                          ServicesRepo::traces(device_class)));
    }
    // Services find their siblings through preset(), so all presets exist
    // before anything is linked.
    ServicesRepo::linkServices();

    emit signalInitialized();
    return true;
}

void AppConfigurator::loadPreset(EDeviceClasses device_class)
{
    qInfo().noquote() << tag() << ">> loading app config preset for: " + EnumPrinter<EDeviceClasses>::toDisplayName(device_class);

    emit signalChangingPreset();

    // The fallback comes before the comparison below: with keys 0 to 5, class 9 becomes DEFAULT,
    // and if DEFAULT is already active nothing is reloaded.
    if (!_presets.contains(device_class)) {
        qWarning().noquote()
            << tag()
            << ">> there's no known app config preset for this device class, thus the default one'll be used";
        device_class = EDeviceClasses::DEFAULT;
    }

    if (device_class == _active_device_class) {
        qInfo().noquote() << tag() << ">> target app config preset's been already loaded, no changes needed";
    } else {
        if (_active_device_class != EDeviceClasses(-1)) {
            if (AppConfigPreset* old_preset = _presets.value(_active_device_class, nullptr))
                old_preset->unload();
        }
        // Set between the two calls, so activeDeviceClass() still names the old class during
        // unload() and already names the new one during load().
        _active_device_class = device_class;
        if (AppConfigPreset* new_preset = _presets.value(_active_device_class, nullptr))
            new_preset->load();
        // Carries the class after the fallback, which can differ from the one requested.
        emit signalChangedPreset(_active_device_class);
    }

    emit signalPostChangedPreset();
}

AppConfigPreset* AppConfigurator::preset(EDeviceClasses device_class) const
{
    return _presets.value(device_class, _presets.value(EDeviceClasses::DEFAULT, nullptr));
}

AppConfigPreset* AppConfigurator::activePreset() const
{
    // Unlike preset(), this does not fall back to DEFAULT: asking too early is reported and
    // answered with null.
    if (!Z_ASSERT(_active_device_class != ZData::EDeviceClasses( -1 )))
        return nullptr;
    return _presets.value(_active_device_class, nullptr);
}

EDeviceClasses AppConfigurator::activeDeviceClass() const
{
    return _active_device_class;
}

} // namespace ZCore
