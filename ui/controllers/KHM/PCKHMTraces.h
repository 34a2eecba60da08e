#pragma once

#include "ui/controllers/abstract/APgTraces.h"

#include <QPointer>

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
class PCKHMTraces : public Abstract::APgTraces {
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

    QFileDialog* holderSaveDialog() const { return _save_dialog_trace_holder; }
    QList<Ui::Components::KHM::KHMTracesListEntry*> traceEntries() const;

public slots:
    void slotSelectedNewChartView();
    void slotUIHolderModeChanged(int new_index);
    void slotUiTraceHolderRefresh();
    void slotUiSaveTraceHolderToFile();
    void slotProcessTraceHolderSaveFile(int dialog_result);
    void slotTraceHolderSaveFileFilterSelected(const QString& new_filter);
    void slotRemovedTraceHolder(int removed_index);

protected:
    PageWidgets pageWidgets() const override;
    QString tracesDir() const override;
    void bindEntry(Ui::Components::ATracesListEntry* entry, int trace_index) override;
    void saveTraceFile(const QString& path) override;
    void loadTraceFile(const QString& path) override;
    void saveToMemory() override;
    // Also switches the holder off.
    void clearTraces() override;
    // The holder's place in the store counts too.
    void renumberRows(int removed_index) override;
    // The holder's dialog opens where the traces' save dialog does.
    void setSaveFolder(const QString& path) override;
    void restoredSettings() override;

private:
    void pickTraceHolderColor();
    void showHolderControls(bool min_or_max);
    quint8 selectedRange() const;

    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMTraces* _khm_traces = nullptr;
    ZData::KHM::TrM::KHMTracesStore* _traces_store = nullptr;
    QPointer<ZChart::KHM::ZKHMChartView> _chart_view;
    QFileDialog* _save_dialog_trace_holder = nullptr;
};

} // namespace KHM
} // namespace Controller
