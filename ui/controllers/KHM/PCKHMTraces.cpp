/*
 * Drives the KHM traces page: saving, loading and clearing traces, and the trace holder with its
 * mode, colour and file. The rows and the common buttons are run by APgTraces, which reaches the
 * KHM store and service through the overrides here. The holder is run by this class alone, mostly
 * in slotUIHolderModeChanged(), which keeps the service, the holder controls and the series combo
 * of the markers page in step. The service and store pointers are set in initDependencies() and
 * loadResources(), in that order, since the store comes from the service.
 */
#include "PCKHMTraces.h"

#include "ui_MainWindow.h"

#include "charts/KHM/ZKHMChartView.h"
#include "core/common/ZAssert.h"
#include "core/services/khm/EKHMRangeNo.h"
#include "core/services/khm/EKHMTraceHolderMode.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "ui/components/KHM/KHMMarkToolbox.h"
#include "ui/components/KHM/KHMTracesListEntry.h"
#include "ui/forms/MainWindow.h"

#include <QColorDialog>
#include <QDebug>

namespace Controller {
namespace KHM {

using Entry = Ui::Components::KHM::KHMTracesListEntry;
using TracesStore = ZData::KHM::TrM::KHMTracesStore;
using ZData::KHM::EKHMTraceHolderMode;

namespace {

// Used when a name filter has no entry in _suffixes.
const QString DEFAULT_SUFFIX = QStringLiteral("s1p");
const QColor DEFAULT_HOLDER_COLOR(0x0A, 0xBA, 0xB5);

// QColor::name() gives the "#rrggbb" form that style sheets accept, so the default holder colour
// becomes "#0abab5".
QString colorStyleSheet(const QColor& color)
{
    return QStringLiteral("QPushButton { background-color: %1; }").arg(color.name());
}

} // namespace

PCKHMTraces::PCKHMTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgTraces(main_window, target_page, page_header_tr_id, QStringLiteral("ql_pgtrace_trace_khm_file_filters"), -1)
{
    setTag(QStringLiteral("PCKHMTraces"));
}

PCKHMTraces::~PCKHMTraces() = default;

void PCKHMTraces::initDependencies()
{
    qDebug().noquote() << tag() << stepName("initDependencies");
    _khm_ds = ZData::KHM::Services::dataScan();
    _khm_traces = ZData::KHM::Services::traces();
    Z_ASSERT_PTR(_khm_ds);
    Z_ASSERT_PTR(_khm_traces);
}

void PCKHMTraces::initPage()
{
    qDebug().noquote() << tag() << stepName("initPage");
    APgTraces::initPage();
    // The view may have been selected before this page began to listen, so the selection is read
    // once here.
    slotSelectedNewChartView();
}

Abstract::APgTraces::PageWidgets PCKHMTraces::pageWidgets() const
{
    if (!_ui)
        return {};
    return {_ui->b_khm_trace_save_file, _ui->b_khm_trace_load_file, _ui->b_khm_trace_save_memory,
            _ui->b_khm_remove_traces, _ui->vl_khm_loaded_traces};
}

QString PCKHMTraces::tracesDir() const
{
    return _traces_store ? _traces_store->getTracesDir() : QString();
}

QList<Entry*> PCKHMTraces::traceEntries() const
{
    return entriesAs<Entry>();
}

void PCKHMTraces::loadResources()
{
    qDebug().noquote() << tag() << stepName("loadResources");
    APgTraces::loadResources();
    // The holder has a save dialog of its own, apart from the one for traces. This class creates,
    // connects and deletes it.
    _save_dialog_trace_holder = createDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile);
    _traces_store = _khm_traces ? _khm_traces->getTracesStore() : nullptr;
    Z_ASSERT_PTR(_traces_store);
    // The store is fetched before the rows are created, as bindEntry() gives a row its trace only
    // while _traces_store is set.
    createEntries<Entry>();
}

void PCKHMTraces::unloadResources()
{
    qDebug().noquote() << tag() << stepName("unloadResources");
    // Cleared before the base class takes its resources down, so bindEntry() and clearTraces()
    // leave the store alone from here on.
    _traces_store = nullptr;
    APgTraces::unloadResources();
    delete _save_dialog_trace_holder;
    _save_dialog_trace_holder = nullptr;
}

bool PCKHMTraces::loadConnections()
{
    qDebug().noquote() << tag() << stepName("loadConnections");
    connectTracesStore(_traces_store);
    if (_traces_store)
        connect(_traces_store, &TracesStore::signalRemovedTraceHolder, this, &PCKHMTraces::slotRemovedTraceHolder);
    if (_khm_ds)
        connect(_khm_ds, &ZData::KHM::SKHMDataScan::signalChangedUseCWMode, this,
                &PCKHMTraces::slotChangedUseCWMode);
    if (_parent)
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMTraces::slotSelectedNewChartView);
    return APgTraces::loadConnections();
}

