#include "PCKHMTraces.h"

#include "ui_MainWindow.h"

#include "charts/KHM/ZKHMChartView.h"
#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ObjectPool.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Generics.h"
#include "core/common/modules/Path.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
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
#include <QDir>
#include <QFileInfo>

namespace Controller {
namespace KHM {

using Entry = Ui::Components::KHM::KHMTracesListEntry;
using TracesStore = ZData::KHM::TrM::KHMTracesStore;
using ZData::KHM::EKHMTraceHolderMode;

namespace {

constexpr int TRACE_ENTRIES = TracesStore::MAX_TRACES;
const QString KEY_SAVE_PATH = QStringLiteral("trace_save_path");
const QString KEY_LOAD_PATH = QStringLiteral("trace_load_path");
const QString DEFAULT_SUFFIX = QStringLiteral("s1p");
const QColor DEFAULT_HOLDER_COLOR(0x0A, 0xBA, 0xB5);

QString generalGroup()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::General);
}

QStringList fileFilters()
{
    return ZCore::UtilityModules::Generics::splitFileFilters(qtTrId("ql_pgtrace_trace_khm_file_filters"));
}

QString colorStyleSheet(const QColor& color)
{
    return QStringLiteral("QPushButton { background-color: %1; }").arg(color.name());
}

} // namespace

PCKHMTraces::PCKHMTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCKHMTraces"));
}

// The dialogs and rows live from loadResources to unloadResources.
PCKHMTraces::~PCKHMTraces() = default;

void PCKHMTraces::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::initDependencies..";
    _khm_ds = ZData::KHM::Services::dataScan();
    _khm_traces = ZData::KHM::Services::traces();
    Z_ASSERT_PTR(_khm_ds);
    Z_ASSERT_PTR(_khm_traces);
}

void PCKHMTraces::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::initPage..";
    APgController::initPage();
    slotSelectedNewChartView();
}

QFileDialog* PCKHMTraces::createDialog(QFileDialog::AcceptMode accept_mode, QFileDialog::FileMode file_mode)
{
    auto* dialog = new QFileDialog(_parent, QString(), QString(), QString());
    dialog->setAcceptMode(accept_mode);
    dialog->setFileMode(file_mode);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setDefaultSuffix(DEFAULT_SUFFIX);
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

void PCKHMTraces::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::loadResources..";
    _save_dialog = createDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile);
    _load_dialog = createDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    _save_dialog_trace_holder = createDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile);
    _traces_store = _khm_traces ? _khm_traces->getTracesStore() : nullptr;
    Z_ASSERT_PTR(_traces_store);
    _entries_pool = new ZCore::ObjectPool<Entry>(TRACE_ENTRIES);
    _all_entries.clear();
    for (int i = 0; i < TRACE_ENTRIES; ++i) {
        Entry* entry = _entries_pool->acquire();
        entry->create();
        _all_entries << entry;
    }
    _entries_pool->releaseAll();
    _used_entries.clear();
}

void PCKHMTraces::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::unloadResources..";
    _traces_store = nullptr;
    if (_ui) {
        for (Entry* entry : qAsConst(_used_entries))
            _ui->vl_khm_loaded_traces->removeWidget(entry);
    }
    _used_entries.clear();
    _all_entries.clear();
    delete _entries_pool;
    _entries_pool = nullptr;
    delete _save_dialog;
    _save_dialog = nullptr;
    delete _load_dialog;
    _load_dialog = nullptr;
    delete _save_dialog_trace_holder;
    _save_dialog_trace_holder = nullptr;
    _suffixes.clear();
}

