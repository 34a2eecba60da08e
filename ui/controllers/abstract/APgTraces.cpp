/*
 * Runs a page that lists stored traces as pooled rows and moves them to and from files through two
 * dialogs. A button opens a dialog, its finished signal brings the chosen path back, and the path
 * goes to saveTraceFile or loadTraceFile; rows and button states change only when the loaded,
 * removing, cleared, full and empty slots are called. The dialogs exist from loadResources to
 * unloadResources, so loadResources must run before loadUIConnections, which skips a missing
 * dialog. The folders of both dialogs are kept in the settings between sessions.
 */
#include "APgTraces.h"

#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/common/modules/Generics.h"
#include "core/common/modules/Path.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "ui/components/ATracesListEntry.h"
#include "ui/forms/MainWindow.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

namespace Controller {
namespace Abstract {

using Ui::Components::ATracesListEntry;

namespace {

const QString KEY_SAVE_PATH = QStringLiteral("trace_save_path");
const QString KEY_LOAD_PATH = QStringLiteral("trace_load_path");
const QString DEFAULT_SUFFIX = QStringLiteral("s1p");

// Writing and reading both take the group name from here, so the keys are looked up where they
// were stored.
QString generalGroup()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::General);
}

} // namespace

// load_filter is a position in the list from fileFilters(). A negative value makes slotRetranslate
// leave the load dialog's filters alone.
APgTraces::APgTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id,
                     const QString& filters_tr_id, int load_filter)
    : APgController(main_window, target_page, page_header_tr_id)
    , _filters_tr_id(filters_tr_id)
    , _load_filter(load_filter)
{
}

// The dialogs and rows live from loadResources to unloadResources.
APgTraces::~APgTraces() = default;

QString APgTraces::stepName(const char* step) const
{
    // metaObject() is virtual, so the concrete page class appears in the log.
    return QStringLiteral(">> %1::%2..").arg(QLatin1String(metaObject()->className()), QLatin1String(step));
}

// The list is translated afresh on each call and so follows the current language. Callers pick
// filters by position, so each translation must keep the same order and count.
QStringList APgTraces::fileFilters() const
{
    return ZCore::UtilityModules::Generics::splitFileFilters(qtTrId(qPrintable(_filters_tr_id)));
}

QFileDialog* APgTraces::createDialog(QFileDialog::AcceptMode accept_mode, QFileDialog::FileMode file_mode)
{
    auto* dialog = new QFileDialog(_parent, QString(), QString(), QString());
    dialog->setAcceptMode(accept_mode);
    dialog->setFileMode(file_mode);
    dialog->setViewMode(QFileDialog::Detail);
    // Turning DontConfirmOverwrite off keeps the question before an existing file is replaced.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    // The suffix is added only to a name typed without one.
    dialog->setDefaultSuffix(DEFAULT_SUFFIX);
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

void APgTraces::loadResources()
{
    // Only the dialogs and the suffix map are made here, not the row pool; the slots that need the
    // pool check for it.
    fillFilterSuffixes();
    _save_dialog = createDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile);
    _load_dialog = createDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

void APgTraces::unloadResources()
{
    const PageWidgets widgets = pageWidgets();
    if (widgets.list) {
        for (ATracesListEntry* entry : qAsConst(_used_entries))
            widgets.list->removeWidget(entry);
    }
    // Both lists hold bare pointers to rows, so they are emptied before the pool is reset.
    _used_entries.clear();
    _all_entries.clear();
    _entries_pool.reset();
    delete _save_dialog;
    // The slots and settings methods test these pointers, so a call that arrives after unloading
    // finds null instead of a deleted dialog.
    _save_dialog = nullptr;
    delete _load_dialog;
    _load_dialog = nullptr;
    _suffixes.clear();
}

bool APgTraces::loadConnections()
{
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    // Each call adds new connections, so a second load without unloadConnections between them
    // would make every settings request run twice.
    connect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this, &APgTraces::generateDefaultSettings);
    connect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &APgTraces::saveSettings);
    connect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &APgTraces::restoreSettings);
    return APgController::loadConnections();
}

