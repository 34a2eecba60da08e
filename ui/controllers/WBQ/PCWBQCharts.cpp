#include "PCWBQCharts.h"

#include "ui_MainWindow.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/common/modules/UI.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "ui/components/WBQ/WBQChartTracesListEntry.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/configurator/UIPreset.h"
#include "ui/controllers/DeferredIterationCall.h"
#include "ui/controllers/PooledTraceRows.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsBasePage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsDTFPage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsGridPage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsLossPage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsPhasePage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsSWRCircularPage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsSWRLinePage.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>
#include <QSignalBlocker>

namespace Controller {
namespace WBQ {

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::ZWBQChartView;
using ZData::WBQ::EWBQScanChannels;
using Entry = Ui::Components::WBQ::WBQChartTracesListEntry;
using Ui::WBQ::PgCharts_Page::WBQChartsBasePage;

namespace {
constexpr int TRACE_ENTRIES = 6;
}

PCWBQCharts::PCWBQCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCWBQCharts"));
}

// The pages and entries live in the main window's form from loadResources
// to unloadResources; unloadResources deletes them.
PCWBQCharts::~PCWBQCharts() = default;

void PCWBQCharts::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCharts::initDependencies..";
    _wbq_ds = ZData::WBQ::Services::dataScan();
    _wbq_traces = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_traces);
}

void PCWBQCharts::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCharts::initPage..";
    APgController::initPage();
    if (!_ui)
        return;
    const QSignalBlocker blocker(_ui->comb_wbq_plots_scan_channel);
    using Printer = ZCore::EnumPrinter<EWBQScanChannels>;
    _ui->comb_wbq_plots_scan_channel->addItem(QIcon(), Printer::toString(EWBQScanChannels::S11), 1);
    _ui->comb_wbq_plots_scan_channel->addItem(QIcon(), Printer::toString(EWBQScanChannels::S21), 2);
    _ui->comb_wbq_plots_scan_channel->setCurrentIndex(-1);
}

void PCWBQCharts::slotUICInitialized()
{
    if (!_ui)
        return;
    UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(ZData::EDeviceClasses::VNA_WBQ);
    if (!Z_ASSERT_PTR(preset))
        return;
    const QSignalBlocker blocker(_ui->comb_wbq_plots_arrangement);
    const QVector<UI::UIConfig::ChartArrangement>& arrangements = preset->arrangements();
    for (int i = 0; i < arrangements.size(); ++i)
        _ui->comb_wbq_plots_arrangement->addItem(QIcon(arrangements.at(i).icon), QString(), i);
    _ui->comb_wbq_plots_arrangement->setCurrentIndex(-1);
}

void PCWBQCharts::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCharts::loadResources..";
    createChartPages();
    _traces_store = _wbq_traces ? _wbq_traces->getTracesStore() : nullptr;
    Z_ASSERT_PTR(_traces_store);
    _trace_rows = new PooledTraceRows<Entry>(_ui ? _ui->gl_wbq_chart_traces : nullptr, TRACE_ENTRIES);
}

void PCWBQCharts::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCharts::unloadResources..";
    for (WBQChartsBasePage* page : qAsConst(_chart_pages)) {
        if (_ui)
            _ui->gl_wbq_plot_options->removeWidget(page);
        delete page;
    }
    _chart_pages.clear();
    _traces_store = nullptr;
    delete _trace_rows;
    _trace_rows = nullptr;
}

bool PCWBQCharts::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCharts::loadConnections..";
    if (_parent) {
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCWBQCharts::slotSelectedNewChartView);
        connect(_parent, &MainWindow::signalChangedArrangementConfig, this,
                &PCWBQCharts::slotChangedArrangementConfig);
    }
    if (_wbq_ds) {
        if (ZData::WBQ::DS::WBQRangeSliced* range = _wbq_ds->getRangeSliced())
            connect(range, &ZData::WBQ::DS::WBQRangeSliced::signalUpdated, this, &PCWBQCharts::slotRangeUpdated);
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                &PCWBQCharts::slotChangedUseCWMode);
    }
    if (_wbq_traces)
        connect(_wbq_traces, &ZData::WBQ::SWBQTraces::signalSavedMemoryFile, this,
                &PCWBQCharts::slotTracesSavedMemoryFile);
    return APgController::loadConnections();
}

