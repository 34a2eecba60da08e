#include "PCKHMMarkers.h"

#include "ui_MainWindow.h"

#include "charts/KHM/EKHMChartTargetLabels.h"
#include "charts/KHM/EKHMChartTargetUnits.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "core/common/ObjectPool.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Dialogs.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/KHM/KHMMarkToolbox.h"
#include "ui/components/ZDoubleValidator.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>
#include <QLocale>
#include <QSignalBlocker>
#include <QThread>

namespace Controller {
namespace KHM {

using ZChart::KHM::ZKHMChartView;
using ZChart::KHM::ZKHMMarksStore;
using ZData::KHM::DS::KHMRangeSliced;
using Toolbox = Ui::Components::KHM::KHMMarkToolbox;
using TracesStore = ZData::KHM::TrM::KHMTracesStore;

PCKHMMarkers::PCKHMMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCKHMMarkers"));
}

// The toolboxes and the validator live from loadResources to unloadResources.
PCKHMMarkers::~PCKHMMarkers() = default;

void PCKHMMarkers::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMMarkers::initDependencies..";
    _khm_ds = ZData::KHM::Services::dataScan();
    _khm_tr = ZData::KHM::Services::traces();
    Z_ASSERT_PTR(_khm_ds);
    Z_ASSERT_PTR(_khm_tr);
}

void PCKHMMarkers::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMMarkers::initPage..";
    APgController::initPage();
    if (!_ui)
        return;
    _ui->le_khm_add_mark_freq->init();
    // Leaving the edit adds no mark: only Return and the button do.
    _ui->le_khm_add_mark_freq->setSubmitOnFocusOut(false);
}

void PCKHMMarkers::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMMarkers::loadResources..";
    if (_ui) {
        _add_mark_validator = new Ui::Components::ZDoubleValidator(0.0, 0.0, 2, _ui->le_khm_add_mark_freq);
        _ui->le_khm_add_mark_freq->setValidator(_add_mark_validator);
    }
    _toolbox_pool = new ZCore::ObjectPool<Toolbox>(ZKHMMarksStore::MAX_MARKS);
    _used_toolboxes.clear();
}

void PCKHMMarkers::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMMarkers::unloadResources..";
    _chart_view = nullptr;
    _marks_store = nullptr;
    if (_ui)
        _ui->le_khm_add_mark_freq->setValidator(nullptr);
    delete _add_mark_validator;
    _add_mark_validator = nullptr;
    if (_ui) {
        for (Toolbox* toolbox : qAsConst(_used_toolboxes))
            _ui->gl_khm_marks_list->removeWidget(toolbox);
    }
    _used_toolboxes.clear();
    delete _toolbox_pool;
    _toolbox_pool = nullptr;
    removeTraceSeriesItems();
}

bool PCKHMMarkers::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMMarkers::loadConnections..";
    if (_parent)
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMMarkers::slotSelectedNewChartView);
    if (TracesStore* traces_store = _khm_tr ? _khm_tr->getTracesStore() : nullptr) {
        connect(traces_store, &TracesStore::signalLoadedTrace, this, &PCKHMMarkers::slotLoadedTrace);
        connect(traces_store, &TracesStore::signalLoadedTraceHolder, this, &PCKHMMarkers::slotLoadedTraceHolder);
        connect(traces_store, &TracesStore::signalClearedTraces, this, &PCKHMMarkers::slotClearedTraces);
    }
    return APgController::loadConnections();
}

bool PCKHMMarkers::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMMarkers::unloadConnections..";
    if (_parent)
        disconnect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMMarkers::slotSelectedNewChartView);
    disconnectChartView();
    if (_destroyed_watch) {
        disconnect(_destroyed_watch);
        _destroyed_watch = QMetaObject::Connection();
    }
    // The traces store's connections end with the store, which the traces
    // service deletes before the pages unload.
    return APgController::unloadConnections();
}

