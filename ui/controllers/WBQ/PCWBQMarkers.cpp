#include "PCWBQMarkers.h"

#include "ui_MainWindow.h"

#include "charts/WBQ/EWBQChartTargetLabels.h"
#include "charts/WBQ/EWBQChartTargetUnits.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "core/common/ObjectPool.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/common/modules/Dialogs.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/ZDoubleValidator.h"
#include "ui/components/WBQ/WBQMarkToolBox.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>
#include <QLocale>
#include <QSignalBlocker>

namespace Controller {
namespace WBQ {

using ZChart::WBQ::ZWBQChartView;
using ZChart::WBQ::ZWBQMarksStore;
using Toolbox = Ui::Components::WBQ::WBQMarkToolbox;

PCWBQMarkers::PCWBQMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCWBQMarkers"));
}

// The toolboxes and the validator live from loadResources to unloadResources.
PCWBQMarkers::~PCWBQMarkers() = default;

void PCWBQMarkers::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQMarkers::initDependencies..";
    _wbq_ds = ZData::WBQ::Services::dataScan();
    _wbq_tr = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_tr);
}

void PCWBQMarkers::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQMarkers::initPage..";
    APgController::initPage();
    if (!_ui)
        return;
    _ui->le_wbq_add_mark_freq->init();
    _ui->le_wbq_add_mark_freq->setSubmitOnFocusOut(false);
}

void PCWBQMarkers::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQMarkers::loadResources..";
    if (_ui) {
        _add_mark_validator = new Ui::Components::ZDoubleValidator(0.0, 0.0, 2, _ui->le_wbq_add_mark_freq);
        _ui->le_wbq_add_mark_freq->setValidator(_add_mark_validator);
    }
    _toolbox_pool = new ZCore::ObjectPool<Toolbox>(ZWBQMarksStore::MAX_MARKS);
    _used_toolboxes.clear();
}

void PCWBQMarkers::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQMarkers::unloadResources..";
    _chart_view = nullptr;
    _marks_store = nullptr;
    if (_ui)
        _ui->le_wbq_add_mark_freq->setValidator(nullptr);
    delete _add_mark_validator;
    _add_mark_validator = nullptr;
    if (_ui) {
        for (Toolbox* toolbox : qAsConst(_used_toolboxes))
            _ui->gl_wbq_marks_list->removeWidget(toolbox);
    }
    _used_toolboxes.clear();
    delete _toolbox_pool;
    _toolbox_pool = nullptr;
    removeTraceSeriesItems();
}

bool PCWBQMarkers::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQMarkers::loadConnections..";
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
    return APgController::loadConnections();
}

bool PCWBQMarkers::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQMarkers::unloadConnections..";
    if (_parent)
        disconnect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCWBQMarkers::slotSelectedNewChartView);
    // The range slicer and the traces store went with the services' unload.
    if (_wbq_ds)
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                   &PCWBQMarkers::slotChangedUseCWMode);
    disconnectChartView();
    return APgController::unloadConnections();
}

bool PCWBQMarkers::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQMarkers::loadUIConnections..";
    if (_ui) {
        connect(_ui->b_wbq_add_mark_freq, &QPushButton::released, this, &PCWBQMarkers::slotUICreateMark);
        connect(_ui->le_wbq_add_mark_freq, &QLineEdit::returnPressed, this, &PCWBQMarkers::slotUICreateMark);
        connect(_ui->comb_wbq_add_mark_series, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &PCWBQMarkers::slotUiChangedAddMarkSeries);
        connect(_ui->cb_wbq_show_marks, &QCheckBox::stateChanged, this, &PCWBQMarkers::slotChangedShowMarks);
        connect(_ui->b_wbq_remove_marks, &QPushButton::released, this, &PCWBQMarkers::slotClearMarks);
    }
    return APgController::loadUIConnections();
}

