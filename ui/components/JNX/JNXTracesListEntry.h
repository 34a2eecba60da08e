#pragma once

#include "ui/components/ATracesListEntry.h"

namespace ZData {
namespace JNX {
class SJNXTraces;
namespace TrM {
class JNXTraceData;
class JNXTracesStore;
} // namespace TrM
} // namespace JNX
} // namespace ZData

namespace Ui {
namespace Components {
namespace JNX {

// One row of the JNX traces page's list: remove button, trace name and, for
// a trace held only in memory, a save button that writes its S11 text file.
class JNXTracesListEntry : public ATracesListEntry {
    Q_OBJECT
public:
    explicit JNXTracesListEntry(int pool_index);
    ~JNXTracesListEntry() override;

    void initDependencies() override;
    void resetForReuse() override;

public slots:
    void slotUiActionButtonPressed() override;
    void slotSavedMemoryFile() override;

public:
    // Binds the row to the trace (null only drops the old binding).
    virtual void setTraceData(ZData::JNX::TrM::JNXTraceData* trace_data);
    ZData::JNX::TrM::JNXTraceData* traceData() const { return _trace_data; }
    QFileDialog* saveDialog() const { return _save_dialog; }

protected:
    JNXTracesListEntry(int pool_index, const QString& tag);

    QString defaultSuffix() const override;
    void saveTraceTo(const QString& path) override;
    // A one-port trace has one format.
    void applySaveFilters() override;

    ZData::JNX::SJNXTraces* _traces_service = nullptr;
    ZData::JNX::TrM::JNXTracesStore* _traces_store = nullptr;
    ZData::JNX::TrM::JNXTraceData* _trace_data = nullptr;
};

} // namespace JNX
} // namespace Components
} // namespace Ui