bool PCKHMTraces::unloadConnections()
{
    qDebug().noquote() << tag() << stepName("unloadConnections");
    if (_khm_ds)
        disconnect(_khm_ds, &ZData::KHM::SKHMDataScan::signalChangedUseCWMode, this,
                   &PCKHMTraces::slotChangedUseCWMode);
    if (_parent)
        disconnect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMTraces::slotSelectedNewChartView);
    return APgTraces::unloadConnections();
}

bool PCKHMTraces::loadUIConnections()
{
    if (_ui) {
        // This fires for changes made in code too: clearTraces() relies on it when it selects
        // entry 0.
        connect(_ui->comb_khm_trace_holder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this](int index) { slotUIHolderModeChanged(index); });
        connect(_ui->b_khm_trace_holder_refresh, &QPushButton::released, this,
                &PCKHMTraces::slotUiTraceHolderRefresh);
        connect(_ui->b_khm_trace_holder_save_file, &QPushButton::released, this,
                &PCKHMTraces::slotUiSaveTraceHolderToFile);
        connect(_ui->btn_khm_trace_holder_color, &QPushButton::released, this, [this] { pickTraceHolderColor(); });
    }
    if (_save_dialog_trace_holder) {
        connect(_save_dialog_trace_holder, &QFileDialog::finished, this, &PCKHMTraces::slotProcessTraceHolderSaveFile);
        connect(_save_dialog_trace_holder, &QFileDialog::filterSelected, this,
                &PCKHMTraces::slotTraceHolderSaveFileFilterSelected);
    }
    return APgTraces::loadUIConnections();
}

bool PCKHMTraces::unloadUIConnections()
{
    if (_ui) {
        // Two of the four senders are connected to functors, which cannot be named in a
        // disconnect. So everything from each sender to this page is dropped at once. The casts
        // give the list one element type.
        for (QObject* sender : {static_cast<QObject*>(_ui->comb_khm_trace_holder),
                                static_cast<QObject*>(_ui->b_khm_trace_holder_refresh),
                                static_cast<QObject*>(_ui->b_khm_trace_holder_save_file),
                                static_cast<QObject*>(_ui->btn_khm_trace_holder_color)})
            disconnect(sender, nullptr, this, nullptr);
    }
    if (_save_dialog_trace_holder)
        disconnect(_save_dialog_trace_holder, nullptr, this, nullptr);
    return APgTraces::unloadUIConnections();
}

void PCKHMTraces::setSaveFolder(const QString& path)
{
    APgTraces::setSaveFolder(path);
    // The base class does not know the holder's dialog, so the folder is passed on here.
    if (_save_dialog_trace_holder)
        _save_dialog_trace_holder->setDirectory(path);
}

void PCKHMTraces::restoredSettings()
{
    if (!_ui)
        return;
    // The holder controls start hidden and appear when slotUIHolderModeChanged() sees a mode other
    // than OFF.
    _ui->b_khm_trace_holder_refresh->hide();
    _ui->b_khm_trace_holder_save_file->hide();
    _ui->btn_khm_trace_holder_color->hide();
    _ui->l_khm_trace_holder_title_palette->hide();
    if (_khm_traces && _khm_traces->isHolderPaletteCustomEnabled())
        _ui->btn_khm_trace_holder_color->setStyleSheet(colorStyleSheet(_khm_traces->getHolderPaletteCustomColor()));
}