bool PCWBQMarkers::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQMarkers::unloadUIConnections..";
    if (_ui) {
        disconnect(_ui->b_wbq_add_mark_freq, nullptr, this, nullptr);
        disconnect(_ui->le_wbq_add_mark_freq, nullptr, this, nullptr);
        disconnect(_ui->comb_wbq_add_mark_series, nullptr, this, nullptr);
        disconnect(_ui->cb_wbq_show_marks, nullptr, this, nullptr);
        disconnect(_ui->b_wbq_remove_marks, nullptr, this, nullptr);
    }
    return APgController::unloadUIConnections();
}

void PCWBQMarkers::refreshPage()
{
    updateUnitsLabel();
    updateMarkControls();
    selectMarkSeriesItem();
}

void PCWBQMarkers::slotRetranslate()
{
    APgController::slotRetranslate();
    updateUnitsLabel();
}

void PCWBQMarkers::slotLoadedTrace(int new_trace_data_index)
{
    ZData::WBQ::TrM::WBQTracesStore* traces_store = _wbq_tr ? _wbq_tr->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store) || !_ui)
        return;
    ZData::WBQ::TrM::WBQTraceData* trace = traces_store->getTrace(new_trace_data_index);
    _ui->comb_wbq_add_mark_series->addItem(QIcon(), trace ? trace->getName() : QString());
}

void PCWBQMarkers::slotClearedTraces()
{
    removeTraceSeriesItems();
}

void PCWBQMarkers::slotRemovingChartTrace(int removing_trace_data_index)
{
    if (!_ui)
        return;
    {
        const QSignalBlocker blocker(_ui->comb_wbq_add_mark_series);
        _ui->comb_wbq_add_mark_series->removeItem(removing_trace_data_index + 1);
    }
    selectMarkSeriesItem();
}

void PCWBQMarkers::slotSelectedNewChartView()
{
    disconnectChartView();
    _chart_view = _parent ? qobject_cast<ZWBQChartView*>(_parent->selectedChartView()) : nullptr;
    Z_ASSERT_PTR(_chart_view);
    _marks_store = _chart_view ? _chart_view->getMarksStore() : nullptr;
    Z_ASSERT_PTR(_marks_store);
    connectChartView();
    releaseAllMarkToolboxes();
    if (_marks_store) {
        for (int i = 0; i < _marks_store->count(); ++i)
            addMarkToolbox(_marks_store->mark(i));
    }
    updateAddMarkFrequency();
    refreshPage();
}

void PCWBQMarkers::slotChangedChartType()
{
    updateAddMarkFrequency();
    updateUnitsLabel();
}

void PCWBQMarkers::slotChartConfigChangesApplied()
{
    updateAddMarkFrequency();
    updateUnitsLabel();
}

void PCWBQMarkers::slotRangeUpdated()
{
    updateAddMarkFrequency();
}

void PCWBQMarkers::slotUICreateMark()
{
    if (!Z_ASSERT_PTR(_marks_store) || !_ui)
        return;
    bool is_number = false;
    const double value = QLocale::c().toDouble(_ui->le_wbq_add_mark_freq->text(), &is_number);
    if (!is_number) {
        ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ") + qtTrId("ql_err_enter_bad_freq"));
        return;
    }
    _marks_store->createMark(value, true);
}

void PCWBQMarkers::slotUiChangedAddMarkSeries(int new_index)
{
    if (Z_ASSERT_PTR(_chart_view))
        _chart_view->setMarkSeriesIndex(static_cast<quint16>(new_index));
}

void PCWBQMarkers::slotClearedMarks()
{
    releaseAllMarkToolboxes();
    refreshPage();
}

void PCWBQMarkers::slotCreatedMark(int new_mark_index)
{
    updateMarkControls();
    if (_marks_store)
        addMarkToolbox(_marks_store->mark(new_mark_index));
}

void PCWBQMarkers::slotRemovingMark(int removing_mark_index)
{
    // The store still holds the leaving mark: count it out, so that a full
    // store gives room for a new mark at once.
    updateMarkControls(1);
    for (Toolbox* toolbox : qAsConst(_used_toolboxes)) {
        ZChart::WBQ::ZWBQMark* mark = toolbox->getMark();
        if (mark && mark->getIndex() == static_cast<quint16>(removing_mark_index)) {
            if (_ui)
                _ui->gl_wbq_marks_list->removeWidget(toolbox);
            _used_toolboxes.removeOne(toolbox);
            _toolbox_pool->release(toolbox);
            return;
        }
    }
}

