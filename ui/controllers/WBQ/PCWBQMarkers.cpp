#include "PCWBQMarkers.h"

#include "ui_MainWindow.h"

#include "charts/WBQ/EWBQChartTargetLabels.h"
#include "charts/WBQ/EWBQChartTargetUnits.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/WBQ/WBQMarkToolBox.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>

namespace Controller {
namespace WBQ {

using ZChart::WBQ::ZWBQChartView;
using ZChart::WBQ::ZWBQMarksStore;
using Toolbox = Ui::Components::WBQ::WBQMarkToolbox;

PCWBQMarkers::PCWBQMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgMarkers(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCWBQMarkers"));
}

PCWBQMarkers::~PCWBQMarkers() = default;

void PCWBQMarkers::initDependencies()
{
    qDebug().noquote() << tag() << stepName("initDependencies");
    _wbq_ds = ZData::WBQ::Services::dataScan();
    _wbq_tr = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_tr);
}

Abstract::APgMarkers::PageWidgets PCWBQMarkers::pageWidgets() const
{
    if (!_ui)
        return {};
    return {_ui->le_wbq_add_mark_freq, _ui->b_wbq_add_mark_freq, _ui->comb_wbq_add_mark_series,
            _ui->cb_wbq_show_marks,    _ui->b_wbq_remove_marks,  _ui->gl_wbq_marks_list,
            _ui->l_wbq_add_mark_title, _ui->l_wbq_add_mark_units};
}

QList<Toolbox*> PCWBQMarkers::markToolboxes() const
{
    return toolboxesAs<Toolbox>();
}

void PCWBQMarkers::loadResources()
{
    qDebug().noquote() << tag() << stepName("loadResources");
    APgMarkers::loadResources();
    createToolboxes<Toolbox>();
}

void PCWBQMarkers::unloadResources()
{
    qDebug().noquote() << tag() << stepName("unloadResources");
    _chart_view = nullptr;
    _marks_store = nullptr;
    APgMarkers::unloadResources();
}

bool PCWBQMarkers::loadConnections()
{
    qDebug().noquote() << tag() << stepName("loadConnections");
    if (_parent)
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCWBQMarkers::slotSelectedNewChartView);
    if (_wbq_ds) {
        if (ZData::WBQ::DS::WBQRangeSliced* range = _wbq_ds->getRangeSliced())
            connect(range, &ZData::WBQ::DS::WBQRangeSliced::signalUpdated, this, &PCWBQMarkers::slotRangeUpdated);
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                &PCWBQMarkers::slotChangedUseCWMode);
    }
    if (_wbq_tr) {
        if (ZData::WBQ::TrM::WBQTracesStore* traces_store = _wbq_tr->getTracesStore()) {
            connect(traces_store, &ZData::WBQ::TrM::WBQTracesStore::signalLoadedTrace, this,
                    &PCWBQMarkers::slotLoadedTrace);
            connect(traces_store, &ZData::WBQ::TrM::WBQTracesStore::signalClearedTraces, this,
                    &PCWBQMarkers::slotClearedTraces);
        }
    }
    return APgMarkers::loadConnections();
}

bool PCWBQMarkers::unloadConnections()
{
    qDebug().noquote() << tag() << stepName("unloadConnections");
    if (_parent)
        disconnect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCWBQMarkers::slotSelectedNewChartView);
    // The range slicer and the traces store went with the services' unload.
    if (_wbq_ds)
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                   &PCWBQMarkers::slotChangedUseCWMode);
    disconnectChartView();
    return APgMarkers::unloadConnections();
}

void PCWBQMarkers::slotLoadedTrace(int new_trace_data_index)
{
    ZData::WBQ::TrM::WBQTracesStore* traces_store = _wbq_tr ? _wbq_tr->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store))
        return;
    ZData::WBQ::TrM::WBQTraceData* trace = traces_store->getTrace(new_trace_data_index);
    addTraceSeriesItem(trace ? trace->getName() : QString());
}

void PCWBQMarkers::slotSelectedNewChartView()
{
    disconnectChartView();
    _chart_view = _parent ? qobject_cast<ZWBQChartView*>(_parent->selectedChartView()) : nullptr;
    Z_ASSERT_PTR(_chart_view);
    _marks_store = _chart_view ? _chart_view->getMarksStore() : nullptr;
    Z_ASSERT_PTR(_marks_store);
    connectChartView();
    showStoreToolboxes();
    updateAddMarkValue();
    refreshPage();
}

void PCWBQMarkers::slotUiChangedAddMarkSeries(int new_index)
{
    if (Z_ASSERT_PTR(_chart_view))
        _chart_view->setMarkSeriesIndex(static_cast<quint16>(new_index));
}