bool PCWBQCharts::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCharts::unloadConnections..";
    if (_parent)
        disconnect(_parent, nullptr, this, nullptr);
    // The range slicer went with the services' unload; the next load
    // connects to the new one.
    if (_wbq_ds)
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                   &PCWBQCharts::slotChangedUseCWMode);
    if (_wbq_traces)
        disconnect(_wbq_traces, &ZData::WBQ::SWBQTraces::signalSavedMemoryFile, this,
                   &PCWBQCharts::slotTracesSavedMemoryFile);
    disconnectChartView();
    return APgController::unloadConnections();
}

bool PCWBQCharts::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCharts::loadUIConnections..";
    if (_ui) {
        const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
        connect(_ui->comb_wbq_plots_arrangement, changed, this, &PCWBQCharts::slotUIChartArrangeChanged);
        connect(_ui->comb_wbq_plots_scan_channel, changed, this, &PCWBQCharts::slotUIChartScanChannelChanged);
        connect(_ui->comb_wbq_plots_type, changed, this, &PCWBQCharts::slotUIChartTypeChanged);
        connect(_ui->cb_wbq_x_axis_use_alt_ticks, &QCheckBox::stateChanged, this,
                &PCWBQCharts::slotUIXAxisUseAltTicksChanged);
        connect(_ui->cb_wbq_y_axis_use_alt_ticks, &QCheckBox::stateChanged, this,
                &PCWBQCharts::slotUIYAxisUseAltTicksChanged);
        connect(_ui->b_wbq_show_traces, &QPushButton::released, this, &PCWBQCharts::slotUiShowTraces);
        connect(_ui->b_wbq_hide_traces, &QPushButton::released, this, &PCWBQCharts::slotUiHideTraces);
    }
    return APgController::loadUIConnections();
}

bool PCWBQCharts::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQCharts::unloadUIConnections..";
    if (_ui) {
        disconnect(_ui->comb_wbq_plots_arrangement, nullptr, this, nullptr);
        disconnect(_ui->comb_wbq_plots_scan_channel, nullptr, this, nullptr);
        disconnect(_ui->comb_wbq_plots_type, nullptr, this, nullptr);
        disconnect(_ui->cb_wbq_x_axis_use_alt_ticks, nullptr, this, nullptr);
        disconnect(_ui->cb_wbq_y_axis_use_alt_ticks, nullptr, this, nullptr);
        disconnect(_ui->b_wbq_show_traces, nullptr, this, nullptr);
        disconnect(_ui->b_wbq_hide_traces, nullptr, this, nullptr);
    }
    return APgController::unloadUIConnections();
}

void PCWBQCharts::slotRetranslate()
{
    APgController::slotRetranslate();
    retranslateChartTypeItems();
}

void PCWBQCharts::slotUIChartArrangeChanged(int target_idx)
{
    if (_parent)
        _parent->applyChartArrangement(target_idx);
}

void PCWBQCharts::slotChangedArrangementConfig(uint new_config_idx)
{
    if (!_ui)
        return;
    const QSignalBlocker blocker(_ui->comb_wbq_plots_arrangement);
    _ui->comb_wbq_plots_arrangement->setCurrentIndex(static_cast<int>(new_config_idx));
}

void PCWBQCharts::slotUIChartScanChannelChanged(int target_idx)
{
    if (!Z_ASSERT_PTR(_selected_chartview) || !_ui)
        return;
    _ui->comb_wbq_plots_scan_channel->setEnabled(false);
    _ui->comb_wbq_plots_type->setEnabled(false);
    // The scan channel decides what the sweep measures: change it between
    // slices only.
    DeferredIterationCall::restartWbqScan(_wbq_ds, this, [this, target_idx] {
        _ui->comb_wbq_plots_scan_channel->setEnabled(true);
        _ui->comb_wbq_plots_type->setEnabled(true);
        if (_selected_chartview) {
            _selected_chartview->setScanChannel(static_cast<EWBQScanChannels>(target_idx + 1));
            rebuildChartTypeItems();
            retranslateChartTypeItems();
            // Not blocked: the view takes the first type of its new channel.
            _ui->comb_wbq_plots_type->setCurrentIndex(0);
            rebuildTraceEntries();
            updateTicksVisibility();
        }
        if (_wbq_ds)
            _wbq_ds->setIsPaused(false, true);
    }, [this] {
        _ui->comb_wbq_plots_scan_channel->setEnabled(true);
        _ui->comb_wbq_plots_type->setEnabled(true);
        // The view keeps its channel: the combo shows it again.
        showScanChannelItem();
    });
}

