#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "charts/abstract/AChartView.h"
#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "ui/configurator/PgControllersRepo.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/configurator/UIPreset.h"
#include "ui/controllers/shared/PCShSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace {

QString group(ZCore::ESettingsGroups value)
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(value);
}

const QString KEY_MENU_PAGE = QStringLiteral("menu_page");
const QString KEY_CHART_ARRANGEMENT = QStringLiteral("chart_arrangement");
const QString KEY_SELECTED_CHARTVIEW = QStringLiteral("selected_chartview");
constexpr int SELECT_RESTORED_VIEW_DELAY_MS = 500;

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
{
    qInfo().noquote() << tag() << ">> finishing UI setup..";
    _ui->setupUi(this);
    loadConnections();
}

MainWindow::~MainWindow()
{
    _selected_chart_view = nullptr;
    _chart_views_group.clear();
    delete _ui;
}

QString MainWindow::tag() const
{
    return QStringLiteral("MainWindow");
}

void MainWindow::loadConnections()
{
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    connect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this, &MainWindow::generateDefaultSettings);
    connect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &MainWindow::saveSettings);
    connect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &MainWindow::restoreSettings);
    connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
            &MainWindow::slotRetranslate);

    UI::UIConfigurator* configurator = UI::UIConfigurator::instance();
    // The initial views are placed once, at the configurator's start.
    _initialized_connection = connect(configurator, &UI::UIConfigurator::signalInitialized, this, [this] {
        disconnect(_initialized_connection);
        slotUICInitialized();
    });
    connect(configurator, &UI::UIConfigurator::signalChangingPreset, this, &MainWindow::slotUIChangingPreset);
    connect(configurator, &UI::UIConfigurator::signalChangedPreset, this, &MainWindow::slotUIChangedPreset);
}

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

void MainWindow::addInitialChartViews()
{
    const UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(ZData::EDeviceClasses::DEFAULT);
    const QVector<ZChart::Abstract::AChartView*> init_chartviews =
        preset ? preset->chartViews() : QVector<ZChart::Abstract::AChartView*>();
    Z_ASSERT(!init_chartviews.isEmpty());
    Z_ASSERT(init_chartviews.length() == 4);
    for (int i = 0; i < init_chartviews.size(); ++i) {
        ZChart::Abstract::AChartView* view = init_chartviews.at(i);
        _ui->chart_cluster->addWidget(view, (i >> 1) & 1, i & 1, 1, 1);
        _chart_views_group.append(view);
    }
}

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
    _selected_chart_view = nullptr;
}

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
        if (settings_page)
            connect(settings_page, &Controller::Shared::PCShSettings::signalThemeChanged, view,
                    &ZChart::Abstract::AChartView::slotThemeChanged, Qt::UniqueConnection);
        view->slotThemeChanged(theme_index);
    }
}

void MainWindow::applyChartArrangement(int index)
{
    const UI::UIPreset* preset = UI::UIConfigurator::instance()->activePreset();
    const QVector<UI::UIConfig::ChartArrangement> chart_arranges =
        preset ? preset->arrangements() : QVector<UI::UIConfig::ChartArrangement>();
    const quint32 new_config_idx = quint32(index);
    if (!Z_ASSERT(new_config_idx < quint32(chart_arranges.size())))
        return;
    _chart_arrangement = index;
    const UI::UIConfig::ChartArrangement& arrangement = chart_arranges.at(index);
    for (int i = 0; i < _chart_views_group.size(); ++i) {
        ZChart::Abstract::AChartView* view = _chart_views_group.at(i);
        if (!view)
            continue;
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
    if (_selected_chart_view && !_selected_chart_view->isSwitched() && !_chart_views_group.isEmpty()
        && _chart_views_group.first())
        _chart_views_group.first()->selectView();
    emit signalChangedArrangementConfig(uint(_chart_arrangement));
}

void MainWindow::handleSelectedChartView()
{
    auto* caller_chartview = qobject_cast<ZChart::Abstract::AChartView*>(sender());
    if (!Z_ASSERT_PTR(caller_chartview))
        return;
    if (caller_chartview == _selected_chart_view)
        return;
    _selected_chart_view = caller_chartview;
    emit signalSelectedNewChartView();
    for (ZChart::Abstract::AChartView* view : qAsConst(_chart_views_group)) {
        if (view && view != caller_chartview)
            view->setSelected(false);
    }
}

void MainWindow::slotRetranslate()
{
    QComboBox* theme = _ui->comb_sh_settings_theme;
    const int theme_index = theme->currentIndex();
    _ui->retranslateUi(this);
    theme->blockSignals(true);
    theme->setCurrentIndex(theme_index);
    theme->blockSignals(false);
    emit theme->currentIndexChanged(theme_index);
    setWindowTitle(qtTrId("ql_window_title_ver").arg(qtTrId("ql_window_title"), QCoreApplication::applicationVersion()));
}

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
    settings->setValue(KEY_MENU_PAGE, currentNavPage());
    settings->endGroup();
    settings->endGroup();

    settings->beginGroup(group(ZCore::ESettingsGroups::Charts));
    settings->setValue(KEY_CHART_ARRANGEMENT, _chart_arrangement);
    Z_ASSERT_PTR(_selected_chart_view);
    settings->setValue(KEY_SELECTED_CHARTVIEW, _selected_chart_view ? _selected_chart_view->getChartArrange() : 0);
    settings->endGroup();
}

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
    settings.endGroup();
    settings.endGroup();

    const UI::UIPreset* preset = UI::UIConfigurator::instance()->activePreset();
    const int default_arrangement = preset ? preset->defaultArrangementIndex() : 0;
    settings.beginGroup(group(ZCore::ESettingsGroups::Charts));
    applyChartArrangement(settings.value(KEY_CHART_ARRANGEMENT, default_arrangement));
    const int selected = settings.value(KEY_SELECTED_CHARTVIEW, 0);
    settings.endGroup();
    if (selected < 0 || selected >= _chart_views_group.size())
        return;
    ZChart::Abstract::AChartView* view = _chart_views_group.at(selected);
    if (view)
        QTimer::singleShot(SELECT_RESTORED_VIEW_DELAY_MS, this, [view] { view->selectView(); });
}