bool PCKHMTraces::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::loadConnections..";
    if (_traces_store) {
        connect(_traces_store, &TracesStore::signalLoadedTrace, this, &PCKHMTraces::slotLoadedTrace);
        connect(_traces_store, &TracesStore::signalRemovingTrace, this, &PCKHMTraces::slotRemovingTrace);
        connect(_traces_store, &TracesStore::signalClearedTraces, this, &PCKHMTraces::slotClearedTraces);
        connect(_traces_store, &TracesStore::signalBecameFull, this, &PCKHMTraces::slotTracesListBecameFull);
        connect(_traces_store, &TracesStore::signalBecameEmpty, this, &PCKHMTraces::slotTracesListBecameEmpty);
        connect(_traces_store, &TracesStore::signalRemovedTraceHolder, this, &PCKHMTraces::slotRemovedTraceHolder);
    }
    if (_khm_ds)
        connect(_khm_ds, &ZData::KHM::SKHMDataScan::signalChangedUseCWMode, this,
                &PCKHMTraces::slotChangedUseCWMode);
    if (_parent)
        connect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMTraces::slotSelectedNewChartView);
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    connect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this, &PCKHMTraces::generateDefaultSettings);
    connect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &PCKHMTraces::saveSettings);
    connect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &PCKHMTraces::restoreSettings);
    return APgController::loadConnections();
}

bool PCKHMTraces::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::unloadConnections..";
    // The store's connections end with the store, which the traces service
    // deletes before the page unloads.
    if (_khm_ds)
        disconnect(_khm_ds, &ZData::KHM::SKHMDataScan::signalChangedUseCWMode, this,
                   &PCKHMTraces::slotChangedUseCWMode);
    if (_parent)
        disconnect(_parent, &MainWindow::signalSelectedNewChartView, this, &PCKHMTraces::slotSelectedNewChartView);
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    disconnect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this,
               &PCKHMTraces::generateDefaultSettings);
    disconnect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &PCKHMTraces::saveSettings);
    disconnect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &PCKHMTraces::restoreSettings);
    return APgController::unloadConnections();
}

bool PCKHMTraces::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::loadUIConnections..";
    if (_ui) {
        connect(_ui->b_khm_trace_save_file, &QPushButton::released, this, &PCKHMTraces::slotTraceSaveFile);
        connect(_ui->b_khm_trace_load_file, &QPushButton::released, this, &PCKHMTraces::slotTraceLoadFile);
        connect(_ui->b_khm_trace_save_memory, &QPushButton::released, this, &PCKHMTraces::slotUiSaveToMemory);
        connect(_ui->b_khm_remove_traces, &QPushButton::released, this, &PCKHMTraces::slotUiClearTraces);
        connect(_ui->comb_khm_trace_holder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this](int index) { slotUIHolderModeChanged(index); });
        connect(_ui->b_khm_trace_holder_refresh, &QPushButton::released, this,
                &PCKHMTraces::slotUiTraceHolderRefresh);
        connect(_ui->b_khm_trace_holder_save_file, &QPushButton::released, this,
                &PCKHMTraces::slotUiSaveTraceHolderToFile);
        connect(_ui->btn_khm_trace_holder_color, &QPushButton::released, this, [this] { pickTraceHolderColor(); });
    }
    if (_save_dialog) {
        connect(_save_dialog, &QFileDialog::finished, this, &PCKHMTraces::slotProcessTraceSaveFile);
        connect(_save_dialog, &QFileDialog::filterSelected, this, &PCKHMTraces::slotTraceSaveFileFilterSelected);
    }
    if (_load_dialog)
        connect(_load_dialog, &QFileDialog::finished, this, &PCKHMTraces::slotProcessTraceLoadFile);
    if (_save_dialog_trace_holder) {
        connect(_save_dialog_trace_holder, &QFileDialog::finished, this, &PCKHMTraces::slotProcessTraceHolderSaveFile);
        connect(_save_dialog_trace_holder, &QFileDialog::filterSelected, this,
                &PCKHMTraces::slotTraceHolderSaveFileFilterSelected);
    }
    return APgController::loadUIConnections();
}

bool PCKHMTraces::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::unloadUIConnections..";
    if (_ui) {
        for (QObject* sender : {static_cast<QObject*>(_ui->b_khm_trace_save_file),
                                static_cast<QObject*>(_ui->b_khm_trace_load_file),
                                static_cast<QObject*>(_ui->b_khm_trace_save_memory),
                                static_cast<QObject*>(_ui->b_khm_remove_traces),
                                static_cast<QObject*>(_ui->comb_khm_trace_holder),
                                static_cast<QObject*>(_ui->b_khm_trace_holder_refresh),
                                static_cast<QObject*>(_ui->b_khm_trace_holder_save_file),
                                static_cast<QObject*>(_ui->btn_khm_trace_holder_color)})
            disconnect(sender, nullptr, this, nullptr);
    }
    for (QFileDialog* dialog : {_save_dialog, _load_dialog, _save_dialog_trace_holder}) {
        if (dialog)
            disconnect(dialog, nullptr, this, nullptr);
    }
    return APgController::unloadUIConnections();
}

