#include "PCKHMCharts.h"

#include "ui_MainWindow.h"

#include "charts/KHM/ZKHMChartConfig.h"
#include "charts/KHM/ZKHMChartView.h"
#include "core/common/ZAssert.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/EKHMGeneratorMode.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "ui/components/KHM/KHMChartTracesListEntry.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/configurator/UIPreset.h"
#include "ui/controllers/PooledTraceRows.h"
#include "ui/forms/MainWindow.h"

#include <QComboBox>
#include <QDebug>
#include <QSignalBlocker>
#include <QSpinBox>
#include <cmath>
#include <initializer_list>

namespace Controller {
namespace KHM {

using ZChart::KHM::ZKHMChartView;
using ZData::KHM::DS::KHMScanGenerator;
using Entry = Ui::Components::KHM::KHMChartTracesListEntry;

namespace {
constexpr int WATERFALL_ENABLED = 1;

// A limit as its box shows it: whole dB inside the box's range; one that is
// not a number shows as the box's fallback.
int boxValue(const QSpinBox* box, double limit, int fallback)
{
    if (!std::isfinite(limit))
        return fallback;
    return int(qBound(double(box->minimum()), std::round(limit), double(box->maximum())));
}
// As many as the traces store holds; holders get no row.
constexpr int TRACE_ENTRIES = 6;
}

PCKHMCharts::PCKHMCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCKHMCharts"));
}

// The rows live in the main window's form from loadResources to
// unloadResources; unloadResources deletes them.
PCKHMCharts::~PCKHMCharts() = default;

void PCKHMCharts::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMCharts::initDependencies..";
    _khm_ds = ZData::KHM::Services::dataScan();
    _khm_traces = ZData::KHM::Services::traces();
    Z_ASSERT_PTR(_khm_ds);
    Z_ASSERT_PTR(_khm_traces);
}

void PCKHMCharts::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMCharts::initPage..";
    APgController::initPage();
}

void PCKHMCharts::slotUICInitialized()
{
    if (!_ui)
        return;
    UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(ZData::EDeviceClasses::KHM);
    if (!Z_ASSERT_PTR(preset))
        return;
    const QSignalBlocker blocker(_ui->comb_khm_plots_arrangement_);
    const QVector<UI::UIConfig::ChartArrangement>& arrangements = preset->arrangements();
    for (int i = 0; i < arrangements.size(); ++i)
        _ui->comb_khm_plots_arrangement_->addItem(QIcon(arrangements.at(i).icon), QString(), i);
    _ui->comb_khm_plots_arrangement_->setCurrentIndex(-1);
}

void PCKHMCharts::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMCharts::loadResources..";
    _traces_store = _khm_traces ? _khm_traces->getTracesStore() : nullptr;
    Z_ASSERT_PTR(_traces_store);
    _trace_rows = new PooledTraceRows<Entry>(_ui ? _ui->gl_khm_chart_traces : nullptr, TRACE_ENTRIES);
    // The waterfall's settings show once it is switched on here.
    setWaterfallControlsVisible(false);
}

void PCKHMCharts::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMCharts::unloadResources..";
    _traces_store = nullptr;
    delete _trace_rows;
    _trace_rows = nullptr;
}

bool PCKHMCharts::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMCharts::loadConnections..";
    if (_parent) {
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMCharts::slotSelectedNewChartView);
        connect(_parent, &MainWindow::signalChangedArrangementConfig, this,
                &PCKHMCharts::slotChangedArrangementConfig);
    }
    // The generator goes with the services' unload, and this with it.
    KHMScanGenerator* scan_generator = _khm_ds ? _khm_ds->getScanGenerator() : nullptr;
    if (Z_ASSERT_PTR(scan_generator))
        connect(scan_generator, &KHMScanGenerator::signalModeChanged, this, &PCKHMCharts::slotChangedMode);
    slotChangedMode();
    return APgController::loadConnections();
}

bool PCKHMCharts::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMCharts::unloadConnections..";
    if (_parent)
        disconnect(_parent, nullptr, this, nullptr);
    disconnectSelectedView();
    return APgController::unloadConnections();
}

