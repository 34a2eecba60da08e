#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"

#include <QMap>
#include <QObject>

namespace ZCore {

class AppConfigPreset;

// Holds the service preset of every device class and switches the active
// one when a device of another class connects.
class AppConfigurator : public QObject, public TSingleton<AppConfigurator>, public IInitializable {
    Q_OBJECT
    friend class TSingleton<AppConfigurator>;

public:
    ~AppConfigurator() override;

    QString tag() const override;
    // Builds one preset per class from ServicesRepo (which must be
    // initialized) and links the services.
    bool init() override;

    // Unloads the active preset and loads the one of device_class; an
    // unknown class falls back to DEFAULT. The changing and post-changed
    // signals are emitted on every call, even when nothing is switched.
    void loadPreset(ZData::EDeviceClasses device_class);
    // The preset of the class, else the DEFAULT one; null before init().
    AppConfigPreset* preset(ZData::EDeviceClasses device_class) const;
    // The preset of the active class; null before the first loadPreset().
    AppConfigPreset* activePreset() const;
    // -1 before the first loadPreset().
    ZData::EDeviceClasses activeDeviceClass() const;

signals:
    void signalInitialized();
    void signalChangingPreset();
    void signalChangedPreset(ZData::EDeviceClasses new_device_class);
    void signalPostChangedPreset();

private:
    AppConfigurator();

    QMap<ZData::EDeviceClasses, AppConfigPreset*> _presets;
    ZData::EDeviceClasses _active_device_class = ZData::EDeviceClasses(-1);
};

} // namespace ZCore
