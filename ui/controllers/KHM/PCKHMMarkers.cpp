/*
 * Makes the markers page work on the marks of the KHM chart that is selected in the main window.
 * slotSelectedNewChartView binds the page: it cuts the connections to the old view, takes the new
 * view and its marks store, connects to both and refreshes the page. The short accessors answer
 * from _chart_view and _marks_store and fall back to 0, false or -1 when no chart is bound.
 * Unloading the resources or the destruction of the view sets both pointers to null. Connections
 * are found again through these members, so disconnectChartView has to run before they change.
 */
#include "PCKHMMarkers.h"

#include "ui_MainWindow.h"

#include "charts/KHM/EKHMChartTargetLabels.h"
#include "charts/KHM/EKHMChartTargetUnits.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "core/common/ZAssert.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/KHM/KHMMarkToolbox.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>
#include <QThread>

namespace Controller {
namespace KHM {

using ZChart::KHM::ZKHMChartView;
using ZChart::KHM::ZKHMMarksStore;
using ZData::KHM::DS::KHMRangeSliced;
using Toolbox = Ui::Components::KHM::KHMMarkToolbox;
using TracesStore = ZData::KHM::TrM::KHMTracesStore;

PCKHMMarkers::PCKHMMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgMarkers(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCKHMMarkers"));
}

PCKHMMarkers::~PCKHMMarkers() = default;

void PCKHMMarkers::initDependencies()
{
    qDebug().noquote() << tag() << stepName("initDependencies");
    _khm_ds = ZData::KHM::Services::dataScan();
    _khm_tr = ZData::KHM::Services::traces();
    Z_ASSERT_PTR(_khm_ds);
    Z_ASSERT_PTR(_khm_tr);
}

Abstract::APgMarkers::PageWidgets PCKHMMarkers::pageWidgets() const
{
    if (!_ui)
        return {};
    // The values fill the struct by position, so their order has to match the order of the fields
    // in PageWidgets.
    return {_ui->le_khm_add_mark_freq, _ui->b_khm_add_mark_freq, _ui->comb_khm_add_mark_series,
            _ui->cb_khm_show_marks,    _ui->b_khm_remove_marks,  _ui->gl_khm_marks_list,
            _ui->l_khm_add_mark_title, _ui->l_khm_add_mark_units};
}

QList<Toolbox*> PCKHMMarkers::markToolboxes() const
{
    return toolboxesAs<Toolbox>();
}

void PCKHMMarkers::loadResources()
{
    qDebug().noquote() << tag() << stepName("loadResources");
    APgMarkers::loadResources();
    // The toolboxes are created with the KHM type, which is what bindToolbox and toolboxMarkIndex
    // rely on in their static_cast.
    createToolboxes<Toolbox>();
}

void PCKHMMarkers::unloadResources()
{
    qDebug().noquote() << tag() << stepName("unloadResources");
    // The view and its store are not owned here, just forgotten. This has to follow
    // unloadConnections, because disconnectChartView reaches the connections through these two
    // pointers.
    _chart_view = nullptr;
    _marks_store = nullptr;
    APgMarkers::unloadResources();
}

bool PCKHMMarkers::loadConnections()
{
    qDebug().noquote() << tag() << stepName("loadConnections");
    if (_parent)
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMMarkers::slotSelectedNewChartView);
    // Without a traces service or its store the page still loads, but it is not told of new or
    // cleared traces.
    if (TracesStore* traces_store = _khm_tr ? _khm_tr->getTracesStore() : nullptr) {
        connect(traces_store, &TracesStore::signalLoadedTrace, this, &PCKHMMarkers::slotLoadedTrace);
        connect(traces_store, &TracesStore::signalLoadedTraceHolder, this, &PCKHMMarkers::slotLoadedTraceHolder);
        connect(traces_store, &TracesStore::signalClearedTraces, this, &PCKHMMarkers::slotClearedTraces);
    }
    return APgMarkers::loadConnections();
}

bool PCKHMMarkers::unloadConnections()
{
    qDebug().noquote() << tag() << stepName("unloadConnections");
    if (_parent)
        disconnect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMMarkers::slotSelectedNewChartView);
    disconnectChartView();
    // The watch on the view's destruction is ended on its own, as disconnectChartView leaves it in
    // place.
    if (_destroyed_watch) {
        disconnect(_destroyed_watch);
        _destroyed_watch = QMetaObject::Connection();
    }
    // The traces store's connections end with the store, which the traces
    // service deletes before the pages unload.
    return APgMarkers::unloadConnections();
}

