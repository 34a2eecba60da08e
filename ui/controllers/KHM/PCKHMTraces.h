#pragma once

#include "core/common/ISettingsRestorable.h"
#include "ui/controllers/abstract/APgController.h"

#include <QHash>
#include <QPointer>

#include <QFileDialog>

namespace ZCore {
template <typename T>
class ObjectPool;
}
namespace ZChart {
namespace KHM {
class ZKHMChartView;
}
} // namespace ZChart
namespace ZData {
namespace KHM {
class SKHMDataScan;
class SKHMTraces;
namespace TrM {
class KHMTracesStore;
}
} // namespace KHM
} // namespace ZData
namespace Ui {
namespace Components {
namespace KHM {
class KHMTracesListEntry;
}
} // namespace Components
} // namespace Ui

namespace Controller {
namespace KHM {

// The KHM traces page: saves the selected view's sweep to a trace file or
// keeps it in memory, loads trace files, removes all traces and lists the
// stored ones; switches the trace holder (with its "Holder" entry on the
// markers page), saves or restarts it and picks its colour. The traces
// service holds the traces and the holder settings; the page remembers only
// the folders of its file dialogs.
class PCKHMTraces : public Abstract::APgController, public ZCore::ISettingsRestorable {
    Q_OBJECT
public:
    PCKHMTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCKHMTraces() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    void loadResources() override;
    void unloadResources() override;

    QFileDialog* saveDialog() const { return _save_dialog; }
    QFileDialog* loadDialog() const { return _load_dialog; }
    QFileDialog* holderSaveDialog() const { return _save_dialog_trace_holder; }
    QList<Ui::Components::KHM::KHMTracesListEntry*> traceEntries() const { return _used_entries; }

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
    void slotSelectedNewChartView();
    void slotChangedUseCWMode(bool cw_mode_enabled);
    void slotUIHolderModeChanged(int new_index);
    void slotUiTraceHolderRefresh();
    void slotUiSaveTraceHolderToFile();
    void slotProcessTraceHolderSaveFile(int dialog_result);
    void slotTraceHolderSaveFileFilterSelected(const QString& new_filter);
    void slotRemovedTraceHolder(int removed_index);

private:
    QFileDialog* createDialog(QFileDialog::AcceptMode accept_mode, QFileDialog::FileMode file_mode);
    void applySaveFilters();
    void fillFilterSuffixes();
    void pickTraceHolderColor();
    void showHolderControls(bool min_or_max);
    // Rows after a store entry that left move up one place.
    void shiftRowsAfter(int removed_index);
    quint8 selectedRange() const;

    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMTraces* _khm_traces = nullptr;
    ZData::KHM::TrM::KHMTracesStore* _traces_store = nullptr;
    QPointer<ZChart::KHM::ZKHMChartView> _chart_view;
    ZCore::ObjectPool<Ui::Components::KHM::KHMTracesListEntry>* _entries_pool = nullptr;
    QList<Ui::Components::KHM::KHMTracesListEntry*> _used_entries;
    QList<Ui::Components::KHM::KHMTracesListEntry*> _all_entries;
    QHash<QString, QString> _suffixes;
    QFileDialog* _save_dialog = nullptr;
    QFileDialog* _load_dialog = nullptr;
    QFileDialog* _save_dialog_trace_holder = nullptr;
};

} // namespace KHM
} // namespace Controller
