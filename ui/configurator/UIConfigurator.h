#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"

#include <QMap>
#include <QObject>

namespace UI {

class UIPreset;

// Swaps the user interface when the device class changes: unloads the page
// controllers and chart views of the old class and the shared pages, loads
// those of the new class and the shared pages again, and announces each
// step; also answers which navigation pages are open to the user.
class UIConfigurator : public QObject, public ZCore::TSingleton<UIConfigurator>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<UIConfigurator>;

public:
    QString tag() const override;
    // After the page-controller repository has set up every controller.
    bool init() override;

    void createPreset(ZData::EDeviceClasses device_class, int default_arrangement_index);
    void loadPreset(ZData::EDeviceClasses device_class);

    // Null, with a soft assertion, before the first preset was loaded.
    UIPreset* activePreset() const;
    // Class 0's preset for a class without one; null when there is none.
    UIPreset* preset(ZData::EDeviceClasses device_class) const;
    ZData::EDeviceClasses activeDeviceClass() const { return _active_device_class; }

    // The page when the active preset's or a shared controller owns it, else 0.
    int validPageIndex(int page) const;

signals:
    void signalInitialized();
    void signalPreChangingPreset();
    void signalChangingPreset();
    void signalChangedPreset();
    void signalPostChangedPreset();

public slots:
    void slotChangedPreset(ZData::EDeviceClasses new_device_class);

private:
    UIConfigurator() = default;
    ~UIConfigurator() override;

    QMap<ZData::EDeviceClasses, UIPreset*> _presets;
    ZData::EDeviceClasses _active_device_class = ZData::EDeviceClasses(-1);
};

} // namespace UI
