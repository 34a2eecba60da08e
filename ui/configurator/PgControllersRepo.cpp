/*
 * Builds the page controllers of the device classes and the shared ones, ties each to its page on
 * the main form and runs their set-up in a fixed order. populateLists does all of this in one go:
 * it fills the per-class map and the shared list, links the settings page to the device page and
 * passes one combined list to setUp. The two getters only read what it filled and return empty
 * lists before that. The UI presets copy a class's list when they are built, so populateLists has
 * to run before them.
 */
#include "PgControllersRepo.h"

#include "ui_MainWindow.h"

#include "core/common/ZAssert.h"
#include "ui/controllers/FQT/PCFQTSettings.h"
#include "ui/controllers/JNX/PCJNXCalib.h"
#include "ui/controllers/JNX/PCJNXCharts.h"
#include "ui/controllers/JNX/PCJNXMarkers.h"
#include "ui/controllers/JNX/PCJNXScan.h"
#include "ui/controllers/JNX/PCJNXTraces.h"
#include "ui/controllers/KHM/PCKHMCharts.h"
#include "ui/controllers/KHM/PCKHMGenerator.h"
#include "ui/controllers/KHM/PCKHMScan.h"
#include "ui/controllers/shared/PCShAbout.h"
#include "ui/controllers/shared/PCShDevice.h"
#include "ui/controllers/shared/PCShSettings.h"
#include "ui/controllers/WBQ/PCWBQCalib.h"
#include "ui/controllers/WBQ/PCWBQCharts.h"
#include "ui/controllers/WBQ/PCWBQMarkers.h"
#include "ui/controllers/WBQ/PCWBQScan.h"
#include "ui/controllers/WBQ/PCWBQTraces.h"
#include "ui/controllers/KHM/PCKHMMarkers.h"
#include "ui/controllers/MYB/PCMYBCharts.h"
#include "ui/controllers/KHM/PCKHMTraces.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>

