#pragma once

#include "app/TLaunchOptions.h"
#include "charts/abstract/AChartView.h"
#include "configurator/ServicesSetup.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MNotify.h"
#include "core/managers/MServer.h"
#include "core/managers/MSettings.h"
#include "core/managers/TDeviceReply.h"
#include "core/managers/stm/ZSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "ui/configurator/ChartsRepo.h"
#include "ui/configurator/PFCharts.h"
#include "ui/configurator/PgControllersRepo.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/controllers/abstract/APgController.h"
#include "ui/forms/MainWindow.h"

#include <QLineEdit>
#include <QTest>

namespace TestSupport {

// The launch options every page test starts with; tests may change them.
inline ZApp::TLaunchOptions& pagesLaunchOptions()
{
    static ZApp::TLaunchOptions options;
    return options;
}

// The application as its start-up builds it: the managers in their order,
// the chart views and arrangements, the main window (shown offscreen), the
// page controllers, the UI configurator, class 0 loaded and its profile
// restored. Once per executable; the window lives until the process ends.
inline MainWindow* ensureMainWindow()
{
    static MainWindow* window = nullptr;
    if (window)
        return window;
    ZData::TDeviceReply::registerMetaType();
    ZCore::LM::TranslateRegistry::instance()->init();
    ZCore::MLocalization::instance()->init();
    ZCore::MNotify::instance()->init();
    ZData::DM::CommandQueue::instance()->init();
    ensureServicesInitialized();
    ZCore::MSettings::instance()->init();
    ZData::MDeviceMessage::instance()->init();
    ZData::DM::SerialPort::instance()->init();
    ZData::DM::TcpLink::instance()->init();
    ZData::MConnection::instance()->init();
    ZData::MDevice::instance()->init();
    ZData::MDeviceID::instance()->init();
    pagesLaunchOptions().force_http = true;
    ZData::MServer::instance()->setLaunchOptions(&pagesLaunchOptions());
    ZData::MServer::instance()->init();

    UI::UIConfig::PFCharts::instance()->init();
    UI::UIConfig::ChartsRepo::instance()->init();
    ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm"));
    window = new MainWindow();
    window->show();
    UI::UIConfig::PgControllersRepo::instance()->populateLists(window);
    UI::UIConfigurator::instance()->init();
    ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
    ZCore::MSettings::instance()->requestImmediateRestore();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning() << "main window not exposed";
    return window;
}

// The key's value in the "General" group of the profile as the next save
// writes it.
inline QString savedGeneralValue(const QString& key)
{
    ZCore::MSettings::instance()->requestImmediateSave();
    ZCore::ZSettings profile;
    if (!ZCore::MSettings::instance()->copyCurrentTo(profile))
        return QStringLiteral("<no profile>");
    profile.beginGroup(QStringLiteral("General"));
    return profile.value(key, "");
}

// The family's page controller of that type, as the repository built it.
template <class Page>
Page* familyPage(ZData::EDeviceClasses device_class)
{
    for (Controller::Abstract::APgController* controller :
         UI::UIConfig::PgControllersRepo::instance()->controllers(device_class)) {
        if (auto* page = qobject_cast<Page*>(controller))
            return page;
    }
    return nullptr;
}

// Replaces the field's text by typing, as a user does.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Opens the page with its menu button from the main menu, as a user does;
// false when the button is not there to click or another page shows.
inline bool openByMenu(MainWindow* window, Controller::Abstract::APgController* page)
{
    window->openNavPage(0);
    if (!page || !page->menuButton() || !page->menuButton()->isVisible())
        return false;
    QTest::mouseClick(page->menuButton(), Qt::LeftButton);
    return window->currentNavPage() == page->pageIndex();
}

// Selects a chart view of the grid other than the selected one, as a click
// on it does, and returns it as the family's view.
template <class View>
View* selectOtherView(MainWindow* window)
{
    for (ZChart::Abstract::AChartView* view : window->chartViews()) {
        if (view && view != window->selectedChartView()) {
            view->selectView();
            return qobject_cast<View*>(view);
        }
    }
    return nullptr;
}

// Whether the page's own rules leave the control usable, whatever the link
// gate holds while no instrument is connected (the gate keeps that wish as
// the widget's own enabled state).
inline bool pageAllows(const QWidget* widget)
{
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace TestSupport
