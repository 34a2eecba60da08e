/*
 * Connects the general markers page to one family's chart view, marks store and services, with the
 * concrete types supplied at compile time. initDependencies fetches the services and
 * loadConnections listens to them and to the main window. Each newly selected chart view then
 * passes through slotSelectedNewChartView, which drops the old view's connections, takes the new
 * view with its store and shows the store's marks. The base class works through the protected
 * hooks, which forward to the current view or store. With neither present they return neutral
 * answers such as 0, false or -1, so the page also works before a view is selected.
 */
#pragma once

#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/services/abstract/ARangeSliced.h"
#include "ui/controllers/abstract/APgMarkers.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>
#include <QLabel>
#include <QMetaObject>
#include <QVector>

namespace Controller {
namespace Abstract {

// The markers page of a family whose chart view and marks store are the WBQ
// ones or their twins: the view gives its x range, target label and units
// and keeps the series for new marks; the store makes a mark at a value and
// syncs its chained twins. Toolbox is the family's mark toolbox and Family
// the classes that toolbox works with (Ui::Components::TMarkToolbox); a
// family page names only its form objects.
template <typename Toolbox, typename Family>
class TPgMarkers : public APgMarkers {
public:
    using View = typename Family::View;
    using Store = typename Family::Store;

    ~TPgMarkers() override = default;

    void initDependencies() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    // The toolboxes in list order.
    QList<Toolbox*> markToolboxes() const { return toolboxesAs<Toolbox>(); }

    // Base class slots overridden with the family's types; loadConnections connects the first two.
    void slotLoadedTrace(int new_trace_data_index) override;
    void slotSelectedNewChartView() override;
    void slotUiChangedAddMarkSeries(int new_index) override;

protected:
    TPgMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
        : APgMarkers(main_window, target_page, page_header_tr_id)
    {
    }

    // Both are needed: marks live in the store, but their toolboxes also need the view they are
    // drawn in.
    bool hasMarksStore() const override { return _chart_view && _marks_store; }
    int marksCount() const override;
    bool marksVisible() const override;
    void setMarksVisible(bool visible) override;
    void createMark(double value) override;
    void clearMarks() override;
    void bindToolbox(QWidget* toolbox, int mark_index) override;
    int toolboxMarkIndex(QWidget* toolbox) const override;
    int markSeriesIndex() const override;
    bool addMarkRange(double& start, double& stop) const override;
    void updateAddMarkLabels() override;

private:
    void connectChartView();
    void disconnectChartView();

