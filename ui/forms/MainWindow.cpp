/*
 * Hosts the chart views, the navigation menu and the connect, pause and screenshot buttons. The
 * configurator's signals drive the charts: the initial views are placed once, and a change of
 * preset first empties the view slots and then fills them from the new preset. An arrangement,
 * from a notification or from the saved profile, then decides which slots are shown and in which
 * cells. Signals of the link, the device and the scan services colour the buttons. Settings are
 * restored in two stages, with the selected view applied only when the restore is announced as
 * complete.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "BugReport.h"
#include "DeviceConnector.h"

#include "charts/abstract/AChartView.h"
#include "core/common/EDeviceClasses.h"
#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/common/modules/Path.h"
#include "core/common/modules/UI.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/configurator/AppConfigurator.h"
#include "core/configurator/ServicesRepo.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDevice.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MNotify.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "core/managers/ntf/UIUpdateChartArrange.h"
#include "core/services/abstract/ASDataScan.h"
#include "core/managers/stm/ZSettings.h"
#include "ui/configurator/PgControllersRepo.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/configurator/UIPreset.h"
#include "ui/controllers/shared/PCShSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

namespace {

QString group(ZCore::ESettingsGroups value)
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(value);
}

// These names are the keys in saved profiles: after renaming one, restoreSettings() no longer
// finds the stored value and takes its default.
const QString KEY_GEOMETRY = QStringLiteral("geometry");
const QString KEY_MENU_PAGE = QStringLiteral("menu_page");
const QString KEY_MENU_VISIBLE = QStringLiteral("menu_visible");
const QString KEY_CHART_ARRANGEMENT = QStringLiteral("chart_arrangement");
const QString KEY_SELECTED_CHARTVIEW = QStringLiteral("selected_chartview");
constexpr int SCREENSHOT_FLASH_MS = 1500;
// Used both to register as a listener and to filter in handleArrangeNotification(), so the two
// agree.
constexpr quint64 ARRANGE_SUBTOPIC = 0;
constexpr int SCREENSHOT_MESSAGE_MS = 5000;

// Returns the first shared controller of this type, or nullptr if there is none; the caller has to
// check.
Controller::Shared::PCShSettings* settingsPage()
{
    const QVector<Controller::Abstract::APgController*> shared =
        UI::UIConfig::PgControllersRepo::instance()->sharedControllers();
    for (Controller::Abstract::APgController* controller : shared) {
        if (auto* page = qobject_cast<Controller::Shared::PCShSettings*>(controller))
            return page;
    }
    return nullptr;
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , _ui(new Ui_MainWindow)
    , _device_connector(new DeviceConnector(this))
{
    qInfo().noquote() << tag() << ">> finishing UI setup..";
    _ui->setupUi(this);
    // The form's glyphs follow the theme's text colour, not dark on dark.
    ZCore::UtilityModules::UI::useTextColorIcons(this);
    // Read before any screenshot turns the button green, so that slotDoScreenshot() has the
    // original colour to go back to.
    _screenshot_button_colour = _ui->b_do_screenshot->palette().color(QPalette::Button);
    setScanPauseButtonEnabled(false);
    setWindowState(windowState() | Qt::WindowActive);
    loadConnections();
    setWindowIcon(QIcon(QStringLiteral(":/app_icon")));
    // Run once directly, so that the model name and the screenshot directory are set before any
    // device has finished its start-up.
    slotPostDeviceStartup();
    // The theme was applied before this window existed, so no palette change
    // will paint the button: paint it for the link's present state now.
    updateConnectButton();
    ZCore::UtilityModules::UI::fitWindowIntoScreen(this);
    // windowHandle() is sure to exist only once show() has created the native window, so the
    // filter is installed after it.
    show();
    // Fitted again once on screen, where its frame, or that it has none, is
    // known.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
}

// Works once: the first exposure removes the filter and queues one more fit. Every event is still
// passed on to the base class, so nothing is swallowed.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* handle = windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        // After the exposure is handled, so that isExposed() holds.
        QTimer::singleShot(0, this, [this] { ZCore::UtilityModules::UI::fitWindowIntoScreen(this); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// The connector is deleted explicitly, ahead of the child clean-up in the base destructor and
// while _ui still exists. The chart views are only forgotten here, not deleted.
MainWindow::~MainWindow()
{
    delete _device_connector;
    _device_connector = nullptr;
    _selected_chart_view = nullptr;
    _chart_views_group.clear();
    delete _ui;
}

QString MainWindow::tag() const
{
    return QStringLiteral("MainWindow");
}

// Called once from the constructor, after setupUi() and with _device_connector already built,
// since it connects to both. The lambdas and slots have this window as their context, so Qt drops
// the connections when it is destroyed.
void MainWindow::loadConnections()
{
    Z_ASSERT_PTR(_device_connector);
    connect(_ui->b_do_screenshot, &QPushButton::clicked, this, &MainWindow::slotDoScreenshot);
    if (_device_connector)
        connect(_ui->b_connect_device, &QPushButton::clicked, _device_connector, &QDialog::open);
    connect(_ui->b_toggle_menu, &QPushButton::clicked, this, &MainWindow::slotToggleNavBar);
    connect(_ui->b_send_bugreport, &QPushButton::clicked, this, &MainWindow::slotCreateBugReport);

    // "Connected" once the instrument is ready: until then its start-up
    // still writes what the pages would act on.
    const auto opening = [this] { setConnectButton(QStringLiteral(":/ui/refresh"), Qt::yellow); };
    const auto ready = [this] { setConnectButton(QStringLiteral(":/ui/connected"), Qt::green); };
    ZData::DM::SerialPort* serial = ZData::DM::SerialPort::instance();
    ZData::DM::TcpLink* tcp = ZData::DM::TcpLink::instance();
    connect(serial, &ZData::DM::SerialPort::signalOpening, this, opening);
    connect(serial, &ZData::DM::SerialPort::signalOpened, this, opening);
    connect(tcp, &ZData::DM::TcpLink::signalOpening, this, opening);
    connect(tcp, &ZData::DM::TcpLink::signalOpened, this, opening);
    connect(tcp, &ZData::DM::TcpLink::signalClosed, this, &MainWindow::setConnectButtonClosed);
    // A failed open closes nothing: without this the button stayed "connecting".
    connect(tcp, &ZData::DM::TcpLink::signalLost, this, &MainWindow::setConnectButtonClosed);
    connect(serial, &ZData::DM::SerialPort::signalClosed, this, &MainWindow::setConnectButtonClosed);
    connect(ZData::MDevice::instance(), &ZData::MDevice::signalDeviceReady, this, ready);
    connect(ZData::MConnection::instance(), &ZData::MConnection::signalReconnecting, this, opening);
    connect(ZData::MConnection::instance(), &ZData::MConnection::signalFailedToReconnect, this,
            &MainWindow::setConnectButtonClosed);

    ZCore::MSettings* settings = ZCore::MSettings::instance();
    connect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this, &MainWindow::generateDefaultSettings);
    connect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &MainWindow::saveSettings);
    connect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &MainWindow::restoreSettings);
    // A view selected before its own restore shows no chart type to the
    // pages: a box of an earlier restore runs the event loop meanwhile.
    connect(settings, &ZCore::MSettings::signalRestoredCurrentSettings, this, [this] {
        // value() yields nullptr for an index outside the group, including the -1 that stands for
        // no pending selection. Resetting the index before selectView() means that a later signal
        // without a new restore selects nothing.
        ZChart::Abstract::AChartView* view = _chart_views_group.value(_restored_view_index, nullptr);
        _restored_view_index = -1;
        if (view)
            view->selectView();
    });
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &MainWindow::slotRetranslate);
    connect(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished, this,
            &MainWindow::slotPostDeviceStartup);

    UI::UIConfigurator* configurator = UI::UIConfigurator::instance();
    // The initial views are placed once, at the configurator's start.
    _initialized_connection = connect(configurator, &UI::UIConfigurator::signalInitialized, this, [this] {
        disconnect(_initialized_connection);
        slotUICInitialized();
    });
    connect(configurator, &UI::UIConfigurator::signalChangingPreset, this, &MainWindow::slotUIChangingPreset);
    connect(configurator, &UI::UIConfigurator::signalChangedPreset, this, &MainWindow::slotUIChangedPreset);

    ZCore::MNotify::instance()->addListener(
        ZCore::NM::ZNotification(ZCore::NM::ZNotification::ECategory::UI, ARRANGE_SUBTOPIC), this);

    connect(_ui->b_toggle_scan_pause, &QPushButton::clicked, this, &MainWindow::handleUserPauseScanToggle);
    // Every device class that has a scan service is connected up front, so a change of preset
    // needs no rewiring here. Qt::UniqueConnection keeps a service returned for more than one
    // class from calling a slot twice; it works with these member functions but would not with
    // lambdas.
    for (int device_class = 0; device_class < int(ZData::EDeviceClasses::_COUNT); ++device_class) {
        ZData::Abstract::ASDataScan* data_scan = ZCore::ServicesRepo::dataScan(ZData::EDeviceClasses(device_class));
        if (!data_scan)
            continue;
        connect(data_scan, &ZData::Abstract::ASDataScan::signalScanPause, this, &MainWindow::slotScanPause,
                Qt::UniqueConnection);
        connect(data_scan, &ZData::Abstract::ASDataScan::signalUserScanPause, this, &MainWindow::slotUserScanPause,
                Qt::UniqueConnection);
        connect(data_scan, &ZData::Abstract::ASDataScan::signalCaptureSweep, this, &MainWindow::slotCaptureSweep,
                Qt::UniqueConnection);
    }
}

void MainWindow::setConnectButton(const QString& icon, const QColor& colour)
{
    _ui->b_connect_device->setIcon(ZCore::UtilityModules::UI::loadIcon(icon));
    ZCore::UtilityModules::UI::setButtonColor(_ui->b_connect_device, colour);
}

// Besides turning red, a closed link disables the pause button, whatever state the last scan
// signal left it in.
void MainWindow::setConnectButtonClosed()
{
    setConnectButton(QStringLiteral(":/ui/disconnected"), Qt::red);
    setScanPauseButtonEnabled(false);
}

// Works out the colour from the present state instead of waiting for a signal, for use at
// construction and after a palette or style change. Readiness is tested first, because a ready
// device also has an open link: open but not ready is yellow, neither is red.
void MainWindow::updateConnectButton()
{
    if (!Z_ASSERT_PTR(_ui) || !Z_ASSERT_PTR(_ui->b_connect_device))
        return;
    const bool open = ZData::DM::TcpLink::instance()->isOpen() || ZData::DM::SerialPort::instance()->isOpen();
    if (ZData::MDevice::instance()->isDeviceReady())
        setConnectButton(QStringLiteral(":/ui/connected"), Qt::green);
    else if (open)
        setConnectButton(QStringLiteral(":/ui/refresh"), Qt::yellow);
    else
        setConnectButton(QStringLiteral(":/ui/disconnected"), Qt::red);
}

// Colour and enabled state are changed together here, so green means that the button can be
// clicked and gray that it cannot.
void MainWindow::setScanPauseButtonEnabled(bool enabled)
{
    _ui->b_toggle_scan_pause->setEnabled(enabled);
    ZCore::UtilityModules::UI::setButtonColor(_ui->b_toggle_scan_pause, enabled ? Qt::green : Qt::gray);
}

// A pause reported here takes the button away until the scan goes on, unlike slotUserScanPause(),
// which keeps it live. The icon shows the action on offer: resume while paused, pause while
// running.
void MainWindow::slotScanPause(bool is_paused)
{
    setScanPauseButtonEnabled(!is_paused);
    showScanPauseIcon(is_paused);
}

void MainWindow::slotUserScanPause(bool is_user_paused)
{
    // The user's pause, or a change that kept it, leaves the button live to
    // resume: a system pause before it had turned the button off.
    setScanPauseButtonEnabled(true);
    showScanPauseIcon(is_user_paused);
}

void MainWindow::slotCaptureSweep()
{
    // The sweep runs, but a pause would cut the capture's sweep: the button
    // waits for its end.
    setScanPauseButtonEnabled(false);
    showScanPauseIcon(false);
}

void MainWindow::showScanPauseIcon(bool is_paused)
{
    const QString icon = is_paused ? QStringLiteral(":/ui/resume_scan") : QStringLiteral(":/ui/pause_scan");
    _ui->b_toggle_scan_pause->setIcon(ZCore::UtilityModules::UI::loadIcon(icon));
}

// Asks the active preset's scan service for the opposite of its present pause state. The button is
// not touched here; it changes when the service's signals reach the slots above. Without an active
// preset or a service the click does nothing beyond the assertion.
void MainWindow::handleUserPauseScanToggle()
{
    ZCore::AppConfigPreset* preset = ZCore::AppConfigurator::instance()->activePreset();
    ZData::Abstract::ASDataScan* data_scan = preset ? preset->dataScan() : nullptr;
    if (!Z_ASSERT_PTR(data_scan))
        return;
    data_scan->setUserPaused(!data_scan->isPaused());
}

void MainWindow::slotToggleNavBar()
{
    // The choice has its own flag because isVisible() is also false while the window itself is
    // hidden; saveSettings() stores the flag.
    _menu_visible = !_menu_visible;
    _ui->nav_bar_menu->setVisible(_menu_visible);
}

void MainWindow::slotPostDeviceStartup()
{
    initDeviceDirs();
}

// Runs at construction and again after each device start-up, so the label and the directory follow
// the connected model. Screenshots of different models land in different directories because the
// path ends in the model code.
void MainWindow::initDeviceDirs()
{
    const quint16 type = ZData::MDevice::instance()->deviceInfo().type;
    _ui->l_device_name->setText(ZCore::EnumPrinter<void>::modelDisplayName(type));
    // All three parts go into a single arg() call, which replaces the markers in one pass; a
    // percent sign in the user's path is therefore not taken for a marker.
    _device_screenshot_dir = QStringLiteral("%1/%2/%3").arg(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), _screenshot_dir_name,
        ZCore::EnumPrinter<void>::modelCode(type));
    qDebug().noquote() << tag() << ">> MainWindow::initDeviceDirs..";
    ZCore::UtilityModules::Path::createDir(_device_screenshot_dir, QStringLiteral("SCREENSHOT_MODULE_DIR"));
}

QString MainWindow::freeScreenshotPath() const
{
    const QString stem = _device_screenshot_dir + QLatin1Char('/') + ZCore::UtilityModules::UI::timestampText();
    const QString suffix = _screenshot_format.toLower();
    QString path = QStringLiteral("%1.%2").arg(stem, suffix);
    // Names have a resolution of one second: a later shot in the same
    // second gets a number rather than replacing the earlier one.
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = QStringLiteral("%1_%2.%3").arg(stem, QString::number(number), suffix);
    return path;
}

void MainWindow::slotDoScreenshot()
{
    // Taken before the status message and the green button, so neither appears in the picture. The
    // clipboard is filled before the file is written, so the user still has the shot if saving
    // fails.
    const QPixmap screenshot = grab();
    qInfo().noquote() << tag() << ">> copying screenshot to clipboard..";
    QGuiApplication::clipboard()->setPixmap(screenshot, QClipboard::Clipboard);
    const QString path = freeScreenshotPath();
    qInfo().noquote() << tag() << ">> saving screenshot to: " + path;
    // The format is passed explicitly, so the encoding does not depend on the file suffix. On
    // failure the method returns early: the last path stays that of the previous successful shot
    // and the button does not flash.
    if (!screenshot.save(path, qPrintable(_screenshot_format))) {
        ZCore::UtilityModules::Dialogs::warningNonModal(
            tag() + QStringLiteral(" >> ") + qtTrId("ql_err_screenshot_failed") + path, this);
        return;
    }
    _last_screenshot_path = path;
    _ui->sb_main->showMessage(qtTrId("ql_screenshot_saved").arg(QDir::toNativeSeparators(path)),
                              SCREENSHOT_MESSAGE_MS);
    ZCore::UtilityModules::UI::setButtonColor(_ui->b_do_screenshot, Qt::green);
    // With this window as the timer's context, the callback is dropped if the window is destroyed
    // before the time is up.
    QTimer::singleShot(SCREENSHOT_FLASH_MS, this, [this] {
        ZCore::UtilityModules::UI::setButtonColor(_ui->b_do_screenshot, _screenshot_button_colour);
    });
}

void MainWindow::slotCreateBugReport()
{
    auto* bug_report = new BugReport(this);
    bug_report->show();
}

void MainWindow::slotActivateWindow()
{
    // Clears only the minimized bit, so a window that was maximized before it was minimized comes
    // back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

// closeAllWindows() passes over a window that is already closing, so the call does not come back
// to this one. The base handler then accepts the event, so this window closes even if another one
// refused to.
void MainWindow::closeEvent(QCloseEvent* event)
{
    qInfo().noquote() << tag() << ">> closing application..";
    // The profile is written once the loop has ended (MSettings::shutDown),
    // after the other windows closed here have saved into it too.
    QApplication::closeAllWindows();
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    const QEvent::Type type = event->type();
    // Queued rather than called directly, so the button is painted after the change in progress
    // has been dealt with. Repeated changes queue repeated calls, which is harmless because each
    // one reads the state afresh.
    if (type == QEvent::ApplicationPaletteChange || type == QEvent::PaletteChange || type == QEvent::StyleChange)
        QTimer::singleShot(0, this, &MainWindow::updateConnectButton);
}

// Page 0 is taken as it is; any other index goes through the configurator, which decides what is
// valid, so a page number from an old profile is not used unchecked.
void MainWindow::openNavPage(int page)
{
    const int target = page == 0 ? 0 : UI::UIConfigurator::instance()->validPageIndex(page);
    _ui->nav_bar_menu->setCurrentIndex(target);
}

int MainWindow::currentNavPage() const
{
    return _ui->nav_bar_menu->currentIndex();
}

void MainWindow::slotUICInitialized()
{
    addInitialChartViews();
}

void MainWindow::slotUIChangingPreset()
{
    detachChartViews();
}

void MainWindow::slotUIChangedPreset()
{
    installPresetChartViews();
}

// Places the four views of the default preset in a 2 by 2 grid and gives _chart_views_group its
// length, which later preset changes keep. Selection signals are not connected here; that happens
// in installPresetChartViews().
void MainWindow::addInitialChartViews()
{
    const UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(ZData::EDeviceClasses::DEFAULT);
    const QVector<ZChart::Abstract::AChartView*> init_chartviews =
        preset ? preset->chartViews() : QVector<ZChart::Abstract::AChartView*>();
    Z_ASSERT(!init_chartviews.isEmpty());
    Z_ASSERT(init_chartviews.length() == 4);
    for (int i = 0; i < init_chartviews.size(); ++i) {
        ZChart::Abstract::AChartView* view = init_chartviews.at(i);
        // Bit 1 of the index is the row and bit 0 the column: 0 goes to (0,0), 1 to (0,1), 2 to
        // (1,0) and 3 to (1,1). A fifth view would wrap round to (0,0), hence the assertion on the
        // count.
        _ui->chart_cluster->addWidget(view, (i >> 1) & 1, i & 1, 1, 1);
        _chart_views_group.append(view);
    }
}

// First half of a preset change. The slots are set to nullptr but not removed, because
// installPresetChartViews() refills the group by index and relies on its length. The views are
// taken out of the layout and stay alive.
void MainWindow::detachChartViews()
{
    Z_ASSERT(!_chart_views_group.isEmpty());
    for (ZChart::Abstract::AChartView*& view : _chart_views_group) {
        if (!view)
            continue;
        disconnect(view, &ZChart::Abstract::AChartView::signalWasSelected, this,
                   &MainWindow::handleSelectedChartView);
        _ui->chart_cluster->removeWidget(view);
        view = nullptr;
    }
    // Forgotten too, so that applyChartArrangement() does not ask a view of the old preset whether
    // it is shown.
    _selected_chart_view = nullptr;
}

// Second half of a preset change: slot i takes chart i of the new preset. With four slots and
// three charts, slot 3 stays nullptr, so every loop over the group has to test for it; charts
// beyond the last slot are left out. The views get their cells only in applyChartArrangement().
void MainWindow::installPresetChartViews()
{
    Z_ASSERT(!_chart_views_group.isEmpty());
    const UI::UIPreset* new_preset = UI::UIConfigurator::instance()->activePreset();
    if (!Z_ASSERT_PTR(new_preset))
        return;
    const QVector<ZChart::Abstract::AChartView*> new_charts = new_preset->chartViews();
    Z_ASSERT(!new_charts.isEmpty());
    for (int i = 0; i < _chart_views_group.size(); ++i) {
        ZChart::Abstract::AChartView* view = i < new_charts.size() ? new_charts.at(i) : nullptr;
        _chart_views_group[i] = view;
        if (view)
            connect(view, &ZChart::Abstract::AChartView::signalWasSelected, this,
                    &MainWindow::handleSelectedChartView);
    }

    Controller::Shared::PCShSettings* settings_page = settingsPage();
    const int theme_index = _ui->comb_sh_settings_theme->currentIndex();
    for (ZChart::Abstract::AChartView* view : qAsConst(_chart_views_group)) {
        if (!view)
            continue;
        // detachChartViews() leaves this connection in place, so a preset chosen a second time
        // meets views that are already connected; Qt::UniqueConnection keeps them from handling
        // each theme change twice.
        if (settings_page)
            connect(settings_page, &Controller::Shared::PCShSettings::signalThemeChanged, view,
                    &ZChart::Abstract::AChartView::slotThemeChanged, Qt::UniqueConnection);
        // The signal reports only later changes, so the current theme is handed over at once, even
        // when no settings page was found.
        view->slotThemeChanged(theme_index);
    }
}

void MainWindow::processNotification(const ZCore::NM::ZNotification& key, std::unique_ptr<ZCore::TSome::Base>& payload)
{
    handleArrangeNotification(key, payload);
}

void MainWindow::handleArrangeNotification(const ZCore::NM::ZNotification& key,
                                           std::unique_ptr<ZCore::TSome::Base>& payload)
{
    if (key.subtopic() != ARRANGE_SUBTOPIC)
        return;
    // The payload is only looked at through get(); ownership stays with the caller. A payload of
    // another type gives nullptr and is logged and ignored.
    const auto* arrange = ZCore::TSome::valueIf<UI::Ntf::UIUpdateChartArrange>(payload.get());
    if (!arrange) {
        qWarning().noquote() << tag() << ">> ignored arrangement notification of another payload";
        return;
    }
    applyChartArrangement(arrange->arrangement_idx);
}

// Shows, hides and places the views for one arrangement of the active preset. Both arrangement
// notifications and restoreSettings() end here, so the index is checked here whatever its source.
void MainWindow::applyChartArrangement(int index)
{
    const UI::UIPreset* preset = UI::UIConfigurator::instance()->activePreset();
    const QVector<UI::UIConfig::ChartArrangement> chart_arranges =
        preset ? preset->arrangements() : QVector<UI::UIConfig::ChartArrangement>();
    // The cast lets one comparison catch both ends: -1 becomes 4294967295 and fails like any index
    // that is too large. Without a preset the list is empty, and even 0 is refused.
    const quint32 new_config_idx = quint32(index);
    if (!Z_ASSERT(new_config_idx < quint32(chart_arranges.size())))
        return;
    // Stored only after the check, so saveSettings() does not write a refused index to the
    // profile.
    _chart_arrangement = index;
    const UI::UIConfig::ChartArrangement& arrangement = chart_arranges.at(index);
    for (int i = 0; i < _chart_views_group.size(); ++i) {
        ZChart::Abstract::AChartView* view = _chart_views_group.at(i);
        if (!view)
            continue;
        // Shown views are taken out as well, because their cell or span may differ in this
        // arrangement; each is then added again at its new place.
        _ui->chart_cluster->removeWidget(view);
        if (!arrangement.isShown(i)) {
            view->setSwitched(false);
            view->hide();
            continue;
        }
        const UI::UIConfig::ChartArrangement::TCell& cell = arrangement.cells[i];
        _ui->chart_cluster->addWidget(view, cell.row, cell.column, cell.row_span, cell.column_span);
        view->setSwitched(true);
        view->show();
    }
    // If this arrangement hid the selected view, the first one takes over, so the selection does
    // not stay on a view that cannot be seen. If nothing was selected before, nothing is selected
    // here.
    if (_selected_chart_view && !_selected_chart_view->isSwitched() && !_chart_views_group.isEmpty()
        && _chart_views_group.first())
        _chart_views_group.first()->selectView();
    // Sent last, so that receivers find the views placed and the selection settled.
    emit signalChangedArrangementConfig(uint(_chart_arrangement));
}

// Keeps the selection exclusive: the view that reports itself becomes the current one and the
// others are told to drop theirs. It relies on sender(), so it works only as a slot reached
// through a signal; a direct call would find no view and stop at the assertion.
void MainWindow::handleSelectedChartView()
{
    auto* caller_chartview = qobject_cast<ZChart::Abstract::AChartView*>(sender());
    if (!Z_ASSERT_PTR(caller_chartview))
        return;
    // A repeated report from the same view ends here and announces nothing.
    if (caller_chartview == _selected_chart_view)
        return;
    // Set before the signal is sent, so that code run by the signal already finds the new view.
    _selected_chart_view = caller_chartview;
    qInfo().noquote() << tag() << QStringLiteral(">> selected chart view: %1").arg(caller_chartview->getChartArrange());
    emit signalSelectedNewChartView();
    for (ZChart::Abstract::AChartView* view : qAsConst(_chart_views_group)) {
        if (view && view != caller_chartview)
            view->setSelected(false);
    }
}

void MainWindow::slotRetranslate()
{
    QComboBox* theme = _ui->comb_sh_settings_theme;
    // Read before retranslateUi(), which moves the selection.
    const int theme_index = theme->currentIndex();
    // The form's texts select the first theme on the way (each switch of
    // theme restyles every widget): only the theme kept is announced.
    theme->blockSignals(true);
    _ui->retranslateUi(this);
    theme->setCurrentIndex(theme_index);
    theme->blockSignals(false);
    // Sent by hand because the combo box was blocked while its index was put back. It goes out
    // even when the index is the same as before.
    emit theme->currentIndexChanged(theme_index);
    // Set after retranslateUi(), so that the title with the version replaces any title the form
    // sets.
    setWindowTitle(qtTrId("ql_window_title_ver").arg(qtTrId("ql_window_title"), QCoreApplication::applicationVersion()));
}

// Writes the starting values for a fresh profile. No geometry is written: restoreSettings() then
// reads an empty string and centres the window, unless it is maximized.
void MainWindow::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> MainWindow::generateDefaultSettings..";
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_cant_write_default_settings");
        return;
    }
    settings->beginGroup(group(ZCore::ESettingsGroups::Window));
    settings->beginGroup(group(ZCore::ESettingsGroups::Main));
    settings->setValue(KEY_MENU_PAGE, 0);
    settings->setValue(KEY_MENU_VISIBLE, true);
    // Two groups were opened, so two have to be closed; otherwise the chart keys below would land
    // inside the window group.
    settings->endGroup();
    settings->endGroup();

    const UI::UIPreset* preset = UI::UIConfigurator::instance()->activePreset();
    settings->beginGroup(group(ZCore::ESettingsGroups::Charts));
    settings->setValue(KEY_CHART_ARRANGEMENT, preset ? preset->defaultArrangementIndex() : 0);
    settings->setValue(KEY_SELECTED_CHARTVIEW, 0);
    settings->endGroup();
}

void MainWindow::saveSettings()
{
    qInfo().noquote() << tag() << ">> MainWindow::saveSettings..";
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_cant_write_settings");
        return;
    }
    settings->beginGroup(group(ZCore::ESettingsGroups::Window));
    settings->beginGroup(group(ZCore::ESettingsGroups::Main));
    // The geometry is binary, so it is stored as text with two hex digits a byte: the byte 31
    // becomes 1f. restoreSettings() converts it back.
    settings->setValue(KEY_GEOMETRY, QString::fromLatin1(saveGeometry().toHex()));
    settings->setValue(KEY_MENU_PAGE, currentNavPage());
    settings->setValue(KEY_MENU_VISIBLE, _menu_visible);
    settings->endGroup();
    settings->endGroup();

    settings->beginGroup(group(ZCore::ESettingsGroups::Charts));
    settings->setValue(KEY_CHART_ARRANGEMENT, _chart_arrangement);
    Z_ASSERT_PTR(_selected_chart_view);
    // restoreSettings() uses this number as an index into _chart_views_group, so a view's
    // getChartArrange() has to match its slot. With no view selected, 0 is stored.
    settings->setValue(KEY_SELECTED_CHARTVIEW, _selected_chart_view ? _selected_chart_view->getChartArrange() : 0);
    settings->endGroup();
}

// Reads from a local copy, so the groups opened here do not shift the position of the shared
// settings object. The order counts: the arrangement is applied before the selected view is noted,
// and the selection itself waits for signalRestoredCurrentSettings.
void MainWindow::restoreSettings()
{
    qInfo().noquote() << tag() << ">> MainWindow::restoreSettings..";
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    settings.beginGroup(group(ZCore::ESettingsGroups::Window));
    settings.beginGroup(group(ZCore::ESettingsGroups::Main));
    openNavPage(settings.value(KEY_MENU_PAGE, 0));
    _menu_visible = settings.value(KEY_MENU_VISIBLE, true);
    _ui->nav_bar_menu->setVisible(_menu_visible);
    const QByteArray geometry = QByteArray::fromHex(settings.value(KEY_GEOMETRY, QString()).toLatin1());
    // A restored geometry may lie on a screen that is gone, so its position is checked. If there
    // is none, or Qt rejects it, the window is centred on the primary screen, except when
    // maximized.
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        ZCore::UtilityModules::UI::tryToFixWidgetScreenPos(this);
    else if (!isMaximized())
        ZCore::UtilityModules::UI::setWidgetAtScreenCenter(this, QGuiApplication::primaryScreen());
    // A small or scaled screen, or one the profile was not made on: the
    // title bar and the connect button must be in reach.
    ZCore::UtilityModules::UI::fitWindowIntoScreen(this);
    settings.endGroup();
    settings.endGroup();

    const UI::UIPreset* preset = UI::UIConfigurator::instance()->activePreset();
    const int default_arrangement = preset ? preset->defaultArrangementIndex() : 0;
    // Without an active preset the count is 0, so any stored value is replaced by 0, which
    // applyChartArrangement() then refuses as well. With 5 arrangements and a default of 0, a
    // stored 4 is kept and a stored 5 becomes 0.
    const int arrangement_count = preset ? preset->arrangements().size() : 0;
    settings.beginGroup(group(ZCore::ESettingsGroups::Charts));
    int arrangement = settings.value(KEY_CHART_ARRANGEMENT, default_arrangement);
    // A hand-edited or older profile may name an arrangement or a view that
    // this class does not have: the defaults stand in for them.
    if (arrangement < 0 || arrangement >= arrangement_count) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> chart arrangement %1 in the profile is not offered, %2 taken")
                                    .arg(arrangement)
                                    .arg(default_arrangement);
        arrangement = default_arrangement;
    }
    applyChartArrangement(arrangement);
    int selected = settings.value(KEY_SELECTED_CHARTVIEW, 0);
    settings.endGroup();
    if (_chart_views_group.isEmpty())
        return;
    if (selected < 0 || selected >= _chart_views_group.size()) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> selected chart view %1 in the profile is not shown, 0 taken").arg(selected);
        selected = 0;
    }
    // Only noted here. The check above covers the length of the group, not empty slots: the
    // handler in loadConnections() tests for nullptr before it selects the view.
    _restored_view_index = selected;
}
