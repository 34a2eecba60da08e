/*
 * Keeps one UI preset for each device class and swaps them when the application configurator
 * reports a new class. init builds the presets and subscribes to that report; slotChangedPreset
 * passes it to loadPreset, which unloads the old pages, moves the active class and loads the new
 * pages. The active class is the state that ties these steps together, with -1 meaning that
 * nothing was loaded yet.
 */
#include "UIConfigurator.h"

#include "ChartsRepo.h"
#include "PgControllersRepo.h"
#include "UIPreset.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/configurator/AppConfigurator.h"
#include "ui/controllers/abstract/APgController.h"

#include <QDebug>

namespace UI {

// Deletes only the presets. The views and controllers they point at are not owned by them and
// stay.
UIConfigurator::~UIConfigurator()
{
    qDeleteAll(_presets);
    _presets.clear();
    _active_device_class = ZData::EDeviceClasses(-1);
}

QString UIConfigurator::tag() const
{
    return QStringLiteral("UIConfigurator");
}

bool UIConfigurator::init()
{
    qDebug().noquote() << tag() << ">> UI::UIConfigurator::init..";
    using C = ZData::EDeviceClasses;
    // The network analyzers open with two charts, every other class with one.
    createPreset(C::DEFAULT, 0);
    createPreset(C::VNA_JNX, 1);
    createPreset(C::VNA_WBQ, 1);
    createPreset(C::VNA_FQ_TEST, 0);
    createPreset(C::KHM, 0);
    createPreset(C::MYB, 0);
    // The unique connection keeps a repeated init from making loadPreset run twice for one change.
    connect(ZCore::AppConfigurator::instance(), &ZCore::AppConfigurator::signalChangedPreset, this,
            &UIConfigurator::slotChangedPreset, Qt::UniqueConnection);
    emit signalInitialized();
    return true;
}

void UIConfigurator::createPreset(ZData::EDeviceClasses device_class, int default_arrangement_index)
{
    const quint16 set_id = UIConfig::ChartsRepo::instance()->arrangementSet(device_class);
    const QVector<UIConfig::ChartArrangement> arrangements = UIConfig::ChartsRepo::instance()->arrangements(set_id);
    const QVector<Controller::Abstract::APgController*> controllers =
        UIConfig::PgControllersRepo::instance()->controllers(device_class);
    // take gives null for a class without a preset, and deleting null does nothing. When a class
    // is created again, pointers to its earlier preset become invalid.
    delete _presets.take(device_class);
    _presets.insert(device_class, new UIPreset(controllers, set_id, arrangements, default_arrangement_index));
}

void UIConfigurator::loadPreset(ZData::EDeviceClasses device_class)
{
    qInfo().noquote() << tag() << ">> loading UI config preset for: "
                                      + ZCore::EnumPrinter<ZData::EDeviceClasses>::toDisplayName(device_class);
    ZData::EDeviceClasses new_class = device_class;
    if (!_presets.contains(new_class)) {
        qWarning().noquote()
            << tag() << ">> there's no known UI config preset for this device class, thus the default one'll be used";
        new_class = ZData::EDeviceClasses::DEFAULT;
    }
    emit signalPreChangingPreset();
    // Compared after the fallback to DEFAULT, so going from one unknown class to another reloads
    // nothing. Listeners still get the pre-change and post-change signals as a pair, but not the
    // two between them.
    if (new_class == _active_device_class) {
        qInfo().noquote() << tag() << ">> target UI preset's been already loaded, no changes needed";
        emit signalPostChangedPreset();
        return;
    }
    const QVector<Controller::Abstract::APgController*> shared =
        UIConfig::PgControllersRepo::instance()->sharedControllers();
    // Skipped on the first load, when there is nothing to unload and activePreset would trip its
    // assertion. signalChangingPreset is not sent then either.
    if (_active_device_class != ZData::EDeviceClasses(-1)) {
        if (UIPreset* old_preset = activePreset())
            old_preset->unload();
        for (Controller::Abstract::APgController* shared_controller : shared)
            Z_ASSERT(shared_controller->unload());
        emit signalChangingPreset();
    }
    // activePreset looks up by this value, so it must change after the unload and before the load.
    // Going from JNX to KHM, it gives the JNX preset above this line and the KHM preset below it.
    _active_device_class = new_class;
    if (UIPreset* new_preset = activePreset())
        new_preset->load();
    for (Controller::Abstract::APgController* shared_controller : shared)
        Z_ASSERT(shared_controller->load());
    emit signalChangedPreset();
    emit signalPostChangedPreset();
}

UIPreset* UIConfigurator::activePreset() const
{
    Z_ASSERT(_active_device_class != ZData::EDeviceClasses(-1));
    return _presets.value(_active_device_class, nullptr);
}

UIPreset* UIConfigurator::preset(ZData::EDeviceClasses device_class) const
{
    const auto it = _presets.constFind(device_class);
    if (it != _presets.constEnd())
        return it.value();
    return _presets.value(ZData::EDeviceClasses::DEFAULT, nullptr);
}

// A page that belongs only to another family gives 0. Before the first preset is loaded, only the
// shared pages count.
int UIConfigurator::validPageIndex(int page) const
{
    QVector<Controller::Abstract::APgController*> owners = UIConfig::PgControllersRepo::instance()->sharedControllers();
    if (const UIPreset* active = activePreset())
        owners += active->controllers();
    for (const Controller::Abstract::APgController* controller : qAsConst(owners)) {
        if (controller && controller->pageIndex() == page)
            return page;
    }
    return 0;
}

void UIConfigurator::slotChangedPreset(ZData::EDeviceClasses new_device_class)
{
    loadPreset(new_device_class);
}

} // namespace UI
