#pragma once

#include "charts/WBQ/EWBQChartTargetLabels.h"
#include "charts/WBQ/EWBQChartTargetUnits.h"
#include "charts/abstract/AChartView.h"
#include "core/common/ISettingsRestorable.h"
#include "core/common/TScanPoint.h"

#include <QMetaObject>
#include <QPair>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVector>

class QGraphicsEllipseItem;
class QGraphicsLineItem;
class QGraphicsProxyWidget;

namespace QtCharts {
class QChart;
class QLineSeries;
class QValueAxis;
}

namespace ZCore {
class ZSettings;
}

namespace ZChart {
namespace Abstract {

class ChartRedrawThrottle;

// What the network analyzers' chart views share: the life cycle, the chart
// with its Smith and polar pictures, SWR limit line and circle, the stored
// traces' series, the marks store and table, the profile's keys and the
// redraw of the live sweep. Qt signals cannot live in a template: the
// family's view declares them and this code emits them through it.
// Family names the family's classes and what differs:
//   View, ChartType, Config, Keys, SeriesList, TraceSeriesStore, MarksStore,
//   MarksTable, Mark, ScanProcessor, MarkProcessor, AxesTransformer,
//   Calibration, DataScan, Traces, TracesStore;
//   NAME ("ZChart::WBQ::ZWBQChartView") and TAG ("ZWBQChartView") for logs;
//   calibration(), dataScan(), traces()  the family's services;
//   rangeOf(const DataScan*)  the sweep's range;
//   unreadTraceIndices(const Traces*)  profile entries the traces service
//       did not load;
//   fitsYToSeries(ChartType)  types whose y axis follows the live series
//       besides loss and impedance;
//   assertChartType(ChartType)  the soft assertion of a type outside the
//       enum, worded with the family's enum.
// Built once per family, in the family view's source (TVnaChartViewImpl.h).
template <typename Family>
class TVnaChartView : public AChartView, public ZCore::ISettingsRestorable {
public:
    using View = typename Family::View;
    using ChartType = typename Family::ChartType;
    using Config = typename Family::Config;
    using Keys = typename Family::Keys;
    using SeriesList = typename Family::SeriesList;
    using MarksStore = typename Family::MarksStore;
    using MarksTable = typename Family::MarksTable;
    using ScanProcessor = typename Family::ScanProcessor;
    using MarkProcessor = typename Family::MarkProcessor;
    using AxesTransformer = typename Family::AxesTransformer;
    using TraceSeriesStore = typename Family::TraceSeriesStore;
    using TargetUnits = WBQ::EWBQChartTargetUnits;
    using TargetLabels = WBQ::EWBQChartTargetLabels;

    ~TVnaChartView() override;

    // ---- service, switchable and view life cycle ----
    QString tag() const override;
    void linkServices() override;
    void loadResources() override;
    void unloadResources() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    bool switchOn() override;
    bool switchOff() override;
    bool loadActiveConnections() override;
    bool unloadActiveConnections() override;
    void initViewPolicies() override;
    void initComponents() override;
    void destroyComponents() override;
    void setupChart() override;
    void releaseChart() override;
    void setChartArrange(int chart_arrange) override;
    int getChartArrange() const override { return _chart_arrange; }

    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    // ---- what the view shows ----
    Config* getChartConfig() const { return _chart_config; }
    ChartType getChartType() const;
    // A type the view does not offer, or the one shown, leaves it as it is.
    void setChartType(ChartType new_type);
    bool isCircularChart() const { return getChartType() < ChartType::LIN_PHASE; }
    void setXAltTicksUsed(bool used);
    void setYAltTicksUsed(bool used);
    bool isXAltTicksUsed() const;
    bool isYAltTicksUsed() const;
    double circularZoomFactor() const;
    void setCircularZoom(double factor);
    // Half width and half height of the Smith and polar picture in chart
    // units.
    QSizeF getCircularExtent() const { return _circular_extent; }
    TargetLabels getTargetLabels() const { return TargetLabels(quint16(getTargetUnits())); }
    TargetUnits getTargetUnits() const;
    // The DTF window on the DTF chart, else the scan range in MHz.
    void getVisibleXRange(double& min, double& max) const;

