#pragma once

#include "core/services/WBQ/EWBQScanChannels.h"
#include "ui/controllers/abstract/APgTraces.h"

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
// save dialog offers the formats the active scan channels fill.
class PCWBQTraces : public Abstract::APgTraces {
    Q_OBJECT
public:
    PCWBQTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCWBQTraces() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    QList<Ui::Components::WBQ::WBQTracesListEntry*> traceEntries() const;

public slots:
    void slotChangedActiveScanChannel(ZData::WBQ::EWBQScanChannels new_channel);

protected:
    PageWidgets pageWidgets() const override;
    QString tracesDir() const override;
    void bindEntry(Ui::Components::ATracesListEntry* entry, int trace_index) override;
    void saveTraceFile(const QString& path) override;
    void loadTraceFile(const QString& path) override;
    void saveToMemory() override;
    void clearTraces() override;
    void applySaveFilters() override;
    void fillFilterSuffixes() override;

private:
    void applySaveFiltersForChannel(quint16 channel);

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_traces = nullptr;
    ZData::WBQ::TrM::WBQTracesStore* _traces_store = nullptr;
};

} // namespace WBQ
} // namespace Controller