void PCKHMMarkers::slotLoadedTrace(int new_trace_data_index)
{
    TracesStore* traces_store = _khm_tr ? _khm_tr->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store))
        return;
    ZData::KHM::TrM::KHMTraceData* trace = traces_store->getTrace(new_trace_data_index);
    // An index without a trace still reaches addTraceSeriesItem, with an empty name.
    addTraceSeriesItem(trace ? trace->getName() : QString());
}

// The "Holder" entry is the traces page's business.
void PCKHMMarkers::slotLoadedTraceHolder(int)
{
    TracesStore* traces_store = _khm_tr ? _khm_tr->getTracesStore() : nullptr;
    Z_ASSERT_PTR(traces_store);
}

void PCKHMMarkers::slotSelectedNewChartView()
{
    // Runs while the members still point to the old view, its range and its store; after the
    // assignments below the old connections could not be found.
    disconnectChartView();
    // chartViewDestroyed does not ask which view has gone. If the old watch stayed, the later end
    // of the old view would clear the pointers to the new one.
    if (_destroyed_watch) {
        disconnect(_destroyed_watch);
        _destroyed_watch = QMetaObject::Connection();
    }
    // The cast gives null for a chart view of another type, and the page is then left without a
    // chart or a store.
    _chart_view = _parent ? qobject_cast<ZKHMChartView*>(_parent->selectedChartView()) : nullptr;
    if (!Z_ASSERT_PTR(_chart_view)) {
        _marks_store = nullptr;
        return;
    }
    _destroyed_watch = connect(_chart_view, &QObject::destroyed, this, &PCKHMMarkers::chartViewDestroyed);
    // Fetched before connectChartView, which connects to the store as well as to the view.
    _marks_store = _chart_view->getMarksStore();
    Z_ASSERT_PTR(_marks_store);
    connectChartView();
    showStoreToolboxes();
    updateAddMarkValue();
    refreshPage();
}

// Forgets the view and its store, so that the accessors answer as if no chart were bound until the
// next selection.
void PCKHMMarkers::chartViewDestroyed()
{
    qInfo().noquote() << tag() << ">> PCKHMMarkers observed chart view destruction";
    disconnectChartView();
    _chart_view = nullptr;
    _marks_store = nullptr;
}

// The view takes the index and the name: a mark on "Holder" reads the trace
// holder.
void PCKHMMarkers::slotUiChangedAddMarkSeries(int new_index)
{
    // A combo that loses its items reports -1, which the cast to quint16 would turn into series
    // 65535.
    if (!Z_ASSERT_PTR(_chart_view) || !_ui || new_index < 0)
        return;
    _chart_view->setMarkSeriesIndex(static_cast<quint16>(new_index));
    _chart_view->setMarkSeriesName(_ui->comb_khm_add_mark_series->itemText(new_index));
}

bool PCKHMMarkers::hasMarksStore() const
{
    return _chart_view && _marks_store;
}

int PCKHMMarkers::marksCount() const
{
    return _marks_store ? _marks_store->count() : 0;
}

bool PCKHMMarkers::marksVisible() const
{
    return _marks_store && _marks_store->isVisible();
}

void PCKHMMarkers::setMarksVisible(bool visible)
{
    if (_marks_store)
        _marks_store->setMarksVisible(visible);
}

void PCKHMMarkers::createMark(double value)
{
    if (_marks_store)
        _marks_store->createMark(value);
}

void PCKHMMarkers::clearMarks()
{
    if (_marks_store)
        _marks_store->clearMarks();
}

void PCKHMMarkers::bindToolbox(QWidget* toolbox, int mark_index)
{
    // An unchecked cast: the widget has to be one of the toolboxes made in loadResources.
    auto* bound = static_cast<Toolbox*>(toolbox);
    bound->setChartView(_chart_view);
    // Without a store the toolbox is given a null mark instead of keeping the last one.
    bound->setMark(_marks_store ? _marks_store->getMark(mark_index) : nullptr);
}

int PCKHMMarkers::toolboxMarkIndex(QWidget* toolbox) const
{
    const ZChart::KHM::ZKHMMark* mark = static_cast<Toolbox*>(toolbox)->getMark();
    // -1 stands for a toolbox without a mark, as no mark's index is negative once it is bound to a
    // row.
    return mark ? int(mark->getIndex()) : -1;
}

int PCKHMMarkers::markSeriesIndex() const
{
    return _chart_view ? int(_chart_view->getMarkSeriesIndex()) : -1;
}

// On false, start and stop are left as the caller passed them, so the result has to be checked
// before they are used.
bool PCKHMMarkers::addMarkRange(double& start, double& stop) const
{
    if (!_chart_view) {
        qWarning().noquote() << tag() << ">> updateAddMarkValidator(): chart view null";
        return false;
    }
    _chart_view->getTargetRangeBounds(start, stop);
    return true;
}

