/*
 * Ties the general charts page to the JNX data scan, trace store, chart views and settings pages.
 * The services are fetched first, then the trace store is taken from them before the base page
 * loads, and unloading runs in the reverse order. The base page deals in plain uint chart types,
 * abstract views and abstract rows, which the overrides here turn into their JNX kinds. While the
 * trace store is null the page counts no traces and lists none.
 */
#include "PCJNXCharts.h"

#include "ui_MainWindow.h"

#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXChartView.h"
#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "ui/components/JNX/JNXChartTracesListEntry.h"
#include "ui/controllers/JNX/pccharts/JNXChartsBasePage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsDTFPage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsGridPage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsLossPage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsPhasePage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsSWRCircularPage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsSWRLinePage.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>

namespace Controller {
namespace JNX {

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::ZJNXChartView;
using Entry = Ui::Components::JNX::JNXChartTracesListEntry;
using Ui::JNX::PgCharts_Page::JNXChartsBasePage;

// The base page keeps chart types as uint, hence the cast of the enum value.
PCJNXCharts::PCJNXCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : TPgVnaCharts(main_window, target_page, page_header_tr_id, ZData::EDeviceClasses::VNA_JNX,
                   static_cast<uint>(EJNXChartType::DTF))
{
    setTag(QStringLiteral("PCJNXCharts"));
}

// The chart-type table's pages are deleted by unloadResources.
PCJNXCharts::~PCJNXCharts() = default;

// Has to run before loadConnections and loadResources, which both read these pointers. With a null
// data scan the CW mode signal is left unconnected, and with null traces there is no store to
// list.
void PCJNXCharts::initDependencies()
{
    qDebug().noquote() << tag() << stepName("initDependencies");
    _jnx_ds = ZData::JNX::Services::dataScan();
    _jnx_traces = ZData::JNX::Services::traces();
    Z_ASSERT_PTR(_jnx_ds);
    Z_ASSERT_PTR(_jnx_traces);
}

void PCJNXCharts::initPage()
{
    qDebug().noquote() << tag() << stepName("initPage");
    APgVnaCharts::initPage();
}

// The braces fill PageWidgets by position, so the order must follow that struct; two widgets of
// the same type could be swapped without a compile error. Without a form the result is a
// default-filled struct.
Abstract::APgVnaCharts::PageWidgets PCJNXCharts::pageWidgets() const
{
    if (!_ui)
        return {};
    return {_ui->comb_jnx_plots_arrangement, _ui->comb_jnx_plots_type,    _ui->cb_jnx_x_axis_use_alt_ticks,
            _ui->cb_jnx_y_axis_use_alt_ticks, _ui->gl_jnx_plot_options,   _ui->b_jnx_show_traces,
            _ui->b_jnx_hide_traces,           _ui->gl_jnx_chart_traces};
}

void PCJNXCharts::loadResources()
{
    qDebug().noquote() << tag() << stepName("loadResources");
    // Set before the base class loads, because tracesCount and isTraceListed answer 0 and false
    // while the store is null, and bindTraceRow reads straight through it.
    _traces_store = _jnx_traces ? _jnx_traces->getTracesStore() : nullptr;
    Z_ASSERT_PTR(_traces_store);
    APgVnaCharts::loadResources();
}

void PCJNXCharts::unloadResources()
{
    qDebug().noquote() << tag() << stepName("unloadResources");
    // The base class unloads first, while the store can still be read. Clearing the pointer
    // afterwards makes later trace queries find nothing instead of reaching an old store.
    APgVnaCharts::unloadResources();
    _traces_store = nullptr;
}

bool PCJNXCharts::loadConnections()
{
    qDebug().noquote() << tag() << stepName("loadConnections");
    // Qt does not merge repeated connections made this way: loading twice with no unloading in
    // between would run the slot twice per change. The disconnect in unloadConnections must name
    // the same signal and slot.
    if (_jnx_ds)
        connect(_jnx_ds, &ZData::JNX::SJNXDataScan::signalChangedUseCWMode, this,
                &PCJNXCharts::slotChangedUseCWMode);
    return APgVnaCharts::loadConnections();
}

bool PCJNXCharts::unloadConnections()
{
    qDebug().noquote() << tag() << stepName("unloadConnections");
    if (_jnx_ds)
        disconnect(_jnx_ds, &ZData::JNX::SJNXDataScan::signalChangedUseCWMode, this,
                   &PCJNXCharts::slotChangedUseCWMode);
    return APgVnaCharts::unloadConnections();
}

bool PCJNXCharts::loadUIConnections()
{
    qDebug().noquote() << tag() << stepName("loadUIConnections");
    return APgVnaCharts::loadUIConnections();
}

bool PCJNXCharts::unloadUIConnections()
{
    qDebug().noquote() << tag() << stepName("unloadUIConnections");
    return APgVnaCharts::unloadUIConnections();
}

JNXChartsBasePage* PCJNXCharts::chartPage(EJNXChartType type) const
{
    // The cast holds because createChartPages registers only pages derived from JNXChartsBasePage.
    // A null page stays null through it.
    return static_cast<JNXChartsBasePage*>(settingsPage(static_cast<uint>(type)));
}

QList<Entry*> PCJNXCharts::traceEntries() const
{
    return traceRowsAs<Entry>();
}

ZData::Abstract::ARangeSliced* PCJNXCharts::scanRange() const
{
    return _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
}

ZChart::Abstract::AChartView* PCJNXCharts::familyView(ZChart::Abstract::AChartView* view) const
{
    // qobject_cast gives null both for a null view and for a view of another family, so the result
    // must be tested before use.
    return qobject_cast<ZJNXChartView*>(view);
}

void PCJNXCharts::connectChartView()
{
    connectViewSignals(chartView());
}

// Works on whatever chartView() returns at the time of the call, so it has to run before the
// current view is replaced; otherwise the old view would keep its connections.
void PCJNXCharts::disconnectChartView()
{
    disconnectViewSignals(chartView());
}

// Uses the same enum to uint cast as createChartPages and chartPage, so a number from this list
// names the same type in all three.
QVector<uint> PCJNXCharts::chartTypes() const
{
    QVector<uint> types;
    for (EJNXChartType type : ZChart::JNX::ZJNXChartConfig::getChartTypes())
        types << static_cast<uint>(type);
    return types;
}

void PCJNXCharts::createChartPages()
{
    using namespace Ui::JNX::PgCharts_Page;
    // One row per page to build: the chart type it is registered under and the name handed to its
    // constructor.
    struct Made {
        EJNXChartType type;
        const char* name;
    };
    // Pages are added in this order. A chart type needs a row here to get a settings page; a case
    // in the switch alone does nothing.
    const Made order[] = {
        {EJNXChartType::DTF, "DTF"},         {EJNXChartType::LOG_MAG, "LOG_MAG"}, {EJNXChartType::LIN_MAG, "LIN_MAG"},
        {EJNXChartType::LIN_PHASE, "LIN_PHASE"}, {EJNXChartType::LOSS, "LOSS"},   {EJNXChartType::SWR, "SWR"},
        {EJNXChartType::SMITH, "SMITH"},     {EJNXChartType::POLAR, "POLAR"},     {EJNXChartType::IMP_ABS, "IMP_ABS"},
        {EJNXChartType::IMP_RE, "IMP_RE"},   {EJNXChartType::IMP_IM, "IMP_IM"},
    };
    for (const Made& made : order) {
        const QString name = QString::fromLatin1(made.name);
        JNXChartsBasePage* page = nullptr;
        // The grid and SWR pages serve more than one type.
        bool told = true;
        // Picks the page class and whether addChartPage gets told as true. For example, POLAR
        // makes a JNXChartsSWRCircularPage named "POLAR" and leaves told true, while LIN_PHASE
        // makes a JNXChartsPhasePage and sets it to false.
        switch (made.type) {
        case EJNXChartType::DTF: page = new JNXChartsDTFPage(_parent, name); told = false; break;
        case EJNXChartType::LOG_MAG:
        case EJNXChartType::LIN_MAG: page = new JNXChartsGridPage(_parent, name); break;
        case EJNXChartType::LIN_PHASE: page = new JNXChartsPhasePage(_parent, name); told = false; break;
        case EJNXChartType::LOSS: page = new JNXChartsLossPage(_parent, name); told = false; break;
        case EJNXChartType::SWR: page = new JNXChartsSWRLinePage(_parent, name); break;
        case EJNXChartType::SMITH:
        case EJNXChartType::POLAR: page = new JNXChartsSWRCircularPage(_parent, name); break;
        // Reached by IMP_ABS, IMP_RE and IMP_IM, which get the plain base page. A new type added
        // to the table without its own case would land here too, with no warning.
        default: page = new JNXChartsBasePage(_parent, name); told = false; break;
        }
        addChartPage(static_cast<uint>(made.type), page, told);
    }
}

void PCJNXCharts::createTraceRows()
{
    makeTraceRows<Entry>();
}

int PCJNXCharts::tracesCount() const
{
    return _traces_store ? _traces_store->getTracesCount() : 0;
}

bool PCJNXCharts::isTraceListed(int trace_index) const
{
    // A missing store gives a null trace, so the single test below covers no store, no such trace
    // and a trace without data.
    const ZData::JNX::TrM::JNXTraceData* trace = _traces_store ? _traces_store->getTrace(trace_index) : nullptr;
    return trace && !trace->isEmpty();
}

// Needs a loaded trace store and a current chart view, since both are used without a test. The
// cast relies on createTraceRows having made the rows as Entry.
void PCJNXCharts::bindTraceRow(Ui::Components::ATracesListEntry* row, int trace_index)
{
    auto* entry = static_cast<Entry*>(row);
    entry->setChartView(chartView());
    entry->setTraceData(_traces_store->getTrace(trace_index));
    entry->setSeriesStore(chartView()->traceSeriesStore(trace_index));
}

} // namespace JNX
} // namespace Controller