void PCKHMTraces::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::generateDefaultSettings..";
    if (!Z_ASSERT_PTR(_traces_store))
        return;
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">>" << qtTrId("ql_err_cant_write_default_settings");
        return;
    }
    settings->beginGroup(generalGroup());
    settings->setValue(KEY_SAVE_PATH, _traces_store->getTracesDir());
    settings->setValue(KEY_LOAD_PATH, _traces_store->getTracesDir());
    settings->endGroup();
}

// The holder dialog's folder is not kept.
void PCKHMTraces::saveSettings()
{
    qInfo().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::saveSettings..";
    if (!Z_ASSERT_PTR(_save_dialog) || !Z_ASSERT_PTR(_load_dialog) || !Z_ASSERT_PTR(_save_dialog_trace_holder))
        return;
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">>" << qtTrId("ql_err_cant_write_settings");
        return;
    }
    settings->beginGroup(generalGroup());
    settings->setValue(KEY_SAVE_PATH, _save_dialog->directory().canonicalPath());
    settings->setValue(KEY_LOAD_PATH, _load_dialog->directory().canonicalPath());
    settings->endGroup();
}

void PCKHMTraces::restoreSettings()
{
    qInfo().noquote() << tag() << ">> Controller::KHM::PCKHMTraces::restoreSettings..";
    if (!Z_ASSERT_PTR(_save_dialog) || !Z_ASSERT_PTR(_load_dialog) || !Z_ASSERT_PTR(_save_dialog_trace_holder))
        return;
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    const QString fallback = _traces_store ? _traces_store->getTracesDir() : QString();
    settings.beginGroup(generalGroup());
    auto folder = [&](const QString& key) {
        QString path = settings.value(key, "");
        if (!ZCore::UtilityModules::Path::isDir(path)) {
            qWarning().noquote() << tag()
                                 << QStringLiteral(">> dir for %1 cannot be accessed. Falling back to default path: ")
                                            .arg(key)
                                        + fallback;
            path = fallback;
        }
        return path;
    };
    const QString save_path = folder(KEY_SAVE_PATH);
    _save_dialog->setDirectory(save_path);
    _save_dialog_trace_holder->setDirectory(save_path);
    _load_dialog->setDirectory(folder(KEY_LOAD_PATH));
    // Rows in use keep theirs: their traces came back before this page.
    for (Entry* entry : qAsConst(_all_entries)) {
        if (!_used_entries.contains(entry))
            entry->restoreSettings(settings);
    }
    settings.endGroup();
    if (_ui) {
        _ui->b_khm_trace_holder_refresh->hide();
        _ui->b_khm_trace_holder_save_file->hide();
        _ui->btn_khm_trace_holder_color->hide();
        _ui->l_khm_trace_holder_title_palette->hide();
        if (_khm_traces && _khm_traces->isHolderPaletteCustomEnabled())
            _ui->btn_khm_trace_holder_color->setStyleSheet(
                colorStyleSheet(_khm_traces->getHolderPaletteCustomColor()));
    }
}

void PCKHMTraces::slotRetranslate()
{
    APgController::slotRetranslate();
    if (_save_dialog) {
        _save_dialog->setWindowTitle(qtTrId("ql_pgtrace_save_dialog_title"));
        applySaveFilters();
    }
    if (_load_dialog)
        _load_dialog->setWindowTitle(qtTrId("ql_pgtrace_load_dialog_title"));
    fillFilterSuffixes();
}

