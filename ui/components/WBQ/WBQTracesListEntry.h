#pragma once

#include "ui/components/ATracesListEntry.h"

namespace ZData {
namespace WBQ {
class SWBQTraces;
namespace TrM {
class WBQTraceData;
class WBQTracesStore;
}
}
}

namespace Ui {
namespace Components {
namespace WBQ {

// One row of the WBQ traces page's list: remove button, trace name and, for
// a trace held only in memory, a save button offering the formats of the
// channels the trace holds.
class WBQTracesListEntry : public ATracesListEntry {
    Q_OBJECT
public:
    explicit WBQTracesListEntry(int pool_index);
    ~WBQTracesListEntry() override;

    void initDependencies() override;
    void resetForReuse() override;

public slots:
    void slotUiActionButtonPressed() override;
    void slotSavedMemoryFile() override;

public:
    // Binds the row to the trace (null only drops the old binding).
    virtual void setTraceData(ZData::WBQ::TrM::WBQTraceData* trace_data);
    ZData::WBQ::TrM::WBQTraceData* traceData() const { return _trace_data; }

protected:
    WBQTracesListEntry(int pool_index, const QString& tag);

    QString defaultSuffix() const override;
    void saveTraceTo(const QString& path) override;
    // Offers the filters of the channels the trace holds.
    void applySaveFilters() override;

    ZData::WBQ::SWBQTraces* _traces_service = nullptr;
    ZData::WBQ::TrM::WBQTracesStore* _traces_store = nullptr;
    ZData::WBQ::TrM::WBQTraceData* _trace_data = nullptr;
};

} // namespace WBQ
} // namespace Components
} // namespace Ui