bool PCKHMMarkers::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMMarkers::loadUIConnections..";
    if (_ui) {
        connect(_ui->b_khm_add_mark_freq, &QPushButton::released, this, &PCKHMMarkers::slotUICreateMark);
        connect(_ui->le_khm_add_mark_freq, &QLineEdit::returnPressed, this, &PCKHMMarkers::slotUICreateMark);
        connect(_ui->comb_khm_add_mark_series, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &PCKHMMarkers::slotUiChangedAddMarkSeries);
        connect(_ui->cb_khm_show_marks, &QCheckBox::stateChanged, this, &PCKHMMarkers::slotChangedShowMarks);
        connect(_ui->b_khm_remove_marks, &QPushButton::released, this, &PCKHMMarkers::slotClearMarks);
    }
    return APgController::loadUIConnections();
}

bool PCKHMMarkers::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMMarkers::unloadUIConnections..";
    if (_ui) {
        disconnect(_ui->b_khm_add_mark_freq, nullptr, this, nullptr);
        disconnect(_ui->le_khm_add_mark_freq, nullptr, this, nullptr);
        disconnect(_ui->comb_khm_add_mark_series, nullptr, this, nullptr);
        disconnect(_ui->cb_khm_show_marks, nullptr, this, nullptr);
        disconnect(_ui->b_khm_remove_marks, nullptr, this, nullptr);
    }
    return APgController::unloadUIConnections();
}

void PCKHMMarkers::refreshPage()
{
    updateAddMarkLabels();
    updateMarkControls();
    if (_chart_view && _ui) {
        const QSignalBlocker blocker(_ui->comb_khm_add_mark_series);
        _ui->comb_khm_add_mark_series->setCurrentIndex(_chart_view->getMarkSeriesIndex());
    }
}

void PCKHMMarkers::slotRetranslate()
{
    APgController::slotRetranslate();
    updateAddMarkLabels();
}

void PCKHMMarkers::slotLoadedTrace(int new_trace_data_index)
{
    TracesStore* traces_store = _khm_tr ? _khm_tr->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store) || !_ui)
        return;
    ZData::KHM::TrM::KHMTraceData* trace = traces_store->getTrace(new_trace_data_index);
    _ui->comb_khm_add_mark_series->addItem(QIcon(), trace ? trace->getName() : QString());
}

// The "Holder" entry is the traces page's business.
void PCKHMMarkers::slotLoadedTraceHolder(int)
{
    TracesStore* traces_store = _khm_tr ? _khm_tr->getTracesStore() : nullptr;
    Z_ASSERT_PTR(traces_store);
}

void PCKHMMarkers::slotClearedTraces()
{
    removeTraceSeriesItems();
}

void PCKHMMarkers::slotRemovingChartTrace(int removing_trace_data_index)
{
    if (!_ui)
        return;
    const QSignalBlocker blocker(_ui->comb_khm_add_mark_series);
    _ui->comb_khm_add_mark_series->removeItem(removing_trace_data_index + 1);
    if (Z_ASSERT_PTR(_chart_view))
        _ui->comb_khm_add_mark_series->setCurrentIndex(_chart_view->getMarkSeriesIndex());
}

void PCKHMMarkers::slotSelectedNewChartView()
{
    disconnectChartView();
    if (_destroyed_watch) {
        disconnect(_destroyed_watch);
        _destroyed_watch = QMetaObject::Connection();
    }
    _chart_view = _parent ? qobject_cast<ZKHMChartView*>(_parent->selectedChartView()) : nullptr;
    if (!Z_ASSERT_PTR(_chart_view)) {
        _marks_store = nullptr;
        return;
    }
    _destroyed_watch = connect(_chart_view, &QObject::destroyed, this, &PCKHMMarkers::chartViewDestroyed);
    _marks_store = _chart_view->getMarksStore();
    Z_ASSERT_PTR(_marks_store);
    connectChartView();
    releaseAllMarkToolboxes();
    if (_marks_store) {
        for (ZChart::KHM::ZKHMMark* mark : _marks_store->getMarks())
            addMarkToolbox(mark);
    }
    updateAddMarkValidator();
    refreshPage();
}