void PCKHMTraces::slotLoadedTrace(int new_trace_data_index)
{
    if (!_entries_pool || !_traces_store || !_ui)
        return;
    Entry* entry = _entries_pool->acquire();
    if (!entry)
        return;
    _used_entries << entry;
    _ui->vl_khm_loaded_traces->addWidget(entry);
    entry->setTraceData(_traces_store->getTrace(new_trace_data_index));
    entry->setTraceIndex(new_trace_data_index);
    entry->show();
    _ui->b_khm_remove_traces->setEnabled(true);
}

void PCKHMTraces::slotRemovingTrace(int removing_trace_data_index)
{
    if (!_entries_pool || !_ui)
        return;
    Entry* removed = nullptr;
    for (Entry* entry : qAsConst(_used_entries)) {
        if (entry->traceIndex() >= 0 && entry->traceIndex() == removing_trace_data_index) {
            removed = entry;
            break;
        }
    }
    if (!removed)
        return;
    _ui->vl_khm_loaded_traces->removeWidget(removed);
    _used_entries.removeOne(removed);
    _entries_pool->release(removed);
    shiftRowsAfter(removing_trace_data_index);
    _ui->b_khm_trace_load_file->setEnabled(true);
    _ui->b_khm_trace_save_memory->setEnabled(true);
}

// The holder has no row, but it has a place in the store: the rows after it
// follow their traces up one place, so that their remove buttons keep
// removing their own trace.
void PCKHMTraces::slotRemovedTraceHolder(int removed_index)
{
    shiftRowsAfter(removed_index);
    if (_ui && _traces_store && _traces_store->getTracesCount() < TracesStore::MAX_TRACES) {
        _ui->b_khm_trace_load_file->setEnabled(true);
        _ui->b_khm_trace_save_memory->setEnabled(true);
    }
}

void PCKHMTraces::shiftRowsAfter(int removed_index)
{
    for (Entry* entry : qAsConst(_used_entries)) {
        if (entry->traceIndex() > removed_index)
            entry->setTraceIndex(entry->traceIndex() - 1);
    }
}

void PCKHMTraces::slotClearedTraces()
{
    if (!_ui)
        return;
    _ui->b_khm_trace_load_file->setEnabled(true);
    _ui->b_khm_trace_save_memory->setEnabled(true);
    for (Entry* entry : qAsConst(_used_entries))
        _ui->vl_khm_loaded_traces->removeWidget(entry);
    _used_entries.clear();
    if (_entries_pool)
        _entries_pool->releaseAll();
}

void PCKHMTraces::slotTracesListBecameFull()
{
    if (!_ui)
        return;
    _ui->b_khm_trace_load_file->setEnabled(false);
    _ui->b_khm_trace_save_memory->setEnabled(false);
}

void PCKHMTraces::slotTracesListBecameEmpty()
{
    if (!_ui)
        return;
    _ui->b_khm_remove_traces->setEnabled(false);
    _ui->b_khm_trace_load_file->setEnabled(true);
    _ui->b_khm_trace_save_memory->setEnabled(true);
}

void PCKHMTraces::slotTraceSaveFile()
{
    if (!_save_dialog)
        return;
    _save_dialog->open();
    slotTraceSaveFileFilterSelected(_save_dialog->selectedNameFilter());
}

void PCKHMTraces::slotTraceSaveFileFilterSelected(const QString& new_filter)
{
    if (Z_ASSERT_PTR(_save_dialog))
        _save_dialog->setDefaultSuffix(_suffixes.value(new_filter, DEFAULT_SUFFIX));
}

quint8 PCKHMTraces::selectedRange() const
{
    return _chart_view ? quint8(_chart_view->getTargetScanRange()) : quint8(0);
}

void PCKHMTraces::slotProcessTraceSaveFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_save_dialog) {
        qDebug().noquote() << tag() << ">> save dialog wasn't accepted";
        return;
    }
    const QString path = _save_dialog->selectedFiles().value(0);
    if (_khm_traces)
        _khm_traces->saveTraceFile(path, ZData::KHM::EKHMRangeNo(selectedRange()));
    const QFileInfo info(path);
    _save_dialog->setDirectory(info.absoluteDir().canonicalPath());
    _save_dialog->selectFile(info.fileName());
}

