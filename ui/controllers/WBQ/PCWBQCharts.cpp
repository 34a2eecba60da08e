/*
 * Runs the WBQ charts page on top of the shared charts page. The selected view's scan channel
 * drives it: the channel decides which chart types are offered and which traces are listed. A
 * channel picked in the combo goes through a deferred scan restart, is set on the view, and comes
 * back to the page through the view's signal. Services are fetched first, the traces store is held
 * only between load and unload, and connections are made and dropped in matching pairs.
 */
#include "PCWBQCharts.h"

#include "ui_MainWindow.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "ui/components/WBQ/WBQChartTracesListEntry.h"
#include "ui/controllers/DeferredIterationCall.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsBasePage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsDTFPage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsGridPage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsLossPage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsPhasePage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsSWRCircularPage.h"
#include "ui/controllers/WBQ/pccharts/WBQChartsSWRLinePage.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>
#include <QPointer>
#include <QSignalBlocker>

namespace Controller {
namespace WBQ {

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::ZWBQChartView;
using ZData::WBQ::EWBQScanChannels;
using Entry = Ui::Components::WBQ::WBQChartTracesListEntry;
using Ui::WBQ::PgCharts_Page::WBQChartsBasePage;

PCWBQCharts::PCWBQCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : TPgVnaCharts(main_window, target_page, page_header_tr_id, ZData::EDeviceClasses::VNA_WBQ,
                   static_cast<uint>(EWBQChartType::DTF))
{
    setTag(QStringLiteral("PCWBQCharts"));
}

PCWBQCharts::~PCWBQCharts() = default;

// The asserts report a missing service, but the other methods still test these pointers before
// using them.
void PCWBQCharts::initDependencies()
{
    qDebug().noquote() << tag() << stepName("initDependencies");
    _wbq_ds = ZData::WBQ::Services::dataScan();
    _wbq_traces = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_traces);
}

void PCWBQCharts::initPage()
{
    qDebug().noquote() << tag() << stepName("initPage");
    // The base sets up its part first; without a form there is no channel combo to fill.
    APgVnaCharts::initPage();
    if (!_ui)
        return;
    // Adding the first item to an empty combo selects it, and setting the index to -1 changes it
    // again. The blocker keeps both from being taken for a channel chosen by the user.
    const QSignalBlocker blocker(_ui->comb_wbq_plots_scan_channel);
    using Printer = ZCore::EnumPrinter<EWBQScanChannels>;
    // The order of these two items matters: slotUIChartScanChannelChanged() gets the channel as
    // row plus 1, so row 0 gives 1 and row 1 gives 2, the same numbers as the item data. Inserting
    // or reordering items would select the wrong channel.
    _ui->comb_wbq_plots_scan_channel->addItem(QIcon(), Printer::toString(EWBQScanChannels::S11), 1);
    _ui->comb_wbq_plots_scan_channel->addItem(QIcon(), Printer::toString(EWBQScanChannels::S21), 2);
    // Nothing is selected until showViewControls() fills in the channel of a real view.
    _ui->comb_wbq_plots_scan_channel->setCurrentIndex(-1);
    // A channel change restarts the sweep.
    gateOnLink({_ui->comb_wbq_plots_scan_channel});
}

Abstract::APgVnaCharts::PageWidgets PCWBQCharts::pageWidgets() const
{
    if (!_ui)
        return {};
    return {_ui->comb_wbq_plots_arrangement, _ui->comb_wbq_plots_type,    _ui->cb_wbq_x_axis_use_alt_ticks,
            _ui->cb_wbq_y_axis_use_alt_ticks, _ui->gl_wbq_plot_options,   _ui->b_wbq_show_traces,
            _ui->b_wbq_hide_traces,           _ui->gl_wbq_chart_traces};
}

void PCWBQCharts::loadResources()
{
    qDebug().noquote() << tag() << stepName("loadResources");
    // The store is taken before the base loads, so tracesCount(), isTraceListed() and
    // bindTraceRow() already have it if the base asks for rows.
    _traces_store = _wbq_traces ? _wbq_traces->getTracesStore() : nullptr;
    Z_ASSERT_PTR(_traces_store);
    APgVnaCharts::loadResources();
}

void PCWBQCharts::unloadResources()
{
    qDebug().noquote() << tag() << stepName("unloadResources");
    // The reverse of loading: the base lets go of its part while the store pointer is still set,
    // and only then is it cleared.
    APgVnaCharts::unloadResources();
    _traces_store = nullptr;
}

bool PCWBQCharts::loadConnections()
{
    qDebug().noquote() << tag() << stepName("loadConnections");
    if (_wbq_ds)
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                &PCWBQCharts::slotChangedUseCWMode);
    if (_wbq_traces)
        connect(_wbq_traces, &ZData::WBQ::SWBQTraces::signalSavedMemoryFile, this,
                &PCWBQCharts::slotTracesSavedMemoryFile);
    return APgVnaCharts::loadConnections();
}

