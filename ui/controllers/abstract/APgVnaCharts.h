#pragma once

#include "core/common/EDeviceClasses.h"
#include "ui/components/ATracesListEntry.h"
#include "ui/controllers/PooledTraceRows.h"
#include "ui/controllers/abstract/APgController.h"

#include <QHash>
#include <QList>
#include <QVector>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;

namespace ZChart {
namespace Abstract {
class AChartView;
}
} // namespace ZChart
namespace ZData {
namespace Abstract {
class ARangeSliced;
}
} // namespace ZData
namespace Ui {
namespace Abstract {
class AChartsSettingsPage;
}
} // namespace Ui

namespace Controller {
namespace Abstract {

// The charts page of a network-analyzer family: the arrangement of the chart
// grid, the chart type of the selected view (DTF only while the sweep has a
// span), its alternative tick counts, the settings page of its chart type,
// and its stored traces, one pooled row each that shows and hides the
// trace's series on that view. The page keeps no values: what it shows is
// read back from the view, and every change goes to the view at once. A
// family names its widgets, builds its settings pages and rows, reaches its
// view through the hooks below, and connects its data scan's CW-mode signal.
class APgVnaCharts : public APgController {
    Q_OBJECT
public:
    // As many rows as a traces store holds traces.
    static constexpr int TRACE_ROWS = 6;

    ~APgVnaCharts() override;

    bool loadConnections() override;
    bool unloadConnections() override;
    bool loadUIConnections() override;
    bool unloadUIConnections() override;
    // The settings pages, placed in their grid, then the rows.
    void loadResources() override;
    void unloadResources() override;