bool PCKHMCharts::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMCharts::loadUIConnections..";
    if (_ui) {
        const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
        const auto value_changed = QOverload<int>::of(&QSpinBox::valueChanged);
        connect(_ui->comb_khm_plots_arrangement_, changed, this, &PCKHMCharts::slotUIChartArrangeChanged);
        connect(_ui->b_khm_show_traces, &QPushButton::released, this, &PCKHMCharts::slotUiShowTraces);
        connect(_ui->b_khm_hide_traces, &QPushButton::released, this, &PCKHMCharts::slotUiHideTraces);
        connect(_ui->sb_khm_power_min, value_changed, this, &PCKHMCharts::slotUIPowerAxisMinChanged);
        connect(_ui->sb_khm_power_max, value_changed, this, &PCKHMCharts::slotUIPowerAxisMaxChanged);
        connect(_ui->comb_khm_paletteWFall, changed, this, &PCKHMCharts::slotUIpaletteWfall);
        connect(_ui->comb_khm_wfall_scale, changed, this, &PCKHMCharts::slotUIScaleWFall);
        connect(_ui->comb_khm_wfall, changed, this, &PCKHMCharts::slotUIWfall);
        connect(_ui->comb_khm_wfall_mode_speed, changed, this, &PCKHMCharts::slotUIModeSpeed);
    }
    return APgController::loadUIConnections();
}

bool PCKHMCharts::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMCharts::unloadUIConnections..";
    if (_ui) {
        for (QObject* sender : std::initializer_list<QObject*>{
                 _ui->comb_khm_plots_arrangement_, _ui->b_khm_show_traces, _ui->b_khm_hide_traces,
                 _ui->sb_khm_power_min, _ui->sb_khm_power_max, _ui->comb_khm_paletteWFall,
                 _ui->comb_khm_wfall_scale, _ui->comb_khm_wfall, _ui->comb_khm_wfall_mode_speed})
            disconnect(sender, nullptr, this, nullptr);
    }
    return APgController::unloadUIConnections();
}

QList<ZKHMChartView*> PCKHMCharts::chartViews() const
{
    QList<ZKHMChartView*> views;
    if (!_parent)
        return views;
    for (ZChart::Abstract::AChartView* view : _parent->chartViews()) {
        if (auto* khm_view = qobject_cast<ZKHMChartView*>(view))
            views << khm_view;
    }
    return views;
}

void PCKHMCharts::slotChangedMode()
{
    if (!Z_ASSERT_PTR(_khm_ds) || !_ui)
        return;
    const KHMScanGenerator* scan_generator = _khm_ds->getScanGenerator();
    if (!Z_ASSERT_PTR(scan_generator))
        return;
    // S21 sweeps one range only, shown by the first arrangement.
    _ui->comb_khm_plots_arrangement_->setEnabled(scan_generator->getMode()
                                                 != quint8(ZData::KHM::DS::EKHMGeneratorMode::S21));
}

void PCKHMCharts::slotUIChartArrangeChanged(int target_idx)
{
    if (_parent)
        _parent->applyChartArrangement(target_idx);
}

void PCKHMCharts::slotChangedArrangementConfig(uint new_config_idx)
{
    if (!_ui)
        return;
    {
        const QSignalBlocker blocker(_ui->comb_khm_plots_arrangement_);
        _ui->comb_khm_plots_arrangement_->setCurrentIndex(int(new_config_idx));
    }
    for (ZKHMChartView* view : chartViews())
        view->updateScanSeries();
}

void PCKHMCharts::setWaterfallControlsVisible(bool visible)
{
    if (!_ui)
        return;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             _ui->comb_khm_paletteWFall, _ui->label_khm_wfall_mode_palette, _ui->comb_khm_wfall_scale,
             _ui->label_khm_wfall_scale, _ui->comb_khm_wfall_mode_speed, _ui->label_khm_wfall_mode_speed})
        widget->setVisible(visible);
}

void PCKHMCharts::slotUIWfall(int target_idx)
{
    setWaterfallControlsVisible(target_idx == WATERFALL_ENABLED);
    const QList<ZKHMChartView*> views = chartViews();
    for (ZKHMChartView* view : views) {
        view->setSiblingViews(views);
        view->setWaterfallEnabled(target_idx);
    }
}

void PCKHMCharts::slotUIpaletteWfall(int target_idx)
{
    for (ZKHMChartView* view : chartViews())
        view->setWaterfallPalette(quint8(target_idx));
}

void PCKHMCharts::slotUIScaleWFall(int target_idx)
{
    for (ZKHMChartView* view : chartViews())
        view->setWaterfallScale(quint8(target_idx));
}

void PCKHMCharts::slotUIModeSpeed(int target_idx)
{
    for (ZKHMChartView* view : chartViews())
        view->setWaterfallSpeed(quint8(target_idx));
}

