#pragma once

#include "core/common/IComponentSettings.h"
#include "core/common/IFactoryMethod.h"
#include "core/common/IObjectPoolItem.h"
#include "core/common/ITaggable.h"

#include <QString>
#include <QWidget>

class QFileDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;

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

// One row of the traces page's list: remove button, trace name and, for a
// trace held only in memory, a save button with its own save dialog.
// Rows are pooled: built once in two phases (constructor, then create()),
// bound to a trace while it is listed, reset when given back.
class WBQTracesListEntry : public QWidget,
                           public ZCore::ITaggable,
                           public ZCore::IObjectPoolItem,
                           public ZCore::IFactoryMethod,
                           public ZCore::IComponentSettings {
    Q_OBJECT
public:
    // Cheap: no widget is created until create().
    explicit WBQTracesListEntry(int pool_index);
    ~WBQTracesListEntry() override;

    QString tag() const override { return _tag; }
    void create() override { build(); }
    void resetForReuse() override;
    // The save dialog opens in the folder stored under trace_save_path.
    void restoreSettings(ZCore::ZSettings& settings) override;

    int poolIndex() const { return _pool_index; }

    virtual void build();
    virtual void initDependencies();
    virtual void initWidgets();
    virtual void initConnections();

public slots:
    virtual void slotUiActionButtonPressed();
    virtual void slotSavedMemoryFile();
    virtual void slotRetranslate();

public:
    // Binds the row to the trace (null only drops the old binding).
    virtual void setTraceData(ZData::WBQ::TrM::WBQTraceData* trace_data);
    virtual void setTraceIndex(int trace_index) { _trace_index = trace_index; }
    virtual int traceIndex() const { return _trace_index; }

    ZData::WBQ::TrM::WBQTraceData* traceData() const { return _trace_data; }

public slots:
    void slotUiSaveFilePressed();
    void slotProcessSaveFile(int dialog_result);

protected:
    // Offers the filters of the channels the trace holds.
    void applySaveFilters();

    int _pool_index = -1;
    QString _tag;
    ZData::WBQ::SWBQTraces* _traces_service = nullptr;
    ZData::WBQ::TrM::WBQTracesStore* _traces_store = nullptr;
    QHBoxLayout* _row_layout = nullptr;
    QPushButton* _action_button = nullptr;
    QPushButton* _save_button = nullptr;
    QLabel* _name_label = nullptr;
    int _trace_index = -1;
    ZData::WBQ::TrM::WBQTraceData* _trace_data = nullptr;
    QFileDialog* _save_dialog = nullptr;
};

} // namespace WBQ
} // namespace Components
} // namespace Ui