void PCWBQCharts::slotUIChartTypeChanged(int)
{
    if (!Z_ASSERT_PTR(_selected_chartview) || !_ui)
        return;
    const QVariant data = _ui->comb_wbq_plots_type->currentData();
    if (!data.isValid())
        return;
    _selected_chartview->setChartType(static_cast<EWBQChartType>(data.toUInt()));
}

void PCWBQCharts::slotChangedChartType()
{
    if (!_selected_chartview)
        return;
    selectChartTypeItem();
    showChartSettingsPage(_selected_chartview->getChartType());
    updateTicksVisibility();
}

void PCWBQCharts::slotUIXAxisUseAltTicksChanged(int new_state)
{
    if (Z_ASSERT_PTR(_selected_chartview))
        _selected_chartview->setXAltTicksUsed(new_state == Qt::Checked);
}

void PCWBQCharts::slotUIYAxisUseAltTicksChanged(int new_state)
{
    if (Z_ASSERT_PTR(_selected_chartview))
        _selected_chartview->setYAltTicksUsed(new_state == Qt::Checked);
}

void PCWBQCharts::showScanChannelItem()
{
    if (!_selected_chartview || !_ui)
        return;
    const QSignalBlocker blocker(_ui->comb_wbq_plots_scan_channel);
    _ui->comb_wbq_plots_scan_channel->setCurrentIndex(_ui->comb_wbq_plots_scan_channel->findText(
        ZCore::EnumPrinter<EWBQScanChannels>::toString(static_cast<EWBQScanChannels>(_selected_chartview->getScanChannel()))));
}

void PCWBQCharts::slotSelectedNewChartView()
{
    disconnectChartView();
    auto* chart_view = _parent ? qobject_cast<ZWBQChartView*>(_parent->selectedChartView()) : nullptr;
    Z_ASSERT_PTR(chart_view);
    _selected_chartview = chart_view;
    if (!_selected_chartview || !_ui)
        return;
    connectChartView();
    showScanChannelItem();
    rebuildChartTypeItems();
    retranslateChartTypeItems();
    selectChartTypeItem();
    showChartSettingsPage(_selected_chartview->getChartType());
    rebuildTraceEntries();
    {
        const QSignalBlocker x_blocker(_ui->cb_wbq_x_axis_use_alt_ticks);
        const QSignalBlocker y_blocker(_ui->cb_wbq_y_axis_use_alt_ticks);
        _ui->cb_wbq_x_axis_use_alt_ticks->setChecked(_selected_chartview->isXAltTicksUsed());
        _ui->cb_wbq_y_axis_use_alt_ticks->setChecked(_selected_chartview->isYAltTicksUsed());
    }
    updateTicksVisibility();
}

void PCWBQCharts::slotLoadedTrace(int new_trace_data_index)
{
    addTraceEntry(new_trace_data_index);
}

void PCWBQCharts::slotRemovingTrace(int removing_trace_data_index)
{
    // Traces without data on this view's channel have no row, but the
    // rows after them still move down with their traces.
    if (_trace_rows)
        _trace_rows->removeTrace(removing_trace_data_index);
}

void PCWBQCharts::slotClearingTraces()
{
    if (_trace_rows)
        _trace_rows->releaseAll();
}

void PCWBQCharts::slotUiShowTraces()
{
    if (Z_ASSERT_PTR(_selected_chartview))
        _selected_chartview->setTracesVisible(true);
}

void PCWBQCharts::slotUiHideTraces()
{
    if (Z_ASSERT_PTR(_selected_chartview))
        _selected_chartview->setTracesVisible(false);
}