bool PCWBQCharts::unloadConnections()
{
    qDebug().noquote() << tag() << stepName("unloadConnections");
    // Names the same signal and slot as loadConnections(), so a page that is loaded again does not
    // get each signal twice.
    if (_wbq_ds)
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                   &PCWBQCharts::slotChangedUseCWMode);
    if (_wbq_traces)
        disconnect(_wbq_traces, &ZData::WBQ::SWBQTraces::signalSavedMemoryFile, this,
                   &PCWBQCharts::slotTracesSavedMemoryFile);
    return APgVnaCharts::unloadConnections();
}

bool PCWBQCharts::loadUIConnections()
{
    qDebug().noquote() << tag() << stepName("loadUIConnections");
    if (_ui)
        connect(_ui->comb_wbq_plots_scan_channel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &PCWBQCharts::slotUIChartScanChannelChanged);
    return APgVnaCharts::loadUIConnections();
}

bool PCWBQCharts::unloadUIConnections()
{
    qDebug().noquote() << tag() << stepName("unloadUIConnections");
    // A null signal and null slot drop every connection from this combo to the page, not just the
    // one made in loadUIConnections().
    if (_ui)
        disconnect(_ui->comb_wbq_plots_scan_channel, nullptr, this, nullptr);
    return APgVnaCharts::unloadUIConnections();
}

// Reached by a change in the combo that is not blocked; initPage() and showViewControls() set the
// combo behind a blocker, so they do not restart the scan.
void PCWBQCharts::slotUIChartScanChannelChanged(int target_idx)
{
    // Leaves before the combos are disabled, since no callback would follow to enable them again.
    if (!Z_ASSERT_PTR(_selected_chartview) || !_ui)
        return;
    // Both combos stay disabled while the change is pending, so a second channel or type cannot be
    // picked on top of it. Each of the two callbacks below has to enable them again.
    _ui->comb_wbq_plots_scan_channel->setEnabled(false);
    _ui->comb_wbq_plots_type->setEnabled(false);
    // The channel is the chosen view's, whichever view is selected when the
    // switch runs.
    const QPointer<ZWBQChartView> chosen = chartView();
    // The scan channel decides what the sweep measures: change it between
    // slices only.
    DeferredIterationCall::restartWbqScan(_wbq_ds, this, [this, target_idx, chosen] {
        _ui->comb_wbq_plots_scan_channel->setEnabled(true);
        _ui->comb_wbq_plots_type->setEnabled(true);
        // The guarded pointer turns null if the view is destroyed during the wait; the change is
        // then skipped.
        if (chosen) {
            // Row 1, for example, becomes channel 2.
            const auto channel = static_cast<EWBQScanChannels>(target_idx + 1);
            // The view tells its new channel; selected, the page shows its
            // types and traces (showSelectedView) and then its type.
            chosen->setScanChannel(channel);
            // The view takes the first type of its new channel.
            chosen->setChartType(
                ZChart::WBQ::ZWBQChartConfig::chartTypesForChannel(static_cast<quint16>(channel)).constFirst());
        }
        // Outside the test for the view on purpose: the scan was asked to restart, so it has to be
        // resumed even when the view is gone.
        if (_wbq_ds)
            _wbq_ds->resumeAfterChange();
    }, [this] {
        // Runs instead of the change when the restart is dropped, so the controls must be released
        // here as well.
        _ui->comb_wbq_plots_scan_channel->setEnabled(true);
        _ui->comb_wbq_plots_type->setEnabled(true);
        // The view keeps its channel: the combo shows it again.
        showViewControls();
    }, DeferredIterationCall::EAtLinkEnd::Apply);
}

// Whether a trace is listed depends on the data it holds for the view's channel, so the rows are
// rebuilt.
void PCWBQCharts::slotTracesSavedMemoryFile()
{
    rebuildTraceRows();
}

void PCWBQCharts::showViewControls()
{
    ZWBQChartView* view = chartView();
    if (!view || !_ui)
        return;
    // Without the blocker, showing the view's channel would look like a user's choice and restart
    // the scan.
    const QSignalBlocker blocker(_ui->comb_wbq_plots_scan_channel);
    // The row is found by its text, which works because initPage() made the items with the same
    // printer. A channel without an item gives -1 and leaves the combo with no selection.
    _ui->comb_wbq_plots_scan_channel->setCurrentIndex(_ui->comb_wbq_plots_scan_channel->findText(
        ZCore::EnumPrinter<EWBQScanChannels>::toString(static_cast<EWBQScanChannels>(view->getScanChannel()))));
}

// The cast holds because createChartPages() registers only pages derived from WBQChartsBasePage; a
// null page stays null.
WBQChartsBasePage* PCWBQCharts::chartPage(EWBQChartType type) const
{
    return static_cast<WBQChartsBasePage*>(settingsPage(static_cast<uint>(type)));
}