    // The settings page of a chart type; null while unloaded.
    Ui::Abstract::AChartsSettingsPage* settingsPage(uint chart_type) const { return _chart_pages.value(chart_type); }
    ZChart::Abstract::AChartView* selectedChartView() const { return _selected_chartview; }

public slots:
    void slotRetranslate() override;
    void slotUICInitialized() override;
    void slotUIChartArrangeChanged(int target_idx);
    void slotChangedArrangementConfig(uint new_config_idx);
    void slotUIChartTypeChanged(int);
    void slotChangedChartType();
    void slotUIXAxisUseAltTicksChanged(int new_state);
    void slotUIYAxisUseAltTicksChanged(int new_state);
    void slotSelectedNewChartView();
    void slotLoadedTrace(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotClearingTraces();
    void slotUiShowTraces();
    void slotUiHideTraces();
    void slotRangeUpdated();
    void slotChangedUseCWMode(bool cw_mode_enabled);

protected:
    // The page's own objects of the main window form.
    struct PageWidgets {
        QComboBox* arrangement = nullptr;
        QComboBox* chart_type = nullptr;
        QCheckBox* x_alt_ticks = nullptr;
        QCheckBox* y_alt_ticks = nullptr;
        QGridLayout* settings_pages = nullptr;
        QPushButton* show_traces = nullptr;
        QPushButton* hide_traces = nullptr;
        QGridLayout* traces_list = nullptr;
    };

    // device_class: whose arrangements the arrangement combo lists.
    // dtf_chart_type: the type that needs a span.
    APgVnaCharts(QWidget* main_window, QWidget* target_page, const QString& page_header_tr_id,
                 ZData::EDeviceClasses device_class, uint dtf_chart_type);

    // Empty widgets while the page has no form.
    virtual PageWidgets pageWidgets() const = 0;
    virtual ZData::Abstract::ARangeSliced* scanRange() const = 0;
    // The view if it is one of the family's; null otherwise.
    virtual ZChart::Abstract::AChartView* familyView(ZChart::Abstract::AChartView* view) const = 0;
    // The selected view's signals to the page's slots (connectViewSignals).
    virtual void connectChartView() = 0;
    virtual void disconnectChartView() = 0;
    // What is asked of the selected view; called only while there is one.
    virtual QVector<uint> chartTypes() const = 0;
    virtual QString chartTypeName(uint chart_type) const = 0;
    virtual uint chartType() const = 0;
    virtual void setChartType(uint chart_type) = 0;
    virtual bool isCircularChart() const = 0;
    virtual bool isAltTicksUsed(Qt::Orientation axis) const = 0;
    virtual void setAltTicksUsed(Qt::Orientation axis, bool used) = 0;
    virtual void setTracesVisible(bool visible) = 0;
    // Every settings page, through addChartPage.
    virtual void createChartPages() = 0;
    // The pool of rows, through makeTraceRows.
    virtual void createTraceRows() = 0;
    virtual int tracesCount() const = 0;
    // Whether the store's trace has anything to draw on the selected view:
    // a trace without gets no row.
    virtual bool isTraceListed(int trace_index) const = 0;
    // Binds the row to the view, the store's trace and the view's series
    // store of it.
    virtual void bindTraceRow(Ui::Components::ATracesListEntry* row, int trace_index) = 0;
    // The family's own controls for a newly selected view, shown first.
    virtual void showViewControls() {}

    // "Controller::<family>::<page>::<step>..", as the log names each step.
    QString stepName(const char* step) const;
    // The page is built; told, it is also told its chart type.
    void addChartPage(uint chart_type, Ui::Abstract::AChartsSettingsPage* page, bool told);
    // The selected view's types, unselected, with the DTF item's state.
    void rebuildChartTypeItems();
    void retranslateChartTypeItems();
    // The view's type in the combo, without acting on it.
    void selectChartTypeItem();
    void showChartSettingsPage(uint chart_type);
    // Every control of the page as the selected view has it: its family
    // controls, types, settings page, rows and ticks.
    void showSelectedView();
    // The selected view's rows again, from the traces store.
    void rebuildTraceRows();
    void updateTicksVisibility();

    template <class View>
    void connectViewSignals(View* view);
    template <class View>
    void disconnectViewSignals(View* view);
    template <class Entry>
    void makeTraceRows();
    // The rows in use, in list order.
    template <class Entry>
    QList<Entry*> traceRowsAs() const;

    ZChart::Abstract::AChartView* _selected_chartview = nullptr;

private:
    QLayout* tracesListLayout() const;
    void addTraceRow(int trace_index);
    void updateDTFItemEnabled();

    // The family's rows, seen as rows of any family.
    class TraceRows {
    public:
        virtual ~TraceRows() = default;
        virtual Ui::Components::ATracesListEntry* take(int trace_index) = 0;
        virtual void removeTrace(int trace_index) = 0;
        virtual void releaseAll() = 0;
        virtual QList<Ui::Components::ATracesListEntry*> entries() const = 0;
    };
    template <class Entry>
    class TTraceRows : public TraceRows {
    public:
        explicit TTraceRows(QLayout* layout)
            : _rows(layout, TRACE_ROWS)
        {
        }
        Ui::Components::ATracesListEntry* take(int trace_index) override { return _rows.take(trace_index); }
        void removeTrace(int trace_index) override { _rows.removeTrace(trace_index); }
        void releaseAll() override { _rows.releaseAll(); }
        QList<Ui::Components::ATracesListEntry*> entries() const override
        {
            QList<Ui::Components::ATracesListEntry*> entries;
            for (Entry* entry : _rows.entries())
                entries << entry;
            return entries;
        }

    private:
        PooledTraceRows<Entry> _rows;
    };

    const ZData::EDeviceClasses _device_class;
    const uint _dtf_chart_type;
    QHash<uint, Ui::Abstract::AChartsSettingsPage*> _chart_pages;
    std::unique_ptr<TraceRows> _trace_rows;
};

template <class View>
void APgVnaCharts::connectViewSignals(View* view)
{
    if (!view)
        return;
    connect(view, &View::signalChangedChartType, this, &APgVnaCharts::slotChangedChartType);
    connect(view, &View::signalLoadedTrace, this, &APgVnaCharts::slotLoadedTrace);
    connect(view, &View::signalRemovingTrace, this, &APgVnaCharts::slotRemovingTrace);
    connect(view, &View::signalClearingTraces, this, &APgVnaCharts::slotClearingTraces);
}

template <class View>
void APgVnaCharts::disconnectViewSignals(View* view)
{
    if (!view)
        return;
    disconnect(view, &View::signalChangedChartType, this, &APgVnaCharts::slotChangedChartType);
    disconnect(view, &View::signalLoadedTrace, this, &APgVnaCharts::slotLoadedTrace);
    disconnect(view, &View::signalRemovingTrace, this, &APgVnaCharts::slotRemovingTrace);
    disconnect(view, &View::signalClearingTraces, this, &APgVnaCharts::slotClearingTraces);
}

template <class Entry>
void APgVnaCharts::makeTraceRows()
{
    _trace_rows = std::make_unique<TTraceRows<Entry>>(tracesListLayout());
}

template <class Entry>
QList<Entry*> APgVnaCharts::traceRowsAs() const
{
    QList<Entry*> rows;
    if (!_trace_rows)
        return rows;
    for (Ui::Components::ATracesListEntry* row : _trace_rows->entries())
        rows << static_cast<Entry*>(row);
    return rows;
}

} // namespace Abstract
} // namespace Controller
