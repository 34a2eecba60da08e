#include "PCWBQTraces.h"

#include "ui_MainWindow.h"

#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ObjectPool.h"
#include "core/common/ZAssert.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/common/modules/Generics.h"
#include "core/common/modules/Path.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "ui/components/WBQ/WBQTracesListEntry.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace Controller {
namespace WBQ {

using Entry = Ui::Components::WBQ::WBQTracesListEntry;
using ZData::WBQ::EWBQScanChannels;

namespace {

constexpr int TRACE_ENTRIES = 6;
const QString KEY_SAVE_PATH = QStringLiteral("trace_save_path");
const QString KEY_LOAD_PATH = QStringLiteral("trace_load_path");
const QString DEFAULT_SUFFIX = QStringLiteral("s1p");

QString generalGroup()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::General);
}

QStringList fileFilters()
{
    return ZCore::UtilityModules::Generics::splitFileFilters(qtTrId("ql_pgtrace_trace_wbq_file_filters"));
}

} // namespace

PCWBQTraces::PCWBQTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id)
    : APgController(main_window, target_page, page_header_tr_id)
{
    setTag(QStringLiteral("PCWBQTraces"));
}

// The dialogs and entries live from loadResources to unloadResources.
PCWBQTraces::~PCWBQTraces() = default;

void PCWBQTraces::initDependencies()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::initDependencies..";
    _wbq_ds = ZData::WBQ::Services::dataScan();
    _wbq_traces = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_ds);
    Z_ASSERT_PTR(_wbq_traces);
}

void PCWBQTraces::initPage()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::initPage..";
    APgController::initPage();
}

QFileDialog* PCWBQTraces::createDialog()
{
    auto* dialog = new QFileDialog(_parent);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setDefaultSuffix(DEFAULT_SUFFIX);
    return dialog;
}

void PCWBQTraces::loadResources()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::loadResources..";
    retranslateFileFilters();
    _save_dialog = createDialog();
    _save_dialog->setAcceptMode(QFileDialog::AcceptSave);
    _save_dialog->setFileMode(QFileDialog::AnyFile);
    _load_dialog = createDialog();
    _load_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    _load_dialog->setFileMode(QFileDialog::ExistingFile);
    _traces_store = _wbq_traces ? _wbq_traces->getTracesStore() : nullptr;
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

void PCWBQTraces::unloadResources()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::unloadResources..";
    _traces_store = nullptr;
    if (_ui) {
        for (Entry* entry : qAsConst(_used_entries))
            _ui->vl_wbq_loaded_traces->removeWidget(entry);
    }
    _used_entries.clear();
    _all_entries.clear();
    delete _entries_pool;
    _entries_pool = nullptr;
    delete _save_dialog;
    _save_dialog = nullptr;
    delete _load_dialog;
    _load_dialog = nullptr;
    _suffixes.clear();
}

bool PCWBQTraces::loadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::loadConnections..";
    using Store = ZData::WBQ::TrM::WBQTracesStore;
    if (_traces_store) {
        connect(_traces_store, &Store::signalLoadedTrace, this, &PCWBQTraces::slotLoadedTrace);
        connect(_traces_store, &Store::signalRemovingTrace, this, &PCWBQTraces::slotRemovingTrace);
        connect(_traces_store, &Store::signalClearedTraces, this, &PCWBQTraces::slotClearedTraces);
        connect(_traces_store, &Store::signalBecameFull, this, &PCWBQTraces::slotTracesListBecameFull);
        connect(_traces_store, &Store::signalBecameEmpty, this, &PCWBQTraces::slotTracesListBecameEmpty);
    }
    if (_wbq_ds) {
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedActiveScanChannel, this,
                &PCWBQTraces::slotChangedActiveScanChannel);
        connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                &PCWBQTraces::slotChangedUseCWMode);
    }
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    connect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this, &PCWBQTraces::generateDefaultSettings);
    connect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &PCWBQTraces::saveSettings);
    connect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &PCWBQTraces::restoreSettings);
    return APgController::loadConnections();
}

bool PCWBQTraces::unloadConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::unloadConnections..";
    // The store's connections end with the store, which the traces service
    // deletes before the page unloads.
    if (_wbq_ds) {
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedActiveScanChannel, this,
                   &PCWBQTraces::slotChangedActiveScanChannel);
        disconnect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalChangedUseCWMode, this,
                   &PCWBQTraces::slotChangedUseCWMode);
    }
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    disconnect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this,
               &PCWBQTraces::generateDefaultSettings);
    disconnect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &PCWBQTraces::saveSettings);
    disconnect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &PCWBQTraces::restoreSettings);
    return APgController::unloadConnections();
}