void PCWBQCharts::slotRangeUpdated()
{
    updateDTFItemEnabled();
}

void PCWBQCharts::slotChangedUseCWMode(bool cw_mode_enabled)
{
    if (_menu_button)
        _menu_button->setEnabled(!cw_mode_enabled);
}

void PCWBQCharts::slotTracesSavedMemoryFile()
{
    rebuildTraceEntries();
}

QList<Entry*> PCWBQCharts::traceEntries() const
{
    return _trace_rows ? _trace_rows->entries() : QList<Entry*>();
}

void PCWBQCharts::createChartPages()
{
    using namespace Ui::WBQ::PgCharts_Page;
    struct Made {
        EWBQChartType type;
        const char* name;
    };
    const Made order[] = {
        {EWBQChartType::DTF, "DTF"},
        {EWBQChartType::LOG_MAG, "LOG_MAG"},
        {EWBQChartType::LIN_MAG, "LIN_MAG"},
        {EWBQChartType::LIN_PHASE, "LIN_PHASE"},
        {EWBQChartType::LOSS, "LOSS"},
        {EWBQChartType::SWR, "SWR"},
        {EWBQChartType::SMITH, "SMITH"},
        {EWBQChartType::POLAR, "POLAR"},
        {EWBQChartType::UNWRAP_PHASE, "UNWRAP_PHASE"},
        {EWBQChartType::GROUP_DELAY, "GROUP_DELAY"},
        {EWBQChartType::IMP_ABS, "IMP_ABS"},
        {EWBQChartType::IMP_RE, "IMP_RE"},
        {EWBQChartType::IMP_IM, "IMP_IM"},
    };
    for (const Made& made : order) {
        const QString name = QString::fromLatin1(made.name);
        WBQChartsBasePage* page = nullptr;
        WBQChartsGridPage* grid_page = nullptr;
        WBQChartsSWRPage* swr_page = nullptr;
        switch (made.type) {
        case EWBQChartType::DTF: page = new WBQChartsDTFPage(_parent, name); break;
        case EWBQChartType::LOG_MAG:
        case EWBQChartType::LIN_MAG: page = grid_page = new WBQChartsGridPage(_parent, name); break;
        case EWBQChartType::LIN_PHASE: page = new WBQChartsPhasePage(_parent, name); break;
        case EWBQChartType::LOSS: page = new WBQChartsLossPage(_parent, name); break;
        case EWBQChartType::SWR: page = swr_page = new WBQChartsSWRLinePage(_parent, name); break;
        case EWBQChartType::SMITH:
        case EWBQChartType::POLAR: page = swr_page = new WBQChartsSWRCircularPage(_parent, name); break;
        default: page = new WBQChartsBasePage(_parent, name); break;
        }
        page->create();
        if (grid_page)
            grid_page->setupStepSpinBoxes(made.type);
        if (swr_page)
            swr_page->setChartType(made.type);
        _chart_pages.insert(made.type, page);
    }
    if (!_ui)
        return;
    for (WBQChartsBasePage* page : qAsConst(_chart_pages))
        _ui->gl_wbq_plot_options->addWidget(page, 0, 0, 1, 1);
}

void PCWBQCharts::connectChartView()
{
    if (!_selected_chartview)
        return;
    connect(_selected_chartview, &ZWBQChartView::signalChangedChartType, this, &PCWBQCharts::slotChangedChartType);
    connect(_selected_chartview, &ZWBQChartView::signalLoadedTrace, this, &PCWBQCharts::slotLoadedTrace);
    connect(_selected_chartview, &ZWBQChartView::signalRemovingTrace, this, &PCWBQCharts::slotRemovingTrace);
    connect(_selected_chartview, &ZWBQChartView::signalClearingTraces, this, &PCWBQCharts::slotClearingTraces);
}