    // Fetched by initDependencies and not deleted here. Either may be null, so users test them
    // first.
    typename Family::DataScan* _data_scan = nullptr;
    typename Family::Traces* _traces = nullptr;
    // View and store belong together: slotSelectedNewChartView sets both, taking the store from
    // the view, and unloadResources clears both. Changing one alone would show marks of a
    // different chart.
    View* _chart_view = nullptr;
    Store* _marks_store = nullptr;
    // What connectChartView made, for disconnectChartView to undo.
    QVector<QMetaObject::Connection> _view_connections;
};

// A missing service is reported here but does not stop the page; loadConnections then leaves out
// the connections that need it.
template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::initDependencies()
{
    qDebug().noquote() << tag() << stepName("initDependencies");
    _data_scan = Family::dataScan();
    _traces = Family::traces();
    Z_ASSERT_PTR(_data_scan);
    Z_ASSERT_PTR(_traces);
}

template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::loadResources()
{
    qDebug().noquote() << tag() << stepName("loadResources");
    APgMarkers::loadResources();
    // The toolboxes are made as the family's own type. The static_casts in bindToolbox and
    // toolboxMarkIndex rely on this.
    createToolboxes<Toolbox>();
}

template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::unloadResources()
{
    qDebug().noquote() << tag() << stepName("unloadResources");
    // Cleared before the base class unloads, so a hook called on the way finds no store and leaves
    // the marks alone. The connections do not depend on these pointers, because
    // disconnectChartView works from its own list.
    _chart_view = nullptr;
    _marks_store = nullptr;
    APgMarkers::unloadResources();
}

template <typename Toolbox, typename Family>
bool TPgMarkers<Toolbox, Family>::loadConnections()
{
    qDebug().noquote() << tag() << stepName("loadConnections");
    // A class template cannot carry Q_OBJECT. Connecting through member pointers does not need it,
    // whereas the string form would look the slot up in the meta-object.
    if (_parent)
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &TPgMarkers::slotSelectedNewChartView);
    if (_data_scan)
        connect(_data_scan, &Family::DataScan::signalChangedUseCWMode, this, &TPgMarkers::slotChangedUseCWMode);
    // The store is reached through the traces service and must exist by now; otherwise the page
    // gets no word of loaded or cleared traces.
    if (auto* traces_store = _traces ? _traces->getTracesStore() : nullptr) {
        using TracesStore = typename Family::TracesStore;
        connect(traces_store, &TracesStore::signalLoadedTrace, this, &TPgMarkers::slotLoadedTrace);
        connect(traces_store, &TracesStore::signalClearedTraces, this, &TPgMarkers::slotClearedTraces);
    }
    return APgMarkers::loadConnections();
}

template <typename Toolbox, typename Family>
bool TPgMarkers<Toolbox, Family>::unloadConnections()
{
    qDebug().noquote() << tag() << stepName("unloadConnections");
    if (_parent)
        disconnect(_parent, &MainWindow::signalSelectedNewChartView, this, &TPgMarkers::slotSelectedNewChartView);
    // The traces store went with the traces service's unload.
    if (_data_scan)
        disconnect(_data_scan, &Family::DataScan::signalChangedUseCWMode, this, &TPgMarkers::slotChangedUseCWMode);
    // The view's connections were made on selection, not in loadConnections, but they have to end
    // here too, or a view that outlives the page's loaded state would go on calling its slots.
    disconnectChartView();
    return APgMarkers::unloadConnections();
}

template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::slotLoadedTrace(int new_trace_data_index)
{
    auto* traces_store = _traces ? _traces->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store))
        return;
    const auto* trace = traces_store->getTrace(new_trace_data_index);
    // A trace the store cannot find still adds an item, with an empty name.
    addTraceSeriesItem(trace ? trace->getName() : QString());
}

// Switches the page to the view now selected. The order matters: the old connections go before the
// pointers change, and the new ones exist before toolboxes, the value for a new mark and the rest
// of the page are refreshed from the new view.
template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::slotSelectedNewChartView()
{
    disconnectChartView();
    // The cast gives null for a view of another type. The store is then null as well, and the
    // steps below show a page without marks.
    _chart_view = _parent ? qobject_cast<View*>(_parent->selectedChartView()) : nullptr;
    Z_ASSERT_PTR(_chart_view);
    _marks_store = _chart_view ? _chart_view->getMarksStore() : nullptr;
    Z_ASSERT_PTR(_marks_store);
    connectChartView();
    showStoreToolboxes();
    updateAddMarkValue();
    refreshPage();
}

template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::slotUiChangedAddMarkSeries(int new_index)
{
    // The choice is kept in the view, not in the page, so each view remembers its own series and
    // markSeriesIndex reads it back after a switch.
    if (Z_ASSERT_PTR(_chart_view))
        _chart_view->setMarkSeriesIndex(static_cast<quint16>(new_index));
}

// No store counts as no marks, so loops over the marks simply do not run.
template <typename Toolbox, typename Family>
int TPgMarkers<Toolbox, Family>::marksCount() const
{
    return _marks_store ? _marks_store->count() : 0;
}

template <typename Toolbox, typename Family>
bool TPgMarkers<Toolbox, Family>::marksVisible() const
{
    return _marks_store && _marks_store->isVisible();
}

template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::setMarksVisible(bool visible)
{
    if (_marks_store)
        _marks_store->setMarksVisible(visible);
}

template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::createMark(double value)
{
    if (_marks_store)
        _marks_store->createMark(value, true);
}

template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::clearMarks()
{
    if (_marks_store)
        _marks_store->clear();
}

// Points a toolbox at one mark of the current store. The view is set before the mark, so the
// toolbox already knows the chart when the mark arrives. Without a store the mark is null, which
// leaves the toolbox unbound.
template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::bindToolbox(QWidget* toolbox, int mark_index)
{
    auto* bound = static_cast<Toolbox*>(toolbox);
    bound->setChartView(_chart_view);
    bound->setMark(_marks_store ? _marks_store->mark(mark_index) : nullptr);
}

