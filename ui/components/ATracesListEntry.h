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

namespace Ui {
namespace Components {

// What every family's row of a traces list is: an action button (remove, or
// show and hide on the charts pages), the trace's name and, for a trace held
// only in memory, a save button with its own save dialog. Rows are pooled:
// built once in two phases (constructor, then create()), bound to a trace
// while it is listed, reset when given back. The families bind their own
// trace types and save through their own services.
class ATracesListEntry : public QWidget,
                         public ZCore::ITaggable,
                         public ZCore::IObjectPoolItem,
                         public ZCore::IFactoryMethod,
                         public ZCore::IComponentSettings {
    Q_OBJECT
public:
    // Cheap: no widget is created until create().
    ATracesListEntry(int pool_index, const QString& tag);
    ~ATracesListEntry() override;

    QString tag() const override { return _tag; }
    void create() override { build(); }
    void resetForReuse() override;
    // The save dialog opens in the folder stored under trace_save_path.
    void restoreSettings(ZCore::ZSettings& settings) override;

    int poolIndex() const { return _pool_index; }

    virtual void build();
    virtual void initDependencies() {}
    virtual void initWidgets();
    virtual void initConnections();

public slots:
    virtual void slotUiActionButtonPressed() = 0;
    virtual void slotSavedMemoryFile() = 0;
    virtual void slotRetranslate();

public:
    virtual void setTraceIndex(int trace_index) { _trace_index = trace_index; }
    virtual int traceIndex() const { return _trace_index; }

public slots:
    void slotUiSaveFilePressed();
    void slotProcessSaveFile(int dialog_result);

protected:
    virtual QString defaultSuffix() const = 0;
    // Saves the bound trace to the file the dialog gave.
    virtual void saveTraceTo(const QString& path) = 0;
    virtual void applySaveFilters() = 0;
    // Name label and save button for the bound trace. Names come from file
    // names, which may hold markup characters: the label shows plain text.
    void showTrace(const QString& name, bool loaded_from_file);
    // Families with one trace format: the second filter of the text (the
    // first lists all files) alone, selected.
    void offerOneFormat(const char* filters_tr_id);

    int _pool_index = -1;
    QString _tag;
    QHBoxLayout* _row_layout = nullptr;
    QPushButton* _action_button = nullptr;
    QPushButton* _save_button = nullptr;
    QLabel* _name_label = nullptr;
    int _trace_index = -1;
    QFileDialog* _save_dialog = nullptr;
};

} // namespace Components
} // namespace Ui
