#pragma once

#include "charts/JNX/EJNXChartTargetLabels.h"
#include "charts/JNX/EJNXChartTargetUnits.h"
#include "charts/JNX/EJNXChartType.h"
#include "charts/JNX/IJNXChartHost.h"
#include "charts/abstract/AChartView.h"
#include "core/common/ISettingsRestorable.h"
#include "core/common/TScanPoint.h"

#include <QMetaObject>
#include <QPair>
#include <QPointF>
#include <QSizeF>
#include <QVector>

class QGraphicsEllipseItem;
class QGraphicsLineItem;
class QGraphicsProxyWidget;

namespace QtCharts {
class QLineSeries;
class QValueAxis;
}

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace JNX {
class SJNXCalibration;
class SJNXDataScan;
class SJNXTraces;
namespace TrM {
class JNXTracesStore;
}
}
}

namespace ZChart {
namespace Abstract {
class ChartRedrawThrottle;
}
namespace JNX {

class JNXChartAxesTransformer;
class JNXChartScanDataProcessor;
class JNXChartSeriesList;
class JNXDataMarkProcessor;
class JNXTraceSeriesStore;
class ZJNXChartConfig;
class ZJNXMarksStore;
class ZJNXMarksTable;

// The chart view of the one-port reflectometer: one chart type of the
// running S11 sweep and of the stored traces, in one corner of the chart
// grid.
class ZJNXChartView : public ZChart::Abstract::AChartView,
                      public ZCore::ISettingsRestorable,
                      public IJNXChartHost {
    Q_OBJECT
public:
    explicit ZJNXChartView(QWidget* parent = nullptr);
    ~ZJNXChartView() override;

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
    ZJNXChartConfig* getChartConfig() const override { return _chart_config; }
    EJNXChartType getChartType() const override;
    void setChartType(EJNXChartType new_type);
    bool isCircularChart() const { return getChartType() < EJNXChartType::LIN_PHASE; }
    void setXAltTicksUsed(bool used);
    void setYAltTicksUsed(bool used);
    bool isXAltTicksUsed() const;
    bool isYAltTicksUsed() const;
    double circularZoomFactor() const;
    void setCircularZoom(double factor);
    QSizeF getCircularExtent() const override { return _circular_extent; }
    EJNXChartTargetLabels getTargetLabels() const { return EJNXChartTargetLabels(quint16(getTargetUnits())); }
    EJNXChartTargetUnits getTargetUnits() const;
    // The DTF window on the DTF chart, else the scan range in MHz.
    void getVisibleXRange(double& min, double& max) const;

    QtCharts::QValueAxis* getXAxis() const override { return _x_axis; }
    QtCharts::QValueAxis* getYAxis() const override { return _y_axis; }
    QtCharts::QLineSeries* getLiveSeries() const override { return _live_series; }
    // Null until the view's marks are created.
    ZJNXMarksStore* getMarksStore() const { return _marks_store; }
    ZJNXMarksTable* getMarksTable() const { return _marks_table; }
    JNXChartScanDataProcessor* getScanDataProcessor() const { return _ds_processor; }
    JNXDataMarkProcessor* getDataMarkProcessor() const { return _mark_processor; }
    // Per series (0 live, n stored trace n - 1): DTF peak indices, and the
    // indices of the first smallest and the last largest y.
    const QVector<QVector<int>>& peakIndicesList() const;
    const QVector<QPair<int, int>>& minMaxIndicesList() const;
    // 0 is the live series, n the series of stored trace n - 1; null beyond
    // the traces.
    QtCharts::QLineSeries* seriesAt(quint16 series_idx) const;
    bool isSeriesIndexValid(quint16 series_idx) const;
    // The point clamped into the series; (0, 0) for an empty series.
    QPointF chartPointAt(quint16 series_idx, int point_idx) const;
    // The frequency of a point of the series, also where x is not one; the
    // index is clamped into the points, and 0 when there are none.
    double pointFrequencyMHz(quint16 series_idx, int point_idx) const;
    // Where a mark put at the scene position belongs: a frequency in MHz, or
    // a DTF position on the DTF chart.
    double nearestPointValue(quint16 series_idx, const QPointF& scene_pos) const;
    quint16 getMarkSeriesIndex() const { return _mark_series_index; }
    void setMarkSeriesIndex(quint16 series_idx) { _mark_series_index = series_idx; }
    // Null outside the shown traces.
    JNXTraceSeriesStore* traceSeriesStore(int index) const;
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
    void updateTitle();
    void updateChartLayout();
    void updateBackgroundImage();
    void updateLimitLine();

signals:
    void signalChangedChartType();
    void signalConfigChangesApplied();
    void signalAxesRangeChanged(double min, double max);
    void signalLoadedTrace(int new_trace_data_index);
    void signalRemovingTrace(int removing_trace_data_index);
    void signalRemovedTrace(int removing_trace_data_index);
    void signalClearingTraces();

public slots:
    void slotThemeChanged(int theme_index) override;
    void slotLangLoaded();
    void slotRangeChanged();
    void slotGotScanChannelData();
    void slotScanClearedBufferData() { _sweep_complete = false; }
    void slotScanProcessedLastSlice() { _sweep_complete = true; }
    void slotConfigChanged();
    void slotPlotAreaChanged();
    void slotTracesRestoringSettings();
    void slotLoadedTrace(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotClearedTraces();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // ---- the marks' places: creation, deletion and profile steps ----
    void createMarks();
    void destroyMarks();
    void generateMarksDefaults(ZCore::ZSettings& settings);
    void saveMarks(ZCore::ZSettings& settings);
    // The marks table's keys, read with the view's own.
    void restoreMarksTable(ZCore::ZSettings& settings);
    // The marks of the profile, at the first redraw after a restore.
    void restoreMarks(ZCore::ZSettings& settings);
    void switchMarks(bool on);
    // A double-click at the scene position on the add-mark series.
    void addMarkAt(const QPointF& scene_pos);
    // A press on a scene item.
    void selectMarkItem(QGraphicsItem* item);
    void updateMarks();
    void resyncMarks();
    // The table's height and place, and the automatic marks once a sweep
    // is complete.
    void relayoutMarks();
    void applyMarksTheme(int theme_index);

    QString cornerText() const;
    void restoreSeriesDependent();
    void restoreTraces(ZCore::ZSettings& settings);
    ZData::JNX::TrM::JNXTracesStore* tracesStore() const;
    void applyTickCounts();
    void setAxesDecorVisible(bool visible);

    ZData::JNX::SJNXCalibration* _jnx_calib = nullptr;
    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
    ZData::JNX::SJNXTraces* _jnx_traces = nullptr;
    ZJNXChartConfig* _chart_config = nullptr;
    JNXChartScanDataProcessor* _ds_processor = nullptr;
    JNXDataMarkProcessor* _mark_processor = nullptr;
    JNXChartAxesTransformer* _axes_transformer = nullptr;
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
    ZJNXMarksTable* _marks_table = nullptr;
    ZJNXMarksStore* _marks_store = nullptr;
    bool _sweep_complete = false;
    bool _restore_pending = false;
    bool _marks_restored = false;
    QGraphicsLineItem* _limit_line = nullptr;
    QGraphicsEllipseItem* _limit_circle = nullptr;
    quint16 _mark_series_index = 0;
    bool _traces_restored = false;
    // Stored traces' caches and series stores, per-series peaks and extrema.
    JNXChartSeriesList* _series_list = nullptr;

    int _chart_arrange = -1;
    // Connections of loadConnections and of loadActiveConnections, undone
    // by their unload steps.
    QVector<QMetaObject::Connection> _connections;
    QVector<QMetaObject::Connection> _active_connections;
    // Slices arriving within one screen frame share one redraw.
    Abstract::ChartRedrawThrottle* _redraw_throttle = nullptr;
    // Converted points, reused for every redraw.
    QVector<ZData::TScanPoint> _scan_buffer;
    QVector<QPointF> _points_buffer;
};

} // namespace JNX
} // namespace ZChart