bool PCWBQTraces::loadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::loadUIConnections..";
    if (_ui) {
        connect(_ui->b_wbq_trace_save_file, &QPushButton::released, this, &PCWBQTraces::slotTraceSaveFile);
        if (_save_dialog) {
            connect(_save_dialog, &QFileDialog::finished, this, &PCWBQTraces::slotProcessTraceSaveFile);
            connect(_save_dialog, &QFileDialog::filterSelected, this, &PCWBQTraces::slotTraceSaveFileFilterSelected);
        }
        connect(_ui->b_wbq_trace_load_file, &QPushButton::released, this, &PCWBQTraces::slotTraceLoadFile);
        if (_load_dialog)
            connect(_load_dialog, &QFileDialog::finished, this, &PCWBQTraces::slotProcessTraceLoadFile);
        connect(_ui->b_wbq_trace_save_memory, &QPushButton::released, this, &PCWBQTraces::slotUiSaveToMemory);
        connect(_ui->b_wbq_remove_traces, &QPushButton::released, this, &PCWBQTraces::slotUiClearTraces);
    }
    return APgController::loadUIConnections();
}

bool PCWBQTraces::unloadUIConnections()
{
    qDebug().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::unloadUIConnections..";
    if (_ui) {
        disconnect(_ui->b_wbq_trace_save_file, nullptr, this, nullptr);
        disconnect(_ui->b_wbq_trace_load_file, nullptr, this, nullptr);
        disconnect(_ui->b_wbq_trace_save_memory, nullptr, this, nullptr);
        disconnect(_ui->b_wbq_remove_traces, nullptr, this, nullptr);
    }
    if (_save_dialog)
        disconnect(_save_dialog, nullptr, this, nullptr);
    if (_load_dialog)
        disconnect(_load_dialog, nullptr, this, nullptr);
    return APgController::unloadUIConnections();
}

void PCWBQTraces::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::generateDefaultSettings..";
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

void PCWBQTraces::saveSettings()
{
    qInfo().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::saveSettings..";
    if (!Z_ASSERT_PTR(_save_dialog) || !Z_ASSERT_PTR(_load_dialog))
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

void PCWBQTraces::restoreSettings()
{
    qInfo().noquote() << tag() << ">> Controller::WBQ::PCWBQTraces::restoreSettings..";
    if (!Z_ASSERT_PTR(_save_dialog) || !Z_ASSERT_PTR(_load_dialog))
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
    _save_dialog->setDirectory(folder(KEY_SAVE_PATH));
    _load_dialog->setDirectory(folder(KEY_LOAD_PATH));
    for (Entry* entry : qAsConst(_all_entries)) {
        if (!_used_entries.contains(entry))
            entry->restoreSettings(settings);
    }
    settings.endGroup();
}

void PCWBQTraces::slotRetranslate()
{
    APgController::slotRetranslate();
    if (_save_dialog) {
        _save_dialog->setWindowTitle(qtTrId("ql_pgtrace_save_dialog_title"));
        applySaveFiltersForChannel(_wbq_ds ? _wbq_ds->getActiveScanChannel() : 0);
    }
    if (_load_dialog) {
        _load_dialog->setWindowTitle(qtTrId("ql_pgtrace_load_dialog_title"));
        const QString filters = qtTrId("ql_pgtrace_trace_wbq_file_filters");
        _load_dialog->setNameFilter(filters);
        const QStringList split = ZCore::UtilityModules::Generics::splitFileFilters(filters);
        if (!split.isEmpty())
            _load_dialog->selectNameFilter(split.first());
    }
    retranslateFileFilters();
}

void PCWBQTraces::slotLoadedTrace(int new_trace_data_index)
{
    if (!_entries_pool || !_traces_store || !_ui)
        return;
    Entry* entry = _entries_pool->acquire();
    if (!entry)
        return;
    _used_entries << entry;
    _ui->vl_wbq_loaded_traces->addWidget(entry);
    entry->setTraceData(_traces_store->getTrace(new_trace_data_index));
    entry->setTraceIndex(new_trace_data_index);
    entry->show();
    _ui->b_wbq_remove_traces->setEnabled(true);
}

void PCWBQTraces::slotRemovingTrace(int removing_trace_data_index)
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
    _ui->vl_wbq_loaded_traces->removeWidget(removed);
    _used_entries.removeOne(removed);
    _entries_pool->release(removed);
    // Every stored trace has an entry here, in the store's order.
    for (int i = 0; i < _used_entries.size(); ++i)
        _used_entries.at(i)->setTraceIndex(i);
    _ui->b_wbq_trace_load_file->setEnabled(true);
    _ui->b_wbq_trace_save_memory->setEnabled(true);
}

