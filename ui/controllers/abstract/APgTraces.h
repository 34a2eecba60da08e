#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/common/ObjectPool.h"
#include "ui/components/ATracesListEntry.h"
#include "ui/controllers/abstract/APgController.h"

#include <QFileDialog>
#include <QHash>
#include <QList>
#include <memory>

class QVBoxLayout;

namespace Controller {
namespace Abstract {

// What every family's traces page does: saves the sweep to a trace file or
// keeps it in memory, loads trace files, removes all traces and lists the
// stored ones in pooled rows that follow the family's traces store. The
// traces service holds the traces; the page remembers only the folders of
// its two file dialogs (General/trace_save_path and trace_load_path). A
// family names its form objects, its rows, its filter text and how its
// service saves, loads and keeps a sweep.
class APgTraces : public APgController, public ZCore::ISettingsRestorable {
    Q_OBJECT
public:
    // As many rows as a traces store holds traces.
    static constexpr int TRACE_ROWS = 6;

    ~APgTraces() override;

    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    // The dialogs; a family builds its rows with createEntries afterwards.
    void loadResources() override;
    void unloadResources() override;

    QFileDialog* saveDialog() const { return _save_dialog; }
    QFileDialog* loadDialog() const { return _load_dialog; }

public slots:
    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    void slotRetranslate() override;
    void slotLoadedTrace(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotClearedTraces();
    void slotTracesListBecameFull();
    void slotTracesListBecameEmpty();
    void slotTraceSaveFile();
    void slotProcessTraceSaveFile(int dialog_result);
    void slotTraceSaveFileFilterSelected(const QString& new_filter);
    void slotTraceLoadFile();
    void slotProcessTraceLoadFile(int dialog_result);
    void slotUiSaveToMemory();
    void slotUiClearTraces();
    void slotChangedUseCWMode(bool cw_mode_enabled);

protected:
    // The page's own objects of the main window form.
    struct PageWidgets {
        QPushButton* save_file = nullptr;
        QPushButton* load_file = nullptr;
        QPushButton* save_memory = nullptr;
        QPushButton* remove = nullptr;
        QVBoxLayout* list = nullptr;
    };

    // filters_tr_id: the family's file filter text, all files first.
    // load_filter: the filter the load dialog selects among all of them;
    // below 0 the load dialog keeps its filters as they are.
    APgTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id,
              const QString& filters_tr_id, int load_filter);

    // Empty widgets while the page has no form.
    virtual PageWidgets pageWidgets() const = 0;
    // The store's folder: the dialogs' default and fall-back.
    virtual QString tracesDir() const = 0;
    // Binds the row to the store's trace at the index.
    virtual void bindEntry(Ui::Components::ATracesListEntry* entry, int trace_index) = 0;
    virtual void saveTraceFile(const QString& path) = 0;
    virtual void loadTraceFile(const QString& path) = 0;
    virtual void saveToMemory() = 0;
    virtual void clearTraces() = 0;
    // One-port families: the first format (the second filter) alone.
    virtual void applySaveFilters();
    virtual void fillFilterSuffixes();
    // Gives the rows left after a removal their places in the store.
    virtual void renumberRows(int removed_index);
    virtual void setSaveFolder(const QString& path);
    // After the profile's folders were applied.
    virtual void restoredSettings() {}

    QStringList fileFilters() const;
    QFileDialog* createDialog(QFileDialog::AcceptMode accept_mode, QFileDialog::FileMode file_mode);
    static void showChosenFile(QFileDialog* dialog, const QString& path);
    // "Controller::<family>::<page>::<step>..", as the log names each step.
    QString stepName(const char* step) const;

    template <class Store>
    void connectTracesStore(Store* store);
    // Builds the rows, all free.
    template <class Entry>
    void createEntries();
    template <class Entry>
    QList<Entry*> entriesAs() const;

    QList<Ui::Components::ATracesListEntry*> _used_entries;
    QList<Ui::Components::ATracesListEntry*> _all_entries;
    QHash<QString, QString> _suffixes;
    QFileDialog* _save_dialog = nullptr;
    QFileDialog* _load_dialog = nullptr;

private:
    // The family's pool of rows, seen as rows of any family.
    class EntryPool {
    public:
        virtual ~EntryPool() = default;
        virtual Ui::Components::ATracesListEntry* acquire() = 0;
        virtual void release(Ui::Components::ATracesListEntry* entry) = 0;
        virtual void releaseAll() = 0;
    };
    template <class Entry>
    class TEntryPool : public EntryPool {
    public:
        Ui::Components::ATracesListEntry* acquire() override { return _pool.acquire(); }
        void release(Ui::Components::ATracesListEntry* entry) override { _pool.release(static_cast<Entry*>(entry)); }
        void releaseAll() override { _pool.releaseAll(); }

    private:
        ZCore::ObjectPool<Entry> _pool{TRACE_ROWS};
    };

    QString _filters_tr_id;
    int _load_filter = -1;
    std::unique_ptr<EntryPool> _entries_pool;
};

template <class Store>
void APgTraces::connectTracesStore(Store* store)
{
    if (!store)
        return;
    connect(store, &Store::signalLoadedTrace, this, &APgTraces::slotLoadedTrace);
    connect(store, &Store::signalRemovingTrace, this, &APgTraces::slotRemovingTrace);
    connect(store, &Store::signalClearedTraces, this, &APgTraces::slotClearedTraces);
    connect(store, &Store::signalBecameFull, this, &APgTraces::slotTracesListBecameFull);
    connect(store, &Store::signalBecameEmpty, this, &APgTraces::slotTracesListBecameEmpty);
}

template <class Entry>
void APgTraces::createEntries()
{
    auto pool = std::make_unique<TEntryPool<Entry>>();
    _all_entries.clear();
    for (int i = 0; i < TRACE_ROWS; ++i) {
        Ui::Components::ATracesListEntry* entry = pool->acquire();
        entry->create();
        _all_entries << entry;
    }
    pool->releaseAll();
    _entries_pool = std::move(pool);
    _used_entries.clear();
}

template <class Entry>
QList<Entry*> APgTraces::entriesAs() const
{
    QList<Entry*> entries;
    entries.reserve(_used_entries.size());
    for (Ui::Components::ATracesListEntry* entry : _used_entries)
        entries << static_cast<Entry*>(entry);
    return entries;
}

} // namespace Abstract
} // namespace Controller