void PCWBQCharts::disconnectChartView()
{
    if (!_selected_chartview)
        return;
    disconnect(_selected_chartview, &ZWBQChartView::signalChangedChartType, this,
               &PCWBQCharts::slotChangedChartType);
    disconnect(_selected_chartview, &ZWBQChartView::signalLoadedTrace, this, &PCWBQCharts::slotLoadedTrace);
    disconnect(_selected_chartview, &ZWBQChartView::signalRemovingTrace, this, &PCWBQCharts::slotRemovingTrace);
    disconnect(_selected_chartview, &ZWBQChartView::signalClearingTraces, this, &PCWBQCharts::slotClearingTraces);
}

void PCWBQCharts::addTraceEntry(int trace_index)
{
    if (!_traces_store || !_trace_rows || !_selected_chartview)
        return;
    if (trace_index < 0 || trace_index >= _traces_store->getTracesCount())
        return;
    ZData::WBQ::TrM::WBQTraceData* trace = _traces_store->getTrace(trace_index);
    if (!trace || trace->isChannelEmpty(static_cast<quint16>(_selected_chartview->getScanChannel())))
        return;
    Entry* entry = _trace_rows->take(trace_index);
    if (!entry)
        return;
    entry->setChartView(_selected_chartview);
    entry->setTraceData(trace);
    entry->setSeriesStore(_selected_chartview->traceSeriesStore(trace_index));
    entry->show();
}

void PCWBQCharts::rebuildTraceEntries()
{
    if (!_trace_rows || !_traces_store)
        return;
    _trace_rows->releaseAll();
    for (int i = 0; i < _traces_store->getTracesCount(); ++i)
        addTraceEntry(i);
}

void PCWBQCharts::rebuildChartTypeItems()
{
    if (!_selected_chartview || !_ui)
        return;
    {
        const QSignalBlocker blocker(_ui->comb_wbq_plots_type);
        _ui->comb_wbq_plots_type->clear();
        const QVector<EWBQChartType> types = ZChart::WBQ::ZWBQChartConfig::chartTypesForChannel(
            static_cast<quint16>(_selected_chartview->getScanChannel()));
        for (EWBQChartType type : types)
            _ui->comb_wbq_plots_type->addItem(QIcon(), QString(), static_cast<uint>(type));
        _ui->comb_wbq_plots_type->setCurrentIndex(-1);
    }
    updateDTFItemEnabled();
}

void PCWBQCharts::retranslateChartTypeItems()
{
    if (!_ui)
        return;
    QComboBox* combo = _ui->comb_wbq_plots_type;
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(
            i, ZCore::EnumPrinter<EWBQChartType>::toString(static_cast<EWBQChartType>(combo->itemData(i).toUInt())));
    combo->adjustSize();
}

void PCWBQCharts::selectChartTypeItem()
{
    if (!_selected_chartview || !_ui)
        return;
    const QSignalBlocker blocker(_ui->comb_wbq_plots_type);
    const int row = _ui->comb_wbq_plots_type->findData(static_cast<uint>(_selected_chartview->getChartType()));
    if (row >= 0)
        _ui->comb_wbq_plots_type->setCurrentIndex(row);
}

void PCWBQCharts::showChartSettingsPage(EWBQChartType type)
{
    for (WBQChartsBasePage* page : qAsConst(_chart_pages))
        page->hide();
    WBQChartsBasePage* target_page = _chart_pages.value(type);
    if (Z_ASSERT_PTR(target_page))
        target_page->show();
}

void PCWBQCharts::updateDTFItemEnabled()
{
    if (!_ui || !_wbq_ds || !_wbq_ds->getRangeSliced())
        return;
    const int row = _ui->comb_wbq_plots_type->findData(static_cast<uint>(EWBQChartType::DTF));
    if (row >= 0)
        ZCore::UtilityModules::UI::setComboItemEnabled(_ui->comb_wbq_plots_type, row,
                                                       !_wbq_ds->getRangeSliced()->isZeroSpan());
}

void PCWBQCharts::updateTicksVisibility()
{
    if (!_selected_chartview || !_ui)
        return;
    const bool visible = !_selected_chartview->isCircularChart();
    _ui->cb_wbq_x_axis_use_alt_ticks->setVisible(visible);
    _ui->cb_wbq_y_axis_use_alt_ticks->setVisible(visible);
}

} // namespace WBQ
} // namespace Controller