    QtCharts::QValueAxis* getXAxis() const { return _x_axis; }
    QtCharts::QValueAxis* getYAxis() const { return _y_axis; }
    QtCharts::QLineSeries* getLiveSeries() const { return _live_series; }
    // Null until the view's marks are created.
    MarksStore* getMarksStore() const { return _marks_store; }
    MarksTable* getMarksTable() const { return _marks_table; }
    ScanProcessor* getScanDataProcessor() const { return _ds_processor; }
    MarkProcessor* getDataMarkProcessor() const { return _mark_processor; }
    // Per series (0 live, n stored trace n - 1): DTF peak indices, and the
    // indices of the first smallest and the last largest y.
    const QVector<QVector<int>>& peakIndicesList() const;
    const QVector<QPair<int, int>>& minMaxIndicesList() const;
    // 0 is the live series, n the series of stored trace n - 1; null beyond
    // the traces and for a trace without points of the view's channel.
    QtCharts::QLineSeries* seriesAt(quint16 series_idx) const;
    bool isSeriesIndexValid(quint16 series_idx) const;
    // The point clamped into the series; (0, 0) for an empty series.
    QPointF chartPointAt(quint16 series_idx, int point_idx) const;
    // The frequency of a point of the series, also where x is not one; the
    // index is clamped into the points, and 0 when there are none.
    virtual double pointFrequencyMHz(quint16 series_idx, int point_idx) const = 0;
    // Where a mark put at the scene position belongs: a frequency in MHz, or
    // a DTF position on the DTF chart.
    double nearestPointValue(quint16 series_idx, const QPointF& scene_pos) const;
    quint16 getMarkSeriesIndex() const { return _mark_series_index; }
    void setMarkSeriesIndex(quint16 series_idx) { _mark_series_index = series_idx; }
    // Null outside the shown traces.
    TraceSeriesStore* traceSeriesStore(int index) const;
    int traceSeriesCount() const;
    void setTracesVisible(bool visible);
    void recolorTraceSeries();
    void refreshTraceSeries();
    void clearTraceSeries();
    QGraphicsLineItem* limitLine() const { return _limit_line; }
    QGraphicsEllipseItem* limitCircle() const { return _limit_circle; }
    // A slice is waiting for the end of the frame to be drawn.
    bool isRedrawPending() const;

    // ---- drawing ----
    void applyAxes(bool with_titles);
    void redrawLiveSeries();
    void updateSeriesExtrema(quint16 series_idx);
    virtual void updateTitle() = 0;
    void updateChartLayout();
    void updateBackgroundImage();
    void updateLimitLine();