namespace UI {
namespace UIConfig {

QString PgControllersRepo::tag() const
{
    return QStringLiteral("PgControllersRepo");
}

// Two full passes, so that every controller in the group has had initDependencies before the first
// initPage runs. Splitting the pages over several calls would lose this for the pages of the later
// calls. The pointers are used without a check, so the group must hold no null.
void PgControllersRepo::setUp(const QVector<Controller::Abstract::APgController*>& group)
{
    // A page may use another page's services in its initPage.
    for (Controller::Abstract::APgController* controller : group)
        controller->initDependencies();
    for (Controller::Abstract::APgController* controller : group)
        controller->initPage();
}

// To be called once: the lists are appended to, so a second call would give each family two
// controllers for each page. The window's form must be built already, because the page widgets are
// read from it.
void PgControllersRepo::populateLists(MainWindow* main_window)
{
    qDebug().noquote() << tag() << ">> UI::UIConfig::PgControllersRepo::populateLists..";
    _main_window = main_window;
    Z_ASSERT_PTR(_main_window);
    _ui = _main_window ? _main_window->ui() : nullptr;
    // One check covers both a null window and a window without a form, since the line above turns
    // the first case into the second. The lists then stay empty.
    if (!Z_ASSERT_PTR(_ui))
        return;

    // The families' page groups join here, in menu order, with their families.
    QVector<Controller::Abstract::APgController*>& wbq = _controllers[ZData::EDeviceClasses::VNA_WBQ];
    // The reference from operator[] leads into the map itself, so each append is stored there at
    // once. The last argument names the page title and is shared between families: the WBQ, JNX
    // and KHM scan pages all pass ql_pmain_scan.
    wbq << new Controller::WBQ::PCWBQScan(_main_window, _ui->p_wbq_scan, QStringLiteral("ql_pmain_scan"));
    wbq << new Controller::WBQ::PCWBQCharts(_main_window, _ui->p_wbq_charts, QStringLiteral("ql_pmain_charts"));
    wbq << new Controller::WBQ::PCWBQTraces(_main_window, _ui->p_wbq_traces, QStringLiteral("ql_pmain_traces"));
    wbq << new Controller::WBQ::PCWBQMarkers(_main_window, _ui->p_wbq_markers, QStringLiteral("ql_pmain_markers"));
    wbq << new Controller::WBQ::PCWBQCalib(_main_window, _ui->p_wbq_calibration,
                                            QStringLiteral("ql_pmain_calibration"));

    // JNX pages in menu order: scan, charts, traces, markers, calibration.
    QVector<Controller::Abstract::APgController*>& jnx = _controllers[ZData::EDeviceClasses::VNA_JNX];
    jnx << new Controller::JNX::PCJNXScan(_main_window, _ui->p_jnx_scan, QStringLiteral("ql_pmain_scan"));
    jnx << new Controller::JNX::PCJNXCharts(_main_window, _ui->p_jnx_charts, QStringLiteral("ql_pmain_charts"));
    jnx << new Controller::JNX::PCJNXTraces(_main_window, _ui->p_jnx_traces, QStringLiteral("ql_pmain_traces"));
    jnx << new Controller::JNX::PCJNXMarkers(_main_window, _ui->p_jnx_markers, QStringLiteral("ql_pmain_markers"));
    jnx << new Controller::JNX::PCJNXCalib(_main_window, _ui->p_jnx_calibration,
                                            QStringLiteral("ql_pmain_calibration"));

    // KHM has a generator page between scan and charts and no calibration page.
    QVector<Controller::Abstract::APgController*>& khm = _controllers[ZData::EDeviceClasses::KHM];
    khm << new Controller::KHM::PCKHMScan(_main_window, _ui->p_khm_scan, QStringLiteral("ql_pmain_scan"));
    khm << new Controller::KHM::PCKHMGenerator(_main_window, _ui->p_khm_generator,
                                                QStringLiteral("ql_pmain_generator"));
    khm << new Controller::KHM::PCKHMCharts(_main_window, _ui->p_khm_charts, QStringLiteral("ql_pmain_charts"));
    khm << new Controller::KHM::PCKHMTraces(_main_window, _ui->p_khm_traces, QStringLiteral("ql_pmain_traces"));
    khm << new Controller::KHM::PCKHMMarkers(_main_window, _ui->p_khm_markers, QStringLiteral("ql_pmain_markers"));

    QVector<Controller::Abstract::APgController*>& fqt = _controllers[ZData::EDeviceClasses::VNA_FQ_TEST];
    fqt << new Controller::FQT::PCFQTSettings(_main_window, _ui->p_fqt_settings, QStringLiteral("ql_pfqt_settings"));

    QVector<Controller::Abstract::APgController*>& myb = _controllers[ZData::EDeviceClasses::MYB];
    myb << new Controller::MYB::PCMYBCharts(_main_window, _ui->p_myb_charts, QStringLiteral("ql_pmain_charts"));

    using namespace Controller::Shared;
    auto* device = new PCShDevice(_main_window, _ui->p_sh_device, QStringLiteral("ql_pmain_device"));
    auto* settings = new PCShSettings(_main_window, _ui->p_sh_settings, QStringLiteral("ql_pmain_settings"));
    auto* about = new PCShAbout(_main_window, _ui->p_sh_about, QStringLiteral("ql_pmain_about"));
    // The positions matter: the lookups below expect the device page at 0 and the settings page at
    // 1. With another page in either place the cast gives null and the theme connection is
    // skipped.
    _shared_controllers = {device, settings, about};
    auto* device_page = qobject_cast<PCShDevice*>(_shared_controllers.value(0));
    auto* settings_page = qobject_cast<PCShSettings*>(_shared_controllers.value(1));
    if (device_page && settings_page)
        QObject::connect(settings_page, &PCShSettings::signalThemeChanged, device_page, &PCShDevice::slotThemeChanged);
    // Menu buttons stand in the order of set-up: the families' pages first.
    // A family's pages work on the window's form and go with the window.
    QVector<Controller::Abstract::APgController*> all;
    // In class order: the hash has none.
    for (int device_class = 0; device_class < int(ZData::EDeviceClasses::_COUNT); ++device_class) {
        // The order follows the enum's numbers, not the order of the blocks above. A class without
        // pages gives an empty list here and, unlike with operator[], gets no entry in the map.
        const QVector<Controller::Abstract::APgController*> group =
            _controllers.value(ZData::EDeviceClasses(device_class));
        // The window now deletes these controllers along with itself, so the class lists must not
        // be used once it is gone. The shared controllers are not given a parent here.
        for (Controller::Abstract::APgController* controller : group)
            controller->setParent(_main_window);
        all += group;
    }
    // A single call for all pages, so a page can rely on the dependencies of pages in other
    // families and in the shared list.
    setUp(all + _shared_controllers);
}

// The result is a copy of the list but points at the same controllers: changing the copy leaves
// the repository's own list as it is.
QVector<Controller::Abstract::APgController*> PgControllersRepo::controllers(ZData::EDeviceClasses device_class) const
{
    return _controllers.value(device_class);
}

QVector<Controller::Abstract::APgController*> PgControllersRepo::sharedControllers() const
{
    return _shared_controllers;
}

} // namespace UIConfig
} // namespace UI
