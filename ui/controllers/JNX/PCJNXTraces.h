#pragma once

#include "ui/controllers/abstract/APgTraces.h"

namespace ZData {
namespace JNX {
class SJNXDataScan;
class SJNXTraces;
namespace TrM {
class JNXTracesStore;
}
} // namespace JNX
} // namespace ZData
namespace Ui {
namespace Components {
namespace JNX {
class JNXTracesListEntry;
}
} // namespace Components
} // namespace Ui

namespace Controller {
namespace JNX {

// The JNX traces page: saves the sweep to a one-port trace file or keeps it
// in memory, loads trace files, removes all traces and lists the stored
// ones. The traces service holds the traces; the page remembers only the
// folders of its two file dialogs.
class PCJNXTraces : public Abstract::APgTraces {
    Q_OBJECT
public:
    PCJNXTraces(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);
    ~PCJNXTraces() override;

    void initDependencies() override;
    void initPage() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;

    QList<Ui::Components::JNX::JNXTracesListEntry*> traceEntries() const;

protected:
    PageWidgets pageWidgets() const override;
    QString tracesDir() const override;
    void bindEntry(Ui::Components::ATracesListEntry* entry, int trace_index) override;
    void saveTraceFile(const QString& path) override;
    void loadTraceFile(const QString& path) override;
    void saveToMemory() override;
    void clearTraces() override;

private:
    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
    ZData::JNX::SJNXTraces* _jnx_traces = nullptr;
    ZData::JNX::TrM::JNXTracesStore* _traces_store = nullptr;
};

} // namespace JNX
} // namespace Controller