void PCKHMTraces::slotTraceLoadFile()
{
    if (_load_dialog)
        _load_dialog->open();
}

void PCKHMTraces::slotProcessTraceLoadFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_load_dialog) {
        qDebug().noquote() << tag() << ">> load dialog wasn't accepted";
        return;
    }
    const QString path = _load_dialog->selectedFiles().value(0);
    if (_khm_traces)
        _khm_traces->loadTraceFile(path);
    const QFileInfo info(path);
    _load_dialog->setDirectory(info.absoluteDir().canonicalPath());
    _load_dialog->selectFile(info.fileName());
}

void PCKHMTraces::slotUiSaveToMemory()
{
    if (_khm_traces)
        _khm_traces->saveToMemory(ZData::KHM::EKHMRangeNo(selectedRange()));
}

void PCKHMTraces::slotUiClearTraces()
{
    if (_traces_store)
        _traces_store->clearTraces();
    if (_ui && _ui->comb_khm_trace_holder->count() > 0)
        _ui->comb_khm_trace_holder->setCurrentIndex(0);
}

void PCKHMTraces::slotSelectedNewChartView()
{
    _chart_view = _parent ? qobject_cast<ZChart::KHM::ZKHMChartView*>(_parent->selectedChartView()) : nullptr;
}

void PCKHMTraces::slotChangedUseCWMode(bool cw_mode_enabled)
{
    if (_menu_button)
        _menu_button->setEnabled(!cw_mode_enabled);
}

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

void PCKHMTraces::slotUIHolderModeChanged(int new_index)
{
    if (!_ui || !_khm_traces)
        return;
    const QSignalBlocker holder_blocker(_ui->comb_khm_trace_holder);
    QComboBox* series = _ui->comb_khm_add_mark_series;
    const QString holder_name = Ui::Components::KHM::KHMMarkToolbox::HOLDER_SERIES_NAME;
    _khm_traces->setHolderMode(quint8(new_index));
    if (new_index != int(EKHMTraceHolderMode::OFF)) {
        _khm_traces->removeTraceHolder();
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
    _save_dialog_trace_holder->open();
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
    const QString path = _save_dialog_trace_holder->selectedFiles().value(0);
    if (_khm_traces)
        _khm_traces->saveTraceHolderFile(path);
    const QFileInfo info(path);
    _save_dialog_trace_holder->setDirectory(info.absoluteDir().canonicalPath());
    _save_dialog_trace_holder->selectFile(info.fileName());
}

// A spectrum trace has one format: the second filter (the first lists all
// files) is the only one offered.
void PCKHMTraces::applySaveFilters()
{
    const QStringList filters = fileFilters();
    if (filters.size() < 2 || !_save_dialog)
        return;
    _save_dialog->setNameFilter(filters.at(1));
    _save_dialog->selectNameFilter(filters.at(1));
}

void PCKHMTraces::fillFilterSuffixes()
{
    const QStringList filters = fileFilters();
    if (filters.size() < 2)
        return;
    _suffixes.insert(filters.at(1), DEFAULT_SUFFIX);
}

// The colour dialog is modal and runs its own loop inside this slot.
void PCKHMTraces::pickTraceHolderColor()
{
    if (!_ui || !_khm_traces)
        return;
    const int mode = _ui->comb_khm_trace_holder->currentIndex();
    if (mode != int(EKHMTraceHolderMode::MIN) && mode != int(EKHMTraceHolderMode::MAX))
        return;
    const QColor initial =
        _khm_traces->isHolderPaletteCustomEnabled() ? _khm_traces->getHolderPaletteCustomColor() : DEFAULT_HOLDER_COLOR;
    const QColor chosen = QColorDialog::getColor(initial, _ui->btn_khm_trace_holder_color, QString());
    if (!chosen.isValid() || !_khm_traces)
        return;
    _khm_traces->setHolderPaletteCustomColor(chosen);
    _khm_traces->setHolderPalette(ZData::KHM::SKHMTraces::PALETTE_CUSTOM);
    _ui->btn_khm_trace_holder_color->setStyleSheet(colorStyleSheet(chosen));
}

} // namespace KHM
} // namespace Controller