// The store's connections end with the store, which the traces service
// deletes before the page unloads.
bool APgTraces::unloadConnections()
{
    ZCore::MSettings* settings = ZCore::MSettings::instance();
    // Just these three connections are cut by name; others from the settings object to this page
    // would stay.
    disconnect(settings, &ZCore::MSettings::signalGenerateDefaultSettings, this,
               &APgTraces::generateDefaultSettings);
    disconnect(settings, &ZCore::MSettings::signalSaveCurrentSettings, this, &APgTraces::saveSettings);
    disconnect(settings, &ZCore::MSettings::signalRestoreCurrentSettings, this, &APgTraces::restoreSettings);
    return APgController::unloadConnections();
}

bool APgTraces::loadUIConnections()
{
    qDebug().noquote() << tag() << stepName("loadUIConnections");
    const PageWidgets widgets = pageWidgets();
    // A set save_file stands for the whole form; the other three buttons are then connected
    // without a check.
    if (widgets.save_file) {
        connect(widgets.save_file, &QPushButton::released, this, &APgTraces::slotTraceSaveFile);
        connect(widgets.load_file, &QPushButton::released, this, &APgTraces::slotTraceLoadFile);
        connect(widgets.save_memory, &QPushButton::released, this, &APgTraces::slotUiSaveToMemory);
        connect(widgets.remove, &QPushButton::released, this, &APgTraces::slotUiClearTraces);
    }
    if (_save_dialog) {
        connect(_save_dialog, &QFileDialog::finished, this, &APgTraces::slotProcessTraceSaveFile);
        connect(_save_dialog, &QFileDialog::filterSelected, this, &APgTraces::slotTraceSaveFileFilterSelected);
    }
    if (_load_dialog)
        connect(_load_dialog, &QFileDialog::finished, this, &APgTraces::slotProcessTraceLoadFile);
    return APgController::loadUIConnections();
}

bool APgTraces::unloadUIConnections()
{
    qDebug().noquote() << tag() << stepName("unloadUIConnections");
    const PageWidgets widgets = pageWidgets();
    for (QPushButton* button : {widgets.save_file, widgets.load_file, widgets.save_memory, widgets.remove}) {
        if (button)
            disconnect(button, nullptr, this, nullptr);
    }
    // The dialogs must still exist or be null here, so this belongs before unloadResources.
    for (QFileDialog* dialog : {_save_dialog, _load_dialog}) {
        if (dialog)
            disconnect(dialog, nullptr, this, nullptr);
    }
    return APgController::unloadUIConnections();
}

void APgTraces::generateDefaultSettings()
{
    qInfo().noquote() << tag() << stepName("generateDefaultSettings");
    // Both dialogs get the same default folder. Only the settings are written; the dialogs move
    // there when restoreSettings runs.
    const QString folder = tracesDir();
    if (!Z_ASSERT(!folder.isEmpty()))
        return;
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">>" << qtTrId("ql_err_cant_write_default_settings");
        return;
    }
    settings->beginGroup(generalGroup());
    settings->setValue(KEY_SAVE_PATH, folder);
    settings->setValue(KEY_LOAD_PATH, folder);
    settings->endGroup();
}

void APgTraces::saveSettings()
{
    qInfo().noquote() << tag() << stepName("saveSettings");
    if (!Z_ASSERT_PTR(_save_dialog) || !Z_ASSERT_PTR(_load_dialog))
        return;
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings) {
        qCritical().noquote() << tag() << ">>" << qtTrId("ql_err_cant_write_settings");
        return;
    }
    settings->beginGroup(generalGroup());
    // canonicalPath() resolves symbolic links and is empty for a folder that no longer exists.
    // restoreSettings tests each stored path before using it.
    settings->setValue(KEY_SAVE_PATH, _save_dialog->directory().canonicalPath());
    settings->setValue(KEY_LOAD_PATH, _load_dialog->directory().canonicalPath());
    settings->endGroup();
}