bool PCWBQMarkers::hasMarksStore() const
{
    return _chart_view && _marks_store;
}

int PCWBQMarkers::marksCount() const
{
    return _marks_store ? _marks_store->count() : 0;
}

bool PCWBQMarkers::marksVisible() const
{
    return _marks_store && _marks_store->isVisible();
}

void PCWBQMarkers::setMarksVisible(bool visible)
{
    if (_marks_store)
        _marks_store->setMarksVisible(visible);
}

void PCWBQMarkers::createMark(double value)
{
    if (_marks_store)
        _marks_store->createMark(value, true);
}

void PCWBQMarkers::clearMarks()
{
    if (_marks_store)
        _marks_store->clear();
}

void PCWBQMarkers::bindToolbox(QWidget* toolbox, int mark_index)
{
    auto* bound = static_cast<Toolbox*>(toolbox);
    bound->setChartView(_chart_view);
    bound->setMark(_marks_store ? _marks_store->mark(mark_index) : nullptr);
}

int PCWBQMarkers::toolboxMarkIndex(QWidget* toolbox) const
{
    const ZChart::WBQ::ZWBQMark* mark = static_cast<Toolbox*>(toolbox)->getMark();
    return mark ? int(mark->getIndex()) : -1;
}

int PCWBQMarkers::markSeriesIndex() const
{
    return _chart_view ? int(_chart_view->getMarkSeriesIndex()) : -1;
}

bool PCWBQMarkers::addMarkRange(double& start, double& stop) const
{
    if (!_chart_view)
        return false;
    _chart_view->getVisibleXRange(start, stop);
    return true;
}

void PCWBQMarkers::updateAddMarkLabels()
{
    if (!_chart_view || !_ui)
        return;
    _ui->l_wbq_add_mark_title->setText(
        ZCore::EnumPrinter<ZChart::WBQ::EWBQChartTargetLabels>::toString(_chart_view->getTargetLabels())
        + QStringLiteral(":"));
    _ui->l_wbq_add_mark_units->setText(
        ZCore::EnumPrinter<ZChart::WBQ::EWBQChartTargetUnits>::toString(_chart_view->getTargetUnits()));
}

void PCWBQMarkers::connectChartView()
{
    if (!_chart_view) {
        qWarning().noquote() << tag() << ">> tried to connect slots to empty chartview";
        return;
    }
    connect(_chart_view, &ZWBQChartView::signalChangedChartType, this, &PCWBQMarkers::slotChangedChartType);
    connect(_chart_view, &ZWBQChartView::signalAxesRangeChanged, this, &PCWBQMarkers::slotRangeUpdated);
    connect(_chart_view, &ZWBQChartView::signalConfigChangesApplied, this,
            &PCWBQMarkers::slotChartConfigChangesApplied);
    connect(_chart_view, &ZWBQChartView::signalRemovingTrace, this, &PCWBQMarkers::slotRemovingChartTrace);
    if (!_marks_store) {
        qWarning().noquote() << tag() << ">> tried to connect slots from empty marks store";
        return;
    }
    connect(_marks_store, &ZWBQMarksStore::signalCleared, this, &PCWBQMarkers::slotClearedMarks);
    connect(_marks_store, &ZWBQMarksStore::signalCreated, this, &PCWBQMarkers::slotCreatedMark);
    connect(_marks_store, &ZWBQMarksStore::signalRemoving, this, &PCWBQMarkers::slotRemovingMark);
}

void PCWBQMarkers::disconnectChartView()
{
    if (!_chart_view) {
        qWarning().noquote() << tag() << ">> tried to disconnect slots from empty chartview";
        return;
    }
    disconnect(_chart_view, &ZWBQChartView::signalChangedChartType, this, &PCWBQMarkers::slotChangedChartType);
    disconnect(_chart_view, &ZWBQChartView::signalAxesRangeChanged, this, &PCWBQMarkers::slotRangeUpdated);
    disconnect(_chart_view, &ZWBQChartView::signalConfigChangesApplied, this,
               &PCWBQMarkers::slotChartConfigChangesApplied);
    disconnect(_chart_view, &ZWBQChartView::signalRemovingTrace, this, &PCWBQMarkers::slotRemovingChartTrace);
    if (!_marks_store) {
        qWarning().noquote() << tag() << ">> tried to disconnect slots from empty marks store";
        return;
    }
    disconnect(_marks_store, &ZWBQMarksStore::signalCleared, this, &PCWBQMarkers::slotClearedMarks);
    disconnect(_marks_store, &ZWBQMarksStore::signalCreated, this, &PCWBQMarkers::slotCreatedMark);
    disconnect(_marks_store, &ZWBQMarksStore::signalRemoving, this, &PCWBQMarkers::slotRemovingMark);
}

} // namespace WBQ
} // namespace Controller