void PCKHMTraces::bindEntry(Ui::Components::ATracesListEntry* entry, int trace_index)
{
    if (_traces_store)
        static_cast<Entry*>(entry)->setTraceData(_traces_store->getTrace(trace_index));
}

// The holder has no row, but it has a place in the store: the rows after it
// follow their traces up one place, so that their remove buttons keep
// removing their own trace.
void PCKHMTraces::slotRemovedTraceHolder(int removed_index)
{
    renumberRows(removed_index);
    // The holder took up a place in the store, so its removal can bring the count below the limit
    // and make room for another trace.
    if (_ui && _traces_store && _traces_store->getTracesCount() < TracesStore::MAX_TRACES) {
        _ui->b_khm_trace_load_file->setEnabled(true);
        _ui->b_khm_trace_save_memory->setEnabled(true);
    }
}

// Moves every row behind the removed place up by one and leaves those before it. With index 1
// removed, rows at 0, 2 and 3 become 0, 1 and 2.
void PCKHMTraces::renumberRows(int removed_index)
{
    for (Ui::Components::ATracesListEntry* entry : qAsConst(_used_entries)) {
        if (entry->traceIndex() > removed_index)
            entry->setTraceIndex(entry->traceIndex() - 1);
    }
}

// Falls back to range 0 when no KHM view is selected, so saving works on that range then.
quint8 PCKHMTraces::selectedRange() const
{
    return _chart_view ? quint8(_chart_view->getTargetScanRange()) : quint8(0);
}

void PCKHMTraces::saveTraceFile(const QString& path)
{
    if (_khm_traces)
        _khm_traces->saveTraceFile(path, ZData::KHM::EKHMRangeNo(selectedRange()));
}

void PCKHMTraces::loadTraceFile(const QString& path)
{
    if (_khm_traces)
        _khm_traces->loadTraceFile(path);
}

void PCKHMTraces::saveToMemory()
{
    if (_khm_traces)
        _khm_traces->saveToMemory(ZData::KHM::EKHMRangeNo(selectedRange()));
}

void PCKHMTraces::clearTraces()
{
    if (_traces_store)
        _traces_store->clearTraces();
    // Selecting entry 0 goes through slotUIHolderModeChanged(), which updates the holder as well.
    // If entry 0 is already current, Qt sends no signal and nothing more happens.
    if (_ui && _ui->comb_khm_trace_holder->count() > 0)
        _ui->comb_khm_trace_holder->setCurrentIndex(0);
}

void PCKHMTraces::slotSelectedNewChartView()
{
    // The cast gives null for a view of another type, and selectedRange() then takes its fallback.
    _chart_view = _parent ? qobject_cast<ZChart::KHM::ZKHMChartView*>(_parent->selectedChartView()) : nullptr;
}

// Covers the colour button, its title and the refresh button, which belong to the MIN and MAX
// modes only. The save button is left out, because it is shown for each mode but OFF.
void PCKHMTraces::showHolderControls(bool min_or_max)
{
    if (!_ui)
        return;
    for (QWidget* widget : {static_cast<QWidget*>(_ui->btn_khm_trace_holder_color),
                            static_cast<QWidget*>(_ui->l_khm_trace_holder_title_palette),
                            static_cast<QWidget*>(_ui->b_khm_trace_holder_refresh)}) {
        if (min_or_max)
            widget->show();
        else
            widget->close();
    }
}