void APgTraces::restoreSettings()
{
    qInfo().noquote() << tag() << stepName("restoreSettings");
    if (!Z_ASSERT_PTR(_save_dialog) || !Z_ASSERT_PTR(_load_dialog))
        return;
    // The values are read from a local object filled by copyCurrentTo. If that fails, the dialogs
    // and rows stay as they are.
    ZCore::ZSettings settings;
    if (!ZCore::MSettings::instance()->copyCurrentTo(settings)) {
        qWarning().noquote() << tag() << ">> no settings loaded";
        return;
    }
    const QString fallback = tracesDir();
    settings.beginGroup(generalGroup());
    // Needs the general group to be open, as the keys are relative to it. If the folder stored
    // under trace_load_path has been deleted, for example, the warning names that key and the load
    // dialog gets the tracesDir() folder; the save folder is judged separately.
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
    setSaveFolder(folder(KEY_SAVE_PATH));
    _load_dialog->setDirectory(folder(KEY_LOAD_PATH));
    // Rows in use keep theirs: their traces came back before this page.
    for (ATracesListEntry* entry : qAsConst(_all_entries)) {
        if (!_used_entries.contains(entry))
            entry->restoreSettings(settings);
    }
    // The free rows above read from the same object inside the general group, so the group closes
    // only after them. restoredSettings() runs last, when folders and rows are in place.
    settings.endGroup();
    restoredSettings();
}

void APgTraces::setSaveFolder(const QString& path)
{
    if (_save_dialog)
        _save_dialog->setDirectory(path);
}

void APgTraces::slotRetranslate()
{
    APgController::slotRetranslate();
    if (_save_dialog) {
        _save_dialog->setWindowTitle(qtTrId("ql_pgtrace_save_dialog_title"));
        applySaveFilters();
    }
    if (_load_dialog) {
        _load_dialog->setWindowTitle(qtTrId("ql_pgtrace_load_dialog_title"));
        // A preferred position beyond the list is cut to the last filter: with 3 filters, 5
        // becomes 2. An empty list is kept out by the assert, as the position would then be -1.
        if (_load_filter >= 0) {
            const QStringList filters = fileFilters();
            _load_dialog->setNameFilter(filters.join(QStringLiteral(";;")));
            if (Z_ASSERT(!filters.isEmpty()))
                _load_dialog->selectNameFilter(filters.at(qMin(_load_filter, filters.size() - 1)));
        }
    }
    // The map is keyed by the translated filter text, so a change of language needs a new entry.
    fillFilterSuffixes();
}

void APgTraces::applySaveFilters()
{
    const QStringList filters = fileFilters();
    // Saving offers just the second filter of the list, so with fewer than two the dialog is left
    // unchanged.
    if (filters.size() < 2 || !_save_dialog)
        return;
    _save_dialog->setNameFilter(filters.at(1));
    _save_dialog->selectNameFilter(filters.at(1));
}

void APgTraces::fillFilterSuffixes()
{
    const QStringList filters = fileFilters();
    if (filters.size() < 2)
        return;
    // Entries for earlier languages stay until unloadResources clears the map; they do no harm,
    // since lookups use the filter text now shown.
    _suffixes.insert(filters.at(1), DEFAULT_SUFFIX);
}

void APgTraces::slotLoadedTrace(int new_trace_data_index)
{
    const PageWidgets widgets = pageWidgets();
    if (!_entries_pool || !widgets.list)
        return;
    // When the pool has no row to give, the trace goes unlisted and the buttons keep their state.
    ATracesListEntry* entry = _entries_pool->acquire();
    if (!entry)
        return;
    _used_entries << entry;
    widgets.list->addWidget(entry);
    // The row is bound and numbered before it is shown. The number matters later:
    // slotRemovingTrace finds the row by it.
    bindEntry(entry, new_trace_data_index);
    entry->setTraceIndex(new_trace_data_index);
    entry->show();
    widgets.remove->setEnabled(true);
}

void APgTraces::slotRemovingTrace(int removing_trace_data_index)
{
    const PageWidgets widgets = pageWidgets();
    if (!_entries_pool || !widgets.list)
        return;
    ATracesListEntry* removed = nullptr;
    for (ATracesListEntry* entry : qAsConst(_used_entries)) {
        // The check for 0 or more keeps a row without a trace, at -1, from matching a removal
        // index of -1. The row is only noted here and taken out after the loop, so the list
        // doesn't change while it is walked.
        if (entry->traceIndex() >= 0 && entry->traceIndex() == removing_trace_data_index) {
            removed = entry;
            break;
        }
    }
    if (!removed)
        return;
    widgets.list->removeWidget(removed);
    _used_entries.removeOne(removed);
    _entries_pool->release(removed);
    // Numbering follows the removal from _used_entries, because it goes by the positions left
    // there.
    renumberRows(removing_trace_data_index);
    // A trace is leaving, so the block set by slotTracesListBecameFull is lifted. The remove
    // button is left to slotTracesListBecameEmpty.
    widgets.load_file->setEnabled(true);
    widgets.save_memory->setEnabled(true);
}