QList<Entry*> PCWBQCharts::traceEntries() const
{
    return traceRowsAs<Entry>();
}

ZData::Abstract::ARangeSliced* PCWBQCharts::scanRange() const
{
    return _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
}

// Gives null for a view of another family, so the page takes up WBQ views only.
ZChart::Abstract::AChartView* PCWBQCharts::familyView(ZChart::Abstract::AChartView* view) const
{
    return qobject_cast<ZWBQChartView*>(view);
}

void PCWBQCharts::connectChartView()
{
    ZWBQChartView* view = chartView();
    connectViewSignals(view);
    // A channel the view takes from a loaded profile changes its types and
    // traces as a new selection does.
    if (view)
        connect(view, &ZWBQChartView::signalChangedScanChannel, this, &PCWBQCharts::showSelectedView);
}

// Must run while chartView() still gives the view that connectChartView() connected; after a
// switch the old view would keep calling showSelectedView().
void PCWBQCharts::disconnectChartView()
{
    ZWBQChartView* view = chartView();
    disconnectViewSignals(view);
    if (view)
        disconnect(view, &ZWBQChartView::signalChangedScanChannel, this, &PCWBQCharts::showSelectedView);
}

// The list is empty when no view is selected; otherwise it follows the view's channel, in the
// order the chart configuration gives.
QVector<uint> PCWBQCharts::chartTypes() const
{
    QVector<uint> types;
    if (const ZWBQChartView* view = chartView()) {
        for (EWBQChartType type : ZChart::WBQ::ZWBQChartConfig::chartTypesForChannel(view->getScanChannel()))
            types << static_cast<uint>(type);
    }
    return types;
}

void PCWBQCharts::createChartPages()
{
    using namespace Ui::WBQ::PgCharts_Page;
    // Pairs a type with the name handed to its page.
    struct Made {
        EWBQChartType type;
        const char* name;
    };
    // Pages are created and registered in the order of this table. A type without a row here gets
    // no page from this method, so chartPage() would have none to find for it.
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
        // The grid and SWR pages serve more than one type.
        bool told = true;
        // Picks the page class and clears the flag for pages that serve a single type. SMITH, for
        // example, gets a circular page named "SMITH" with the flag still true, while LOSS gets
        // its own page with the flag false.
        switch (made.type) {
        case EWBQChartType::DTF: page = new WBQChartsDTFPage(_parent, name); told = false; break;
        case EWBQChartType::LOG_MAG:
        case EWBQChartType::LIN_MAG: page = new WBQChartsGridPage(_parent, name); break;
        case EWBQChartType::LIN_PHASE: page = new WBQChartsPhasePage(_parent, name); told = false; break;
        case EWBQChartType::LOSS: page = new WBQChartsLossPage(_parent, name); told = false; break;
        case EWBQChartType::SWR: page = new WBQChartsSWRLinePage(_parent, name); break;
        case EWBQChartType::SMITH:
        case EWBQChartType::POLAR: page = new WBQChartsSWRCircularPage(_parent, name); break;
        // UNWRAP_PHASE, GROUP_DELAY and the three IMP types end up here with the plain base page;
        // so would a new table row without its own case.
        default: page = new WBQChartsBasePage(_parent, name); told = false; break;
        }
        // The type's number is the key under which chartPage() later asks for the page.
        addChartPage(static_cast<uint>(made.type), page, told);
    }
}

// The row class chosen here is what makes the cast in bindTraceRow() valid.
void PCWBQCharts::createTraceRows()
{
    makeTraceRows<Entry>();
}

// Zero without a store, so an unloaded page has no traces to list.
int PCWBQCharts::tracesCount() const
{
    return _traces_store ? _traces_store->getTracesCount() : 0;
}

// A trace is listed only if it exists, a view is selected and the trace has data for that view's
// channel. One with S11 data alone disappears from the list when the view turns to S21.
bool PCWBQCharts::isTraceListed(int trace_index) const
{
    const ZData::WBQ::TrM::WBQTraceData* trace = _traces_store ? _traces_store->getTrace(trace_index) : nullptr;
    return trace && chartView() && !trace->isChannelEmpty(static_cast<quint16>(chartView()->getScanChannel()));
}

// Uses the store and the view without testing them, so it may be called only for an index that
// isTraceListed() accepts, which proves both are there. The row gets its view, its trace and the
// series store that this view keeps for the same index.
void PCWBQCharts::bindTraceRow(Ui::Components::ATracesListEntry* row, int trace_index)
{
    auto* entry = static_cast<Entry*>(row);
    entry->setChartView(chartView());
    entry->setTraceData(_traces_store->getTrace(trace_index));
    entry->setSeriesStore(chartView()->traceSeriesStore(trace_index));
}

} // namespace WBQ
} // namespace Controller
