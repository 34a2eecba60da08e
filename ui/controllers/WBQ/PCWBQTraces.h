#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/services/WBQ/EWBQScanChannels.h"
#include "ui/controllers/abstract/APgController.h"

#include <QHash>

class QFileDialog;

namespace ZCore {
template <typename T>
class ObjectPool;
}
namespace ZData {
namespace WBQ {
class SWBQDataScan;
class SWBQTraces;
namespace TrM {
class WBQTracesStore;
}
} // namespace WBQ
} // namespace ZData
namespace Ui {
namespace Components {
namespace WBQ {
class WBQTracesListEntry;
}
} // namespace Components
} // namespace Ui

namespace Controller {
namespace WBQ {

// The traces page: saves the sweep to a trace file or keeps it in memory,
// loads trace files, removes all traces and lists the stored ones. The
// traces service holds the traces; the page remembers only the folders of
// its two file dialogs.
class PCWBQTraces : public Abstract::APgController, public ZCore::ISettingsRestorable {
    Q_OBJECT
public:
    PCWBQTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQTraces() override;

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
    QList<Ui::Components::WBQ::WBQTracesListEntry*> traceEntries() const { return _used_entries; }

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
    void slotChangedActiveScanChannel(ZData::WBQ::EWBQScanChannels new_channel);
    void slotTraceSaveFile();
    void slotProcessTraceSaveFile(int dialog_result);
    void slotTraceSaveFileFilterSelected(const QString& new_filter);
    void slotTraceLoadFile();
    void slotProcessTraceLoadFile(int dialog_result);
    void slotUiSaveToMemory();
    void slotUiClearTraces();
    void slotChangedUseCWMode(bool cw_mode_enabled);

private:
    void retranslateFileFilters();
    void applySaveFiltersForChannel(quint16 channel);
    QFileDialog* createDialog();

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_traces = nullptr;
    ZData::WBQ::TrM::WBQTracesStore* _traces_store = nullptr;
    ZCore::ObjectPool<Ui::Components::WBQ::WBQTracesListEntry>* _entries_pool = nullptr;
    QList<Ui::Components::WBQ::WBQTracesListEntry*> _used_entries;
    QList<Ui::Components::WBQ::WBQTracesListEntry*> _all_entries;
    QHash<QString, QString> _suffixes;
    QFileDialog* _save_dialog = nullptr;
    QFileDialog* _load_dialog = nullptr;
};

} // namespace WBQ
} // namespace Controller