void PCKHMMarkers::chartViewDestroyed()
{
    qInfo().noquote() << tag() << ">> PCKHMMarkers observed chart view destruction";
    disconnectChartView();
    _chart_view = nullptr;
    _marks_store = nullptr;
}

void PCKHMMarkers::slotChangedChartType()
{
    updateAddMarkValidator();
    updateAddMarkLabels();
}

void PCKHMMarkers::slotChartConfigChangesApplied()
{
    updateAddMarkValidator();
    updateAddMarkLabels();
}

void PCKHMMarkers::slotRangeUpdated()
{
    updateAddMarkValidator();
}

void PCKHMMarkers::slotUICreateMark()
{
    if (!Z_ASSERT_PTR(_marks_store) || !_ui)
        return;
    bool is_number = false;
    const double value = QLocale::c().toDouble(_ui->le_khm_add_mark_freq->text().trimmed(), &is_number);
    if (!is_number) {
        ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ") + qtTrId("ql_err_enter_bad_freq"));
        return;
    }
    _marks_store->createMark(value);
}

void PCKHMMarkers::slotClearedMarks()
{
    releaseAllMarkToolboxes();
    refreshPage();
}

// The view takes the index and the name: a mark on "Holder" reads the trace
// holder.
void PCKHMMarkers::slotUiChangedAddMarkSeries(int new_index)
{
    if (!Z_ASSERT_PTR(_chart_view) || !_ui || new_index < 0)
        return;
    _chart_view->setMarkSeriesIndex(static_cast<quint16>(new_index));
    _chart_view->setMarkSeriesName(_ui->comb_khm_add_mark_series->itemText(new_index));
}

void PCKHMMarkers::slotCreatedMark(int new_mark_index)
{
    updateMarkControls();
    if (_marks_store)
        addMarkToolbox(_marks_store->getMark(new_mark_index));
}

void PCKHMMarkers::slotRemovingMark(int removing_mark_index)
{
    // The store still holds the leaving mark: count it out, so that the
    // controls show the store as it is once the mark is gone.
    updateMarkControls(1);
    for (Toolbox* toolbox : qAsConst(_used_toolboxes)) {
        ZChart::KHM::ZKHMMark* mark = toolbox->getMark();
        if (mark && mark->getIndex() == static_cast<qint16>(removing_mark_index)) {
            if (_ui)
                _ui->gl_khm_marks_list->removeWidget(toolbox);
            _used_toolboxes.removeOne(toolbox);
            _toolbox_pool->release(toolbox);
            return;
        }
    }
}

void PCKHMMarkers::slotChangedShowMarks(int new_state)
{
    if (Z_ASSERT_PTR(_marks_store))
        _marks_store->setMarksVisible(new_state == Qt::Checked);
}

void PCKHMMarkers::slotClearMarks()
{
    if (!Z_ASSERT_PTR(_marks_store))
        return;
    _marks_store->clearMarks();
    releaseAllMarkToolboxes();
    refreshPage();
}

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
    if (_target_range)
        connect(_target_range, &KHMRangeSliced::signalUpdated, this, &PCKHMMarkers::slotRangeUpdated);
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
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { disconnectChartView(); }, Qt::QueuedConnection);
        return;
    }
    // The destroyed handler may run while a disconnection is under way.
    if (_disconnecting)
        return;
    _disconnecting = true;
    if (_chart_view) {
        disconnect(_chart_view, &ZKHMChartView::signalChangedChartType, this, &PCKHMMarkers::slotChangedChartType);
        disconnect(_chart_view, &ZKHMChartView::signalAxesRangeChanged, this, &PCKHMMarkers::slotRangeUpdated);
        disconnect(_chart_view, &ZKHMChartView::signalConfigChangesApplied, this,
                   &PCKHMMarkers::slotChartConfigChangesApplied);
        disconnect(_chart_view, &ZKHMChartView::signalRemovingTrace, this, &PCKHMMarkers::slotRemovingChartTrace);
    }
    if (_target_range)
        disconnect(_target_range, &KHMRangeSliced::signalUpdated, this, &PCKHMMarkers::slotRangeUpdated);
    _target_range = nullptr;
    if (_marks_store) {
        disconnect(_marks_store, &ZKHMMarksStore::signalCleared, this, &PCKHMMarkers::slotClearedMarks);
        disconnect(_marks_store, &ZKHMMarksStore::signalCreated, this, &PCKHMMarkers::slotCreatedMark);
        disconnect(_marks_store, &ZKHMMarksStore::signalRemoving, this, &PCKHMMarkers::slotRemovingMark);
    }
    _disconnecting = false;
}