void PCWBQTraces::slotClearedTraces()
{
    if (!_ui)
        return;
    _ui->b_wbq_trace_load_file->setEnabled(true);
    _ui->b_wbq_trace_save_memory->setEnabled(true);
    for (Entry* entry : qAsConst(_used_entries))
        _ui->vl_wbq_loaded_traces->removeWidget(entry);
    _used_entries.clear();
    if (_entries_pool)
        _entries_pool->releaseAll();
}

void PCWBQTraces::slotTracesListBecameFull()
{
    if (!_ui)
        return;
    _ui->b_wbq_trace_load_file->setEnabled(false);
    _ui->b_wbq_trace_save_memory->setEnabled(false);
}

void PCWBQTraces::slotTracesListBecameEmpty()
{
    if (!_ui)
        return;
    _ui->b_wbq_remove_traces->setEnabled(false);
    _ui->b_wbq_trace_load_file->setEnabled(true);
    _ui->b_wbq_trace_save_memory->setEnabled(true);
}

void PCWBQTraces::slotChangedActiveScanChannel(EWBQScanChannels new_channel)
{
    applySaveFiltersForChannel(static_cast<quint16>(new_channel));
}

void PCWBQTraces::slotTraceSaveFile()
{
    if (!_save_dialog)
        return;
    _save_dialog->open();
    slotTraceSaveFileFilterSelected(_save_dialog->selectedNameFilter());
}

void PCWBQTraces::slotTraceSaveFileFilterSelected(const QString& new_filter)
{
    if (Z_ASSERT_PTR(_save_dialog))
        _save_dialog->setDefaultSuffix(_suffixes.value(new_filter, DEFAULT_SUFFIX));
}

void PCWBQTraces::slotProcessTraceSaveFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_save_dialog) {
        qDebug().noquote() << tag() << ">> save dialog wasn't accepted";
        return;
    }
    const QString path = _save_dialog->selectedFiles().value(0);
    if (_wbq_traces)
        _wbq_traces->saveTraceFile(path);
    const QFileInfo info(path);
    _save_dialog->setDirectory(info.absoluteDir().canonicalPath());
    _save_dialog->selectFile(info.fileName());
}

void PCWBQTraces::slotTraceLoadFile()
{
    if (_load_dialog)
        _load_dialog->open();
}

void PCWBQTraces::slotProcessTraceLoadFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_load_dialog) {
        qDebug().noquote() << tag() << ">> load dialog wasn't accepted";
        return;
    }
    const QString path = _load_dialog->selectedFiles().value(0);
    if (_wbq_traces)
        _wbq_traces->readTraceFile(path);
    const QFileInfo info(path);
    _load_dialog->setDirectory(info.absoluteDir().canonicalPath());
    _load_dialog->selectFile(info.fileName());
}

void PCWBQTraces::slotUiSaveToMemory()
{
    if (_wbq_traces && _wbq_ds)
        _wbq_traces->saveScanToMemory(static_cast<EWBQScanChannels>(_wbq_ds->getActiveScanChannel()));
}

void PCWBQTraces::slotUiClearTraces()
{
    if (_traces_store)
        _traces_store->slotClearTraces();
}

void PCWBQTraces::slotChangedUseCWMode(bool cw_mode_enabled)
{
    if (_menu_button)
        _menu_button->setEnabled(!cw_mode_enabled);
}

void PCWBQTraces::retranslateFileFilters()
{
    const QStringList filters = fileFilters();
    if (filters.size() < 4)
        return;
    _suffixes.insert(filters.at(1), QStringLiteral("s1p"));
    _suffixes.insert(filters.at(2), QStringLiteral("s21p"));
    _suffixes.insert(filters.at(3), QStringLiteral("s2p"));
}

void PCWBQTraces::applySaveFiltersForChannel(quint16 channel)
{
    if (channel >= 3 || !_save_dialog)
        return;
    const QStringList filters = fileFilters();
    if (filters.size() < 4)
        return;
    QStringList offered;
    if (channel == 0)
        offered << filters.at(1) << filters.at(2) << filters.at(3);
    else
        offered << filters.at(channel);
    _save_dialog->setNameFilter(offered.join(QStringLiteral(";;")));
    _save_dialog->selectNameFilter(offered.last());
}

} // namespace WBQ
} // namespace Controller
