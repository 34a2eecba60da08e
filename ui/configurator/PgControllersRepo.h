#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/common/TSingleton.h"

#include <QMap>
#include <QVector>

class MainWindow;
class Ui_MainWindow;

namespace Controller {
namespace Abstract {
class APgController;
}
}

namespace UI {
namespace UIConfig {

// Creates every page controller once, right after the main window exists,
// binds each to its page and title, sets them up, and hands out the lists:
// per device class to the UI presets, the shared list to everyone else.
// Controllers live until the process ends.
class PgControllersRepo : public ZCore::TSingleton<PgControllersRepo> {
    friend class ZCore::TSingleton<PgControllersRepo>;

public:
    QString tag() const override;

    void populateLists(MainWindow* main_window);

    // Empty for a class without pages of its own.
    QVector<Controller::Abstract::APgController*> controllers(ZData::EDeviceClasses device_class) const;
    // Device, Settings, About.
    QVector<Controller::Abstract::APgController*> sharedControllers() const;

private:
    PgControllersRepo() = default;
    ~PgControllersRepo() override = default;

    static void setUp(const QVector<Controller::Abstract::APgController*>& group);

    MainWindow* _main_window = nullptr;
    Ui_MainWindow* _ui = nullptr;
    QVector<Controller::Abstract::APgController*> _shared_controllers;
    QMap<ZData::EDeviceClasses, QVector<Controller::Abstract::APgController*>> _controllers;
};

} // namespace UIConfig
} // namespace UI