    // ---- slots of the family's view ----
    void slotThemeChanged(int theme_index) override;
    void slotLangLoaded();
    void slotRangeChanged();
    void takeWindowRange();
    bool windowRangeMoved() const;
    void slotScanProcessedLastSlice() { _sweep_complete = true; }
    void slotConfigChanged();
    void slotPlotAreaChanged();
    void slotTracesRestoringSettings();
    void slotLoadedTrace(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotClearedTraces();

protected:
    // The family's view passes itself: the code here reaches its signals
    // through it.
    TVnaChartView(View* view, QWidget* parent);
    // What the view made, deleted by the family view's destructor while
    // the marks and series can still reach it as that class.
    void releaseView();

    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    // ---- what the family adds ----
    // The chart types the view offers now; the first replaces DTF on a
    // zero span.
    virtual QVector<ChartType> offeredChartTypes() const = 0;
    // Appended to the warning on a chart type not offered.
    virtual QString rejectedTypeDetail() const { return QString(); }
    // The channel whose stored-trace series the view shows.
    virtual quint16 seriesChannel() const { return 0; }
    // The live sweep's points to draw; false leaves the live series as is.
    virtual bool copyLivePoints(QVector<ZData::TScanPoint>& points) const = 0;
    // The data scan's slices, buffer clears and last slice.
    virtual QVector<QMetaObject::Connection> connectDataScan() = 0;
    // Further connections of loadConnections, undone with them.
    virtual QVector<QMetaObject::Connection> connectFamily() { return {}; }
    // The data scan counts its users: called after every switch with the
    // state before it.
    virtual void countDataUser(bool /*was_on*/, bool /*on*/) {}
    // The view's keys of the profile with the configuration's tick keys.
    virtual Keys currentKeys() const = 0;
    // After the tick keys: what the family's keys set (the chart type).
    virtual void restoreKeys(const Keys& keys) = 0;

    // A slice arrived: drawn at the end of the frame.
    void requestRedraw();
    // The axes' tick counts of the configuration.
    void applyTickCounts();
    // Null until the first setupChart.
    QtCharts::QChart* ownChart() const { return _chart; }

    typename Family::Calibration* _calib = nullptr;
    typename Family::DataScan* _ds = nullptr;
    typename Family::Traces* _traces = nullptr;
    bool _sweep_complete = false;

private:
    typename Family::TracesStore* tracesStore() const;
    void restoreSeriesDependent();
    void restoreTraces(ZCore::ZSettings& settings);
    void setAxesDecorVisible(bool visible);
    // The table's height and place, and the marks once a sweep is
    // complete.
    void relayoutMarks();
    void updateMarks();
    void destroyMarks();
    // A part of a hand-edited profile that does not read keeps its values,
    // with a warning: the restore runs inside a signal.
    template <typename Restore>
    void restoreLogged(const char* what, Restore restore);

    View* _view = nullptr;
    Config* _chart_config = nullptr;
    ScanProcessor* _ds_processor = nullptr;
    MarkProcessor* _mark_processor = nullptr;
    AxesTransformer* _axes_transformer = nullptr;
    QtCharts::QChart* _chart = nullptr;
    QtCharts::QLineSeries* _live_series = nullptr;
    // The Smith or polar picture last chosen (an SVG resource).
    QString _chart_bg_file;
    // The theme last applied; -1 before the first.
    int _theme_index = -1;
    QSizeF _circular_extent{1.0, 1.0};
    QtCharts::QValueAxis* _x_axis = nullptr;
    QtCharts::QValueAxis* _y_axis = nullptr;
    QGraphicsProxyWidget* _marks_table_item = nullptr;
    MarksTable* _marks_table = nullptr;
    MarksStore* _marks_store = nullptr;
    bool _restore_pending = false;
    // The range the DTF window was last fitted to (restored or followed):
    // a view switched back on refits its window only when the range moved.
    double _window_range_start = 0.0;
    double _window_range_stop = 0.0;
    quint32 _window_range_points = 0;
    bool _marks_restored = false;
    QGraphicsLineItem* _limit_line = nullptr;
    QGraphicsEllipseItem* _limit_circle = nullptr;
    quint16 _mark_series_index = 0;
    bool _traces_restored = false;
    // Stored traces' caches and series stores, per-series peaks and extrema.
    SeriesList* _series_list = nullptr;

    int _chart_arrange = -1;
    // Connections of loadConnections and of loadActiveConnections, undone
    // by their unload steps.
    QVector<QMetaObject::Connection> _connections;
    QVector<QMetaObject::Connection> _active_connections;
    // Slices arriving within one screen frame share one redraw.
    ChartRedrawThrottle* _redraw_throttle = nullptr;
    // Converted points, reused for every redraw.
    QVector<ZData::TScanPoint> _scan_buffer;
    QVector<QPointF> _points_buffer;
};

} // namespace Abstract
} // namespace ZChart
