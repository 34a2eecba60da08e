#pragma once

#include "ui/components/ATracesListEntry.h"

namespace ZData {
namespace KHM {
class SKHMTraces;
namespace TrM {
class KHMTraceData;
class KHMTracesStore;
}
}
}

namespace Ui {
namespace Components {
namespace KHM {

// One row of the KHM traces page's list: remove button, trace name and, for
// a trace held only in memory, a save button that writes the S11 text file
// of a spectrum trace.
class KHMTracesListEntry : public ATracesListEntry {
    Q_OBJECT
public:
    explicit KHMTracesListEntry(int pool_index);
    ~KHMTracesListEntry() override;

    void initDependencies() override;
    void resetForReuse() override;

public slots:
    void slotUiActionButtonPressed() override;
    void slotSavedMemoryFile() override;

public:
    // Binds the row to the trace (null only drops the old binding).
    virtual void setTraceData(ZData::KHM::TrM::KHMTraceData* trace_data);
    ZData::KHM::TrM::KHMTraceData* traceData() const { return _trace_data; }
    QFileDialog* saveDialog() const { return _save_dialog; }

protected:
    KHMTracesListEntry(int pool_index, const QString& tag);

    QString defaultSuffix() const override;
    void saveTraceTo(const QString& path) override;
    // A spectrum trace has one format: the second filter alone.
    void applySaveFilters() override;

    ZData::KHM::SKHMTraces* _traces_service = nullptr;
    ZData::KHM::TrM::KHMTracesStore* _traces_store = nullptr;
    ZData::KHM::TrM::KHMTraceData* _trace_data = nullptr;
};

} // namespace KHM
} // namespace Components
} // namespace Ui