// Every stored trace has a row here, in the store's order.
void APgTraces::renumberRows(int /*removed_index*/)
{
    // Position becomes index: if the rows 0, 1, 2, 3 lose 1, the remaining 0, 2, 3 become 0, 1, 2.
    // A row left with its old number would answer to the wrong trace at the next removal.
    for (int i = 0; i < _used_entries.size(); ++i)
        _used_entries.at(i)->setTraceIndex(i);
}

void APgTraces::slotClearedTraces()
{
    const PageWidgets widgets = pageWidgets();
    if (!widgets.list)
        return;
    widgets.load_file->setEnabled(true);
    widgets.save_memory->setEnabled(true);
    // Rows leave the layout while the list still names them; only then are the list and the pool
    // emptied.
    for (ATracesListEntry* entry : qAsConst(_used_entries))
        widgets.list->removeWidget(entry);
    _used_entries.clear();
    if (_entries_pool)
        _entries_pool->releaseAll();
}

void APgTraces::slotTracesListBecameFull()
{
    const PageWidgets widgets = pageWidgets();
    if (!widgets.load_file)
        return;
    // Loading and saving to memory would each add a trace, so both stop; saving to a file and
    // removing stay as they are.
    widgets.load_file->setEnabled(false);
    widgets.save_memory->setEnabled(false);
}

void APgTraces::slotTracesListBecameEmpty()
{
    const PageWidgets widgets = pageWidgets();
    if (!widgets.remove)
        return;
    widgets.remove->setEnabled(false);
    widgets.load_file->setEnabled(true);
    widgets.save_memory->setEnabled(true);
}

void APgTraces::slotTraceSaveFile()
{
    if (!_save_dialog)
        return;
    // open() returns at once, and the outcome arrives later in slotProcessTraceSaveFile. The
    // suffix is set by hand next, since filterSelected reports only a choice made by the user.
    _save_dialog->open();
    slotTraceSaveFileFilterSelected(_save_dialog->selectedNameFilter());
}

void APgTraces::slotTraceSaveFileFilterSelected(const QString& new_filter)
{
    if (Z_ASSERT_PTR(_save_dialog))
        _save_dialog->setDefaultSuffix(_suffixes.value(new_filter, DEFAULT_SUFFIX));
}

void APgTraces::slotProcessTraceSaveFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_save_dialog) {
        qDebug().noquote() << tag() << ">> save dialog wasn't accepted";
        return;
    }
    // value(0) gives an empty path instead of reading out of range when nothing is selected.
    const QString path = _save_dialog->selectedFiles().value(0);
    saveTraceFile(path);
    showChosenFile(_save_dialog, path);
}

// Saved, loaded or not, the dialog opens next where the user looked.
void APgTraces::showChosenFile(QFileDialog* dialog, const QString& path)
{
    const QFileInfo info(path);
    // The folder is set first because selectFile gets a bare name: for /data/a.s1p the dialog goes
    // to /data and then selects a.s1p.
    dialog->setDirectory(info.absoluteDir().canonicalPath());
    dialog->selectFile(info.fileName());
}

void APgTraces::slotTraceLoadFile()
{
    if (_load_dialog)
        _load_dialog->open();
}

void APgTraces::slotProcessTraceLoadFile(int dialog_result)
{
    if (dialog_result != QDialog::Accepted || !_load_dialog) {
        qDebug().noquote() << tag() << ">> load dialog wasn't accepted";
        return;
    }
    const QString path = _load_dialog->selectedFiles().value(0);
    // The path is handed on before the dialog is changed, and no result is checked, so the folder
    // is remembered after a failed load too.
    loadTraceFile(path);
    showChosenFile(_load_dialog, path);
}

void APgTraces::slotUiSaveToMemory()
{
    // No row or button changes here; a new row appears when slotLoadedTrace is called.
    saveToMemory();
}

void APgTraces::slotUiClearTraces()
{
    clearTraces();
}

void APgTraces::slotChangedUseCWMode(bool cw_mode_enabled)
{
    // Only the way into the page is closed; rows, dialogs and connections stay as they are.
    if (_menu_button)
        _menu_button->setEnabled(!cw_mode_enabled);
}

} // namespace Abstract
} // namespace Controller