// Carries a new holder mode to the service, the controls and the series combo. A mode other than
// OFF replaces the holder: the old one and its combo entry go, then new ones are made. Changing
// from MIN to MAX therefore leaves one "Holder" entry, at the end of the list. OFF only removes.
void PCKHMTraces::slotUIHolderModeChanged(int new_index)
{
    if (!_ui || !_khm_traces)
        return;
    // Keeps this slot from being entered again through the holder combo until it returns.
    const QSignalBlocker holder_blocker(_ui->comb_khm_trace_holder);
    QComboBox* series = _ui->comb_khm_add_mark_series;
    const QString holder_name = Ui::Components::KHM::KHMMarkToolbox::HOLDER_SERIES_NAME;
    // The mode is set before createTraceHolder(), so the new holder is made under the new mode.
    _khm_traces->setHolderMode(quint8(new_index));
    if (new_index != int(EKHMTraceHolderMode::OFF)) {
        _khm_traces->removeTraceHolder();
        // The holder counts as something to remove even when no trace is stored, since
        // clearTraces() resets it too.
        _ui->b_khm_remove_traces->setEnabled(true);
        _ui->b_khm_trace_holder_save_file->show();
        // Not blocked: the markers page follows a selection that moves.
        for (int i = series->count() - 1; i >= 0; --i) {
            if (series->itemText(i) == holder_name)
                series->removeItem(i);
        }
        series->addItem(QIcon(), holder_name);
        _khm_traces->createTraceHolder();
        showHolderControls(new_index == int(EKHMTraceHolderMode::MIN) || new_index == int(EKHMTraceHolderMode::MAX));
        return;
    }
    _khm_traces->removeTraceHolder();
    if (_traces_store)
        _traces_store->notifyRemovingTraceHolder(1);
    _ui->b_khm_trace_holder_save_file->hide();
    // Entry 0, the live scan, is never the holder.
    for (int i = series->count() - 1; i >= 1; --i) {
        if (series->itemText(i) != holder_name)
            continue;
        // The store is told the index while the entry is still in the combo, before removeItem()
        // changes the numbering.
        if (_traces_store)
            _traces_store->notifyRemovingTraceHolder(i);
        series->removeItem(i);
    }
    showHolderControls(false);
}

void PCKHMTraces::slotUiTraceHolderRefresh()
{
    if (_khm_traces)
        _khm_traces->toggleHolderRefresh();
}

void PCKHMTraces::slotUiSaveTraceHolderToFile()
{
    if (!_save_dialog_trace_holder)
        return;
    // open() returns at once, and the outcome arrives later in slotProcessTraceHolderSaveFile()
    // through the finished signal.
    _save_dialog_trace_holder->open();
    // filterSelected comes only when the user picks a filter, so the suffix for the preselected
    // one is set by hand.
    slotTraceHolderSaveFileFilterSelected(_save_dialog_trace_holder->selectedNameFilter());
}

void PCKHMTraces::slotTraceHolderSaveFileFilterSelected(const QString& new_filter)
{
    if (Z_ASSERT_PTR(_save_dialog_trace_holder))
        _save_dialog_trace_holder->setDefaultSuffix(_suffixes.value(new_filter, DEFAULT_SUFFIX));
}

void PCKHMTraces::slotProcessTraceHolderSaveFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_save_dialog_trace_holder) {
        qDebug().noquote() << tag() << ">> save dialog wasn't accepted";
        return;
    }
    // value(0) copes with an empty list, where at(0) would be out of range.
    const QString path = _save_dialog_trace_holder->selectedFiles().value(0);
    if (_khm_traces)
        _khm_traces->saveTraceHolderFile(path);
    showChosenFile(_save_dialog_trace_holder, path);
}

// The colour dialog is modal and runs its own loop inside this slot.
void PCKHMTraces::pickTraceHolderColor()
{
    if (!_ui || !_khm_traces)
        return;
    const int mode = _ui->comb_khm_trace_holder->currentIndex();
    // The other modes have no colour to pick, which matches showHolderControls().
    if (mode != int(EKHMTraceHolderMode::MIN) && mode != int(EKHMTraceHolderMode::MAX))
        return;
    const QColor initial =
        _khm_traces->isHolderPaletteCustomEnabled() ? _khm_traces->getHolderPaletteCustomColor() : DEFAULT_HOLDER_COLOR;
    const QColor chosen = QColorDialog::getColor(initial, _ui->btn_khm_trace_holder_color, QString());
    // A cancelled dialog returns an invalid colour, and then colour and palette both stay as they
    // were. The service pointer is tested again because other events could run while the dialog
    // was open.
    if (!chosen.isValid() || !_khm_traces)
        return;
    // The colour is stored before the custom palette is switched on, so the palette does not start
    // with the previous colour.
    _khm_traces->setHolderPaletteCustomColor(chosen);
    _khm_traces->setHolderPalette(ZData::KHM::SKHMTraces::PALETTE_CUSTOM);
    _ui->btn_khm_trace_holder_color->setStyleSheet(colorStyleSheet(chosen));
}

} // namespace KHM
} // namespace Controller