void PCKHMMarkers::addMarkToolbox(ZChart::KHM::ZKHMMark* mark)
{
    if (!_toolbox_pool || !_ui)
        return;
    Toolbox* toolbox = _toolbox_pool->acquire();
    if (!toolbox)
        return;
    _used_toolboxes << toolbox;
    _ui->gl_khm_marks_list->addWidget(toolbox);
    toolbox->setChartView(_chart_view);
    toolbox->setMark(mark);
    toolbox->show();
}

void PCKHMMarkers::releaseAllMarkToolboxes()
{
    if (!_toolbox_pool)
        return;
    if (_ui) {
        for (Toolbox* toolbox : qAsConst(_used_toolboxes))
            _ui->gl_khm_marks_list->removeWidget(toolbox);
    }
    _used_toolboxes.clear();
    _toolbox_pool->releaseAll();
}

// Keeps "main" only: the entries of stored traces and "Holder" go.
void PCKHMMarkers::removeTraceSeriesItems()
{
    if (!_ui)
        return;
    QComboBox* combo = _ui->comb_khm_add_mark_series;
    if (combo->count() <= 1)
        return;
    const QSignalBlocker blocker(combo);
    while (combo->count() > 1)
        combo->removeItem(1);
    combo->setCurrentIndex(0);
}

void PCKHMMarkers::updateMarkControls(int leaving)
{
    if (!_chart_view || !_marks_store || !_ui)
        return;
    _ui->cb_khm_show_marks->setChecked(_marks_store->isVisible());
    const int remaining = _marks_store->count() - leaving;
    _ui->b_khm_remove_marks->setEnabled(remaining > 0);
    const bool full = remaining >= ZKHMMarksStore::MAX_MARKS;
    _ui->le_khm_add_mark_freq->setEnabled(!full);
    _ui->b_khm_add_mark_freq->setEnabled(!full);
}

void PCKHMMarkers::updateAddMarkValidator()
{
    if (!_chart_view) {
        qWarning().noquote() << tag() << ">> updateAddMarkValidator(): chart view null";
        return;
    }
    if (!_ui)
        return;
    double start = 0.0;
    double stop = 0.0;
    _chart_view->getTargetRangeBounds(start, stop);
    if (_add_mark_validator)
        _add_mark_validator->setRange(start, stop);
    _ui->le_khm_add_mark_freq->setText(QString::number(start, 'f', 2));
}

void PCKHMMarkers::updateAddMarkLabels()
{
    if (!_chart_view || !_ui)
        return;
    _ui->l_khm_add_mark_title->setText(
        ZCore::EnumPrinter<ZChart::KHM::EKHMChartTargetLabels>::toString(ZChart::KHM::EKHMChartTargetLabels(0))
        + QStringLiteral(":"));
    _ui->l_khm_add_mark_units->setText(
        ZCore::EnumPrinter<ZChart::KHM::EKHMChartTargetUnits>::toString(ZChart::KHM::EKHMChartTargetUnits(0)));
}

} // namespace KHM
} // namespace Controller