void PCKHMCharts::slotSelectedNewChartView()
{
    disconnectSelectedView();
    auto* chart_view = _parent ? qobject_cast<ZKHMChartView*>(_parent->selectedChartView()) : nullptr;
    Z_ASSERT_PTR(chart_view);
    _selected_chartview = chart_view;
    connectSelectedView();
    if (!chart_view || !_ui)
        return;
    // The view's limits are shown, not sent back.
    if (const ZChart::KHM::ZKHMChartConfig* config = chart_view->getChartConfig()) {
        const QSignalBlocker min_blocker(_ui->sb_khm_power_min);
        const QSignalBlocker max_blocker(_ui->sb_khm_power_max);
        using Config = ZChart::KHM::ZKHMChartConfig;
        _ui->sb_khm_power_min->setValue(
            boxValue(_ui->sb_khm_power_min, config->getPowerAxisMin(), int(Config::DEFAULT_POWER_AXIS_MIN)));
        _ui->sb_khm_power_max->setValue(
            boxValue(_ui->sb_khm_power_max, config->getPowerAxisMax(), int(Config::DEFAULT_POWER_AXIS_MAX)));
    }
    if (!_trace_rows || !_traces_store)
        return;
    _trace_rows->releaseAll();
    for (int i = 0; i < _traces_store->getTracesCount(); ++i)
        addTraceEntry(i);
}

void PCKHMCharts::connectSelectedView()
{
    if (!_selected_chartview)
        return;
    connect(_selected_chartview, &ZKHMChartView::signalLoadedTrace, this, &PCKHMCharts::slotLoadedTrace);
    connect(_selected_chartview, &ZKHMChartView::signalRemovingTrace, this, &PCKHMCharts::slotRemovingTrace);
    connect(_selected_chartview, &ZKHMChartView::signalClearingTraces, this, &PCKHMCharts::slotClearingTraces);
}

void PCKHMCharts::disconnectSelectedView()
{
    if (_selected_chartview)
        disconnect(_selected_chartview, nullptr, this, nullptr);
}

void PCKHMCharts::slotLoadedTrace(int new_trace_data_index)
{
    addTraceEntry(new_trace_data_index);
}

void PCKHMCharts::slotRemovingTrace(int removing_trace_data_index)
{
    // A holder has no row, but the rows after it still move down with
    // their traces.
    if (_trace_rows)
        _trace_rows->removeTrace(removing_trace_data_index);
}

void PCKHMCharts::slotClearingTraces()
{
    if (_trace_rows)
        _trace_rows->releaseAll();
}

QList<Entry*> PCKHMCharts::traceEntries() const
{
    return _trace_rows ? _trace_rows->entries() : QList<Entry*>();
}

void PCKHMCharts::addTraceEntry(int trace_index)
{
    if (!_traces_store || !_trace_rows || !_selected_chartview)
        return;
    if (trace_index < 0 || trace_index >= _traces_store->getTracesCount()
        || trace_index >= _selected_chartview->getTraceSeriesCount())
        return;
    ZData::KHM::TrM::KHMTraceData* trace = _traces_store->getTrace(trace_index);
    // A holder's points are drawn by the view, not listed.
    if (!trace || trace->isEmpty())
        return;
    Entry* entry = _trace_rows->take(trace_index);
    if (!entry)
        return;
    entry->setChartView(_selected_chartview);
    entry->setTraceData(trace);
    entry->setSeriesStore(_selected_chartview->getTraceSeriesStore(trace_index));
    entry->show();
}

void PCKHMCharts::slotUiShowTraces()
{
    if (Z_ASSERT_PTR(_selected_chartview))
        _selected_chartview->setTracesVisible(true);
}

void PCKHMCharts::slotUiHideTraces()
{
    if (Z_ASSERT_PTR(_selected_chartview))
        _selected_chartview->setTracesVisible(false);
}

void PCKHMCharts::slotUIPowerAxisMinChanged(int value)
{
    if (!_ui)
        return;
    // The axis needs its minimum below its maximum.
    if (value >= _ui->sb_khm_power_max->value()) {
        value = _ui->sb_khm_power_max->value() - 1;
        const QSignalBlocker blocker(_ui->sb_khm_power_min);
        _ui->sb_khm_power_min->setValue(value);
    }
    applyPowerLimit(true, value);
}

void PCKHMCharts::slotUIPowerAxisMaxChanged(int value)
{
    if (!_ui)
        return;
    if (_ui->sb_khm_power_min->value() >= value) {
        value = _ui->sb_khm_power_min->value() + 1;
        const QSignalBlocker blocker(_ui->sb_khm_power_max);
        _ui->sb_khm_power_max->setValue(value);
    }
    applyPowerLimit(false, value);
}

void PCKHMCharts::applyPowerLimit(bool minimum, int value)
{
    QList<ZKHMChartView*> views = chartViews();
    if (_selected_chartview) {
        views.removeAll(_selected_chartview.data());
        views.prepend(_selected_chartview.data());
    }
    for (ZKHMChartView* view : qAsConst(views)) {
        ZChart::KHM::ZKHMChartConfig* config = view->getChartConfig();
        if (!config)
            continue;
        if (minimum)
            config->setPowerAxisMin(value);
        else
            config->setPowerAxisMax(value);
        config->notifyConfigChanged(config->getChartType());
    }
}

} // namespace KHM
} // namespace Controller
