#pragma once

#include "core/common/ObjectPool.h"
#include "ui/controllers/abstract/APgController.h"

#include <QList>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;

namespace Ui {
namespace Components {
class ClampedLineEdit;
class ZDoubleValidator;
} // namespace Components
} // namespace Ui

namespace Controller {
namespace Abstract {

// What every family's markers page does: adds a mark at a typed value to
// the selected chart view, picks the series for new marks (the live scan or
// a stored trace), shows or removes all marks and lists one pooled toolbox
// per mark of the view's store. The store keeps the marks; the page follows
// it. A family names its form objects, its toolboxes, and how its view and
// store are asked.
class APgMarkers : public APgController {
    Q_OBJECT
public:
    // As many toolboxes as a marks store holds marks.
    static constexpr int MARK_TOOLBOXES = 10;

    ~APgMarkers() override;

    void initPage() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    // The validator; a family builds its toolboxes with createToolboxes.
    void loadResources() override;
    void unloadResources() override;
    void refreshPage() override;

public slots:
    void slotRetranslate() override;
    // A stored trace joins the series combo.
    virtual void slotLoadedTrace(int new_trace_data_index) = 0;
    void slotClearedTraces();
    void slotRemovingChartTrace(int removing_trace_data_index);
    // Follows the main window's selected chart view and its marks store.
    virtual void slotSelectedNewChartView() = 0;
    void slotChangedChartType();
    void slotChartConfigChangesApplied();
    void slotRangeUpdated();
    void slotUICreateMark();
    void slotClearedMarks();
    void slotCreatedMark(int new_mark_index);
    void slotRemovingMark(int removing_mark_index);
    void slotChangedShowMarks(int new_state);
    void slotClearMarks();
    void slotChangedUseCWMode(bool cw_mode_enabled);
    virtual void slotUiChangedAddMarkSeries(int new_index) = 0;

protected:
    // The page's own objects of the main window form.
    struct PageWidgets {
        Ui::Components::ClampedLineEdit* add_value = nullptr;
        QPushButton* add = nullptr;
        QComboBox* series = nullptr;
        QCheckBox* show_marks = nullptr;
        QPushButton* remove_marks = nullptr;
        QGridLayout* list = nullptr;
        QLabel* add_title = nullptr;
        QLabel* add_units = nullptr;
    };

    APgMarkers(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id);

    // Empty widgets while the page has no form.
    virtual PageWidgets pageWidgets() const = 0;
    // The selected view's marks store; the operations below need one.
    virtual bool hasMarksStore() const = 0;
    virtual int marksCount() const = 0;
    virtual bool marksVisible() const = 0;
    virtual void setMarksVisible(bool visible) = 0;
    virtual void createMark(double value) = 0;
    virtual void clearMarks() = 0;
    // Binds the toolbox to the view and its mark at the index.
    virtual void bindToolbox(QWidget* toolbox, int mark_index) = 0;
    // The index of the toolbox's mark; -1 when it has none.
    virtual int toolboxMarkIndex(QWidget* toolbox) const = 0;
    // The view's series for new marks; -1 without a view.
    virtual int markSeriesIndex() const = 0;
    // The values a new mark may take; false without a view.
    virtual bool addMarkRange(double& start, double& stop) const = 0;
    // Title and units of the typed value.
    virtual void updateAddMarkLabels() = 0;

    // "Controller::<family>::<page>::<step>..", as the log names each step.
    QString stepName(const char* step) const;
    // leaving: marks still in the store that are on their way out.
    void updateMarkControls(int leaving = 0);
    void selectMarkSeriesItem();
    // Range of the validator and the value shown: the view's x range.
    void updateAddMarkValue();
    void addTraceSeriesItem(const QString& name);
    // Keeps "main" only: the entries of stored traces go.
    void removeTraceSeriesItems();
    // One toolbox per mark of the store, in the store's order.
    void showStoreToolboxes();
    void releaseAllMarkToolboxes();

    template <class Toolbox>
    void createToolboxes();
    template <class Toolbox>
    QList<Toolbox*> toolboxesAs() const;

    Ui::Components::ZDoubleValidator* _add_mark_validator = nullptr;
    QList<QWidget*> _used_toolboxes;

private:
    void addMarkToolbox(int mark_index);

    // The family's pool of toolboxes, seen as widgets.
    class ToolboxPool {
    public:
        virtual ~ToolboxPool() = default;
        virtual QWidget* acquire() = 0;
        virtual void release(QWidget* toolbox) = 0;
        virtual void releaseAll() = 0;
    };
    template <class Toolbox>
    class TToolboxPool : public ToolboxPool {
    public:
        QWidget* acquire() override { return _pool.acquire(); }
        void release(QWidget* toolbox) override { _pool.release(static_cast<Toolbox*>(toolbox)); }
        void releaseAll() override { _pool.releaseAll(); }

    private:
        ZCore::ObjectPool<Toolbox> _pool{MARK_TOOLBOXES};
    };

    std::unique_ptr<ToolboxPool> _toolbox_pool;
};

template <class Toolbox>
void APgMarkers::createToolboxes()
{
    _toolbox_pool = std::make_unique<TToolboxPool<Toolbox>>();
    _used_toolboxes.clear();
}

template <class Toolbox>
QList<Toolbox*> APgMarkers::toolboxesAs() const
{
    QList<Toolbox*> toolboxes;
    toolboxes.reserve(_used_toolboxes.size());
    for (QWidget* toolbox : _used_toolboxes)
        toolboxes << static_cast<Toolbox*>(toolbox);
    return toolboxes;
}

} // namespace Abstract
} // namespace Controller