void PCKHMMarkers::updateAddMarkLabels()
{
    if (!_chart_view || !_ui)
        return;
    // Title and units are both read at value 0 of their enums, so the entries there have to belong
    // together.
    _ui->l_khm_add_mark_title->setText(
        ZCore::EnumPrinter<ZChart::KHM::EKHMChartTargetLabels>::toString(ZChart::KHM::EKHMChartTargetLabels(0))
        + QStringLiteral(":"));
    _ui->l_khm_add_mark_units->setText(
        ZCore::EnumPrinter<ZChart::KHM::EKHMChartTargetUnits>::toString(ZChart::KHM::EKHMChartTargetUnits(0)));
}

// Qt does not merge repeated connections, so the old ones have to be cut first, or a slot would
// run twice for one signal. A connection added here needs its counterpart in disconnectChartView.
void PCKHMMarkers::connectChartView()
{
    if (!_chart_view) {
        qWarning().noquote() << tag() << ">> tried to connect slots to empty chartview";
        return;
    }
    connect(_chart_view, &ZKHMChartView::signalChangedChartType, this, &PCKHMMarkers::slotChangedChartType);
    connect(_chart_view, &ZKHMChartView::signalAxesRangeChanged, this, &PCKHMMarkers::slotRangeUpdated);
    connect(_chart_view, &ZKHMChartView::signalConfigChangesApplied, this,
            &PCKHMMarkers::slotChartConfigChangesApplied);
    connect(_chart_view, &ZKHMChartView::signalRemovingTrace, this, &PCKHMMarkers::slotRemovingChartTrace);
    // Looked up once: the view's range is its corner, which a selection
    // keeps.
    _target_range = _khm_ds ? _khm_ds->getRangeSliced(_chart_view->getTargetScanRange()) : nullptr;
    // The range is kept in a member, so that disconnectChartView reaches the same object without
    // asking the view again.
    if (_target_range)
        connect(_target_range, &KHMRangeSliced::signalUpdated, this, &PCKHMMarkers::slotRangeUpdated);
    // The connections to the view and its range stay in force on this way out; what is missing is
    // news of created, removed and cleared marks.
    if (!_marks_store) {
        qWarning().noquote() << tag() << ">> tried to connect slots from empty marks store";
        return;
    }
    connect(_marks_store, &ZKHMMarksStore::signalCleared, this, &PCKHMMarkers::slotClearedMarks);
    connect(_marks_store, &ZKHMMarksStore::signalCreated, this, &PCKHMMarkers::slotCreatedMark);
    connect(_marks_store, &ZKHMMarksStore::signalRemoving, this, &PCKHMMarkers::slotRemovingMark);
}

void PCKHMMarkers::disconnectChartView()
{
    // From another thread the work is queued to the page's own thread, so the caller goes on
    // before the connections are cut. The page is the context of the call, which is dropped if the
    // page is deleted first.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { disconnectChartView(); }, Qt::QueuedConnection);
        return;
    }
    // The destroyed handler may run while a disconnection is under way.
    if (_disconnecting)
        return;
    // A plain bool is enough, because code past the thread check runs in the page's thread alone.
    // No return may be added before the flag is reset, or later calls would do nothing.
    _disconnecting = true;
    // The signals are named one by one instead of cutting everything from the view, which would
    // also end the watch on its destruction.
    if (_chart_view) {
        disconnect(_chart_view, &ZKHMChartView::signalChangedChartType, this, &PCKHMMarkers::slotChangedChartType);
        disconnect(_chart_view, &ZKHMChartView::signalAxesRangeChanged, this, &PCKHMMarkers::slotRangeUpdated);
        disconnect(_chart_view, &ZKHMChartView::signalConfigChangesApplied, this,
                   &PCKHMMarkers::slotChartConfigChangesApplied);
        disconnect(_chart_view, &ZKHMChartView::signalRemovingTrace, this, &PCKHMMarkers::slotRemovingChartTrace);
    }
    if (_target_range)
        disconnect(_target_range, &KHMRangeSliced::signalUpdated, this, &PCKHMMarkers::slotRangeUpdated);
    // Forgotten after its disconnection; connectChartView looks the range up again for the next
    // view.
    _target_range = nullptr;
    if (_marks_store) {
        disconnect(_marks_store, &ZKHMMarksStore::signalCleared, this, &PCKHMMarkers::slotClearedMarks);
        disconnect(_marks_store, &ZKHMMarksStore::signalCreated, this, &PCKHMMarkers::slotCreatedMark);
        disconnect(_marks_store, &ZKHMMarksStore::signalRemoving, this, &PCKHMMarkers::slotRemovingMark);
    }
    _disconnecting = false;
}

} // namespace KHM
} // namespace Controller