void PCWBQMarkers::slotChangedShowMarks(int new_state)
{
    if (Z_ASSERT_PTR(_marks_store))
        _marks_store->setMarksVisible(new_state == Qt::Checked);
}

void PCWBQMarkers::slotClearMarks()
{
    if (!Z_ASSERT_PTR(_marks_store))
        return;
    _marks_store->clear();
    releaseAllMarkToolboxes();
    refreshPage();
}

void PCWBQMarkers::slotChangedUseCWMode(bool cw_mode_enabled)
{
    if (_menu_button)
        _menu_button->setEnabled(!cw_mode_enabled);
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

void PCWBQMarkers::addMarkToolbox(ZChart::WBQ::ZWBQMark* mark)
{
    if (!_toolbox_pool || !_ui)
        return;
    Toolbox* toolbox = _toolbox_pool->acquire();
    if (!toolbox)
        return;
    _used_toolboxes << toolbox;
    _ui->gl_wbq_marks_list->addWidget(toolbox);
    toolbox->setChartView(_chart_view);
    toolbox->setMark(mark);
    toolbox->show();
}

void PCWBQMarkers::releaseAllMarkToolboxes()
{
    if (!_toolbox_pool)
        return;
    if (_ui) {
        for (Toolbox* toolbox : qAsConst(_used_toolboxes))
            _ui->gl_wbq_marks_list->removeWidget(toolbox);
    }
    _used_toolboxes.clear();
    _toolbox_pool->releaseAll();
}

void PCWBQMarkers::removeTraceSeriesItems()
{
    if (!_ui)
        return;
    QComboBox* combo = _ui->comb_wbq_add_mark_series;
    if (combo->count() <= 1)
        return;
    const QSignalBlocker blocker(combo);
    while (combo->count() > 1)
        combo->removeItem(1);
    combo->setCurrentIndex(0);
}

void PCWBQMarkers::updateMarkControls(int leaving)
{
    if (!Z_ASSERT_PTR(_chart_view) || !Z_ASSERT_PTR(_marks_store) || !_ui)
        return;
    _ui->cb_wbq_show_marks->setChecked(_marks_store->isVisible());
    _ui->b_wbq_remove_marks->setEnabled(!_marks_store->isEmpty());
    const bool full = _marks_store->count() - leaving >= ZWBQMarksStore::MAX_MARKS;
    _ui->le_wbq_add_mark_freq->setEnabled(!full);
    _ui->b_wbq_add_mark_freq->setEnabled(!full);
}

void PCWBQMarkers::selectMarkSeriesItem()
{
    if (!Z_ASSERT_PTR(_chart_view) || !_ui)
        return;
    const QSignalBlocker blocker(_ui->comb_wbq_add_mark_series);
    _ui->comb_wbq_add_mark_series->setCurrentIndex(_chart_view->getMarkSeriesIndex());
}

void PCWBQMarkers::updateAddMarkFrequency()
{
    if (!_chart_view || !_ui)
        return;
    double start = 0.0;
    double stop = 0.0;
    _chart_view->getVisibleXRange(start, stop);
    if (_add_mark_validator)
        _add_mark_validator->setRange(start, stop);
    _ui->le_wbq_add_mark_freq->setText(QString::number(start, 'f', 2));
}

void PCWBQMarkers::updateUnitsLabel()
{
    if (!_chart_view || !_ui)
        return;
    _ui->l_wbq_add_mark_title->setText(
        ZCore::EnumPrinter<ZChart::WBQ::EWBQChartTargetLabels>::toString(_chart_view->getTargetLabels())
        + QStringLiteral(":"));
    _ui->l_wbq_add_mark_units->setText(
        ZCore::EnumPrinter<ZChart::WBQ::EWBQChartTargetUnits>::toString(_chart_view->getTargetUnits()));
}

} // namespace WBQ
} // namespace Controller