// The reverse of bindToolbox: it asks the mark itself for its index. A toolbox without a mark
// gives -1, which cannot be mistaken for the first mark, 0.
template <typename Toolbox, typename Family>
int TPgMarkers<Toolbox, Family>::toolboxMarkIndex(QWidget* toolbox) const
{
    const auto* mark = static_cast<Toolbox*>(toolbox)->getMark();
    return mark ? int(mark->getIndex()) : -1;
}

// Without a view the answer is -1, the index Qt combos use for no selection.
template <typename Toolbox, typename Family>
int TPgMarkers<Toolbox, Family>::markSeriesIndex() const
{
    return _chart_view ? int(_chart_view->getMarkSeriesIndex()) : -1;
}

// On false, start and stop are left as the caller passed them, so they may be used only after a
// true result.
template <typename Toolbox, typename Family>
bool TPgMarkers<Toolbox, Family>::addMarkRange(double& start, double& stop) const
{
    if (!_chart_view)
        return false;
    _chart_view->getVisibleXRange(start, stop);
    return true;
}

template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::updateAddMarkLabels()
{
    const PageWidgets widgets = pageWidgets();
    if (!_chart_view || !widgets.add_title || !widgets.add_units)
        return;
    using Labels = decltype(_chart_view->getTargetLabels());
    widgets.add_title->setText(ZCore::EnumPrinter<Labels>::toString(_chart_view->getTargetLabels())
                               + QStringLiteral(":"));
    widgets.add_units->setText(Family::unitText(*_chart_view));
}

// Call it only after disconnectChartView: connections are added to the list without looking for
// existing ones, so a second call for the same view would run every slot twice.
template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::connectChartView()
{
    if (!_chart_view) {
        qWarning().noquote() << tag() << ">> tried to connect slots to empty chartview";
        return;
    }
    _view_connections
        << connect(_chart_view, &View::signalChangedChartType, this, &TPgMarkers::slotChangedChartType)
        << connect(_chart_view, &View::signalAxesRangeChanged, this, &TPgMarkers::slotRangeUpdated)
        << connect(_chart_view, &View::signalConfigChangesApplied, this, &TPgMarkers::slotChartConfigChangesApplied)
        << connect(_chart_view, &View::signalRemovingTrace, this, &TPgMarkers::slotRemovingChartTrace);
    // The slicer of the range the view shows, whose changes move the field's
    // limits.
    if (ZData::Abstract::ARangeSliced* range = _data_scan ? Family::rangeOf(_data_scan, *_chart_view) : nullptr)
        _view_connections << connect(range, &ZData::Abstract::ARangeSliced::signalUpdated, this,
                                     &TPgMarkers::slotRangeUpdated);
    // The view's own connections above stay in place even if it has no store; only news about
    // marks is missing then.
    if (!_marks_store) {
        qWarning().noquote() << tag() << ">> tried to connect slots from empty marks store";
        return;
    }
    _view_connections << connect(_marks_store, &Store::signalCleared, this, &TPgMarkers::slotClearedMarks)
                      << connect(_marks_store, &Store::signalCreated, this, &TPgMarkers::slotCreatedMark)
                      << connect(_marks_store, &Store::signalRemoving, this, &TPgMarkers::slotRemovingMark);
}

// Cuts every connection recorded for the last view. The two warnings do not end the method, so the
// list is worked off even if the pointers are already null. On the first selection the list is
// empty and only a warning is logged.
template <typename Toolbox, typename Family>
void TPgMarkers<Toolbox, Family>::disconnectChartView()
{
    if (!_chart_view)
        qWarning().noquote() << tag() << ">> tried to disconnect slots from empty chartview";
    else if (!_marks_store)
        qWarning().noquote() << tag() << ">> tried to disconnect slots from empty marks store";
    // Handles need no sender pointer, and disconnecting one whose sender is already gone does
    // nothing. qAsConst keeps the loop from detaching the vector, which would copy it if shared.
    for (const QMetaObject::Connection& connection : qAsConst(_view_connections))
        disconnect(connection);
    // Emptied so that the next view starts its own list and old handles do not pile up with each
    // switch.
    _view_connections.clear();
}

} // namespace Abstract
} // namespace Controller
