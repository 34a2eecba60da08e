#pragma once

#include "charts/KHM/EKHMChartTargetLabels.h"
#include "charts/KHM/EKHMChartTargetUnits.h"
#include "charts/KHM/EKHMChartType.h"
#include "charts/KHM/KHMTraceHolder.h"
#include "charts/KHM/KHMWaterfall.h"
#include "charts/abstract/AChartView.h"
#include "core/common/ISettingsRestorable.h"
#include "core/services/khm/EKHMRangeNo.h"
#include "core/services/khm/ds/KHMScanPoint.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QPointF>
#include <QVector>

class QGraphicsPixmapItem;
class QGraphicsProxyWidget;

namespace QtCharts {
class QLineSeries;
class QValueAxis;
class QXYSeries;
}

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace KHM {
class SKHMCalibration;
class SKHMDataScan;
class SKHMTraces;
namespace TrM {
class KHMTracesStore;
}
}
}

namespace ZChart {
namespace Abstract {
class ChartRedrawThrottle;
}
namespace KHM {

class KHMChartAxesTransformer;
class KHMChartMarks;
class KHMChartScanDataProcessor;
class KHMDataMarkProcessor;
class KHMTraceDataCache;
class KHMTraceSeriesStore;
class ZKHMChartConfig;
class ZKHMMarksStore;
class ZKHMMarksTable;

// The spectrum chart of the KHM analyzer: one view per corner of the chart
// grid, and the corner is the scan range it shows (UL the first .. BR the
// fourth). It draws the range's live sweep, the trace holder, the stored
// traces, the marks with their table and, below the chart, the waterfall.
class ZKHMChartView : public ZChart::Abstract::AChartView, public ZCore::ISettingsRestorable {
    Q_OBJECT
public:
    // The view's group in "Charts" and the keys of its own.
    static constexpr const char* KEY_CHART_TYPE = "chart_type";
    // Colours of the live series (0) and of the stored series (1 and up).
    static const QVector<QColor>& tracePalette();

    explicit ZKHMChartView(QWidget* parent = nullptr);
    ~ZKHMChartView() override;

    // ---- service, switchable and view life cycle ----
    QString tag() const override { return viewTag("ZKHMChartView"); }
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
    // A corner 0..3; anything else falls back to the upper left with a
    // warning.
    void setChartArrange(int chart_arrange) override;
    int getChartArrange() const override { return _chart_arrange; }
    ZData::KHM::EKHMRangeNo getTargetScanRange() const { return ZData::KHM::EKHMRangeNo(_chart_arrange); }

    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    // ---- chart type and configuration ----
    void setChartType(qint16 new_type);
    quint16 getChartType() const;
    void updateChartTitle();
    ZKHMChartConfig* getChartConfig() const { return _chart_config; }
    // The mark toolbox asks; a KHM chart only has frequencies.
    EKHMChartTargetUnits getTargetUnits() const { return EKHMChartTargetUnits::MHZ; }
    EKHMChartTargetLabels getTargetLabels() const { return EKHMChartTargetLabels::FREQUENCY; }

    // ---- what the view shows ----
    QtCharts::QLineSeries* getLiveSeries() const { return _live_series; }
    QtCharts::QLineSeries* getHolderSeries() const { return _holder_series; }
    QtCharts::QValueAxis* getAxisX() const { return _axis_x; }
    QtCharts::QValueAxis* getAxisY() const { return _axis_y; }
    KHMChartScanDataProcessor* getScanDataProcessor() const { return _ds_processor; }
    KHMDataMarkProcessor* getDataMarkProcessor() const { return _mark_processor; }
    // Start and stop of the target range, in MHz.
    void getTargetRangeBounds(double& start, double& stop) const;
    bool isRangeSwept() const { return _range_swept; }

    // ---- marks ----
    // Null while the view's components are not built.
    ZKHMMarksStore* getMarksStore() const;
    ZKHMMarksTable* getMarksTable() const;
    // Series for new marks: 0 the live series, n the n-th stored entry.
    quint16 getMarkSeriesIndex() const { return _mark_series_index; }
    void setMarkSeriesIndex(quint16 series_idx) { _mark_series_index = series_idx; }
    // "Holder" while new marks go on the trace holder.
    QString getMarkSeriesName() const { return _mark_series_name; }
    void setMarkSeriesName(const QString& name) { _mark_series_name = name; }

    // ---- series behind an index (0 live, or the running average in its
    // place; n the n-th stored entry) ----
    QtCharts::QXYSeries* getSeries(quint16 series_idx) const;
    bool hasSeries(quint16 series_idx) const;
    // (index of the first lowest point, index of the last highest point) per
    // series index.
    const QVector<QPair<int, int>>& getMinMaxIndices() const { return _min_max_indices; }
    void updateMinMaxIndices(quint16 series_idx);
    // The point clamped into the series; (0, 0) for an empty series.
    QPointF getSeriesPoint(quint16 series_idx, int point_idx) const;
    // The series point whose x is nearest to the scene position.
    QPointF findNearestPoint(quint16 series_idx, const QPointF& scene_point) const;
    // The index of the point whose x is nearest (the first of equal
    // distances); -1 for no points.
    static int nearestIndexByX(const QVector<QPointF>& points, double x);

    // ---- stored traces ----
    KHMTraceSeriesStore* getTraceSeriesStore(int index) const { return _trace_series.at(index); }
    int getTraceSeriesCount() const { return _trace_series.size(); }
    void setTracesVisible(bool visible);
    void clearTraceSeries();
    void recolorTraceSeries();
    void refreshTraceSeries();
    void saveTraceSeriesSettings(ZCore::ZSettings& settings);
    void restoreTraceSeriesSettings(ZCore::ZSettings& settings);

    // ---- drawing a scan ----
    void updateScanSeries();
    // One scan of the target range drawn: holder, live series, marks, table
    // and waterfall row, with the holder settings of the traces service.
    void drawScanPoints(const QVector<ZData::KHM::DS::KHMScanPoint>& points);
    void drawLiveSeries(const QVector<ZData::KHM::DS::KHMScanPoint>& points);
    // A scan is waiting for the end of the frame to be drawn.
    bool isRedrawPending() const;

    // ---- trace holder ----
    void applyTraceHolder(const QVector<ZData::KHM::DS::KHMScanPoint>& points);
    QVector<QPointF> holdMinimum(const QVector<ZData::KHM::DS::KHMScanPoint>& points);
    QVector<QPointF> holdMaximum(const QVector<ZData::KHM::DS::KHMScanPoint>& points);
    QVector<QPointF> holdAverage(const QVector<ZData::KHM::DS::KHMScanPoint>& points, int window_index);
    void resetHolderBuffers() { _holder.reset(); }
    const QVector<ZData::KHM::DS::KHMScanPoint>& getHolderPoints() const { return _holder.holderPoints(); }
    const KHMTraceHolder& traceHolder() const { return _holder; }
    QColor getHolderColor() const { return _holder_color; }
    // The stored trace holder's entry, or null.
    KHMTraceSeriesStore* getHolderEntry() const { return _holder_entry; }

    // ---- waterfall ----
    void setWaterfallEnabled(int value);
    void setWaterfallPalette(quint8 palette) { _wf_palette = palette; }
    void setWaterfallScale(quint8 scale_index);
    void setWaterfallSpeed(quint8 speed) { _wf_speed = speed; }
    void setSiblingViews(const QList<ZKHMChartView*>& views) { _sibling_views = views; }
    void drawWaterfallRow(const QVector<ZData::KHM::DS::KHMScanPoint>& points, int enabled);
    static QColor waterfallColor(float level, float floor, int scale, quint8 palette);
    const QImage& getWaterfallImage() const { return _wf_image; }
    const QList<QGraphicsPixmapItem*>& getWaterfallItems() const { return _wf_items; }
    int getWaterfallScale() const { return _wf_scale; }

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
    void slotProcessedScanRangeData(ZData::KHM::EKHMRangeNo range_no);
    void slotScanClearedBuffersData(ZData::KHM::EKHMRangeNo range_no);
    void slotScanProcessedLastSlice(ZData::KHM::EKHMRangeNo range_no);
    // FIRST's levels mean something else: a view of FIRST drops its holder
    // and its curves.
    void slotFirstLevelsChanged();
    void slotScanGeneratorModeChanged();
    void slotFinishedCalibration();
    void slotConfigChanged();
    void slotPlotAreaChanged();
    void slotTracesRestoringSettings();
    void slotLoadedTrace(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotClearedTraces();
    void slotLoadedTraceHolder(int new_trace_data_index);
    void slotRemovingTraceHolder(int removing_trace_data_index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void restoreSeriesDependent();
    void applyAxesAndTitles();
    void updateHolderColor();
    // The held points on the holder series and in the data scan's buffer.
    void drawHeldPoints();
    void removeTraceEntry(int index);
    // The mark series index after series removed_series left the view.
    void shiftMarkSeriesIndex(int removed_series);
    ZData::KHM::TrM::KHMTracesStore* tracesStore() const;
    void ensureChart();
    // Where the chart draws frequencies, for the waterfall's columns.
    KHMWaterfall::TColumns waterfallColumns() const;
    // The chart's height above the waterfall.
    int chartHeightWithWaterfall() const;

    int _chart_arrange = 0;
    ZData::KHM::SKHMCalibration* _khm_calib = nullptr;
    ZData::KHM::SKHMDataScan* _khm_ds = nullptr;
    ZData::KHM::SKHMTraces* _khm_traces = nullptr;
    QList<ZKHMChartView*> _sibling_views;
    ZKHMChartConfig* _chart_config = nullptr;
    KHMChartScanDataProcessor* _ds_processor = nullptr;
    KHMDataMarkProcessor* _mark_processor = nullptr;
    KHMChartAxesTransformer* _axes_transformer = nullptr;
    QtCharts::QChart* _chart = nullptr;
    QtCharts::QLineSeries* _live_series = nullptr;
    QtCharts::QLineSeries* _holder_series = nullptr;
    QtCharts::QValueAxis* _axis_x = nullptr;
    QtCharts::QValueAxis* _axis_y = nullptr;
    QGraphicsProxyWidget* _marks_table_item = nullptr;
    // The marks store and the marks table, built with the components.
    KHMChartMarks* _marks = nullptr;
    QImage _wf_image;
    QList<QGraphicsPixmapItem*> _wf_items;
    bool _range_swept = false;
    bool _series_dependent_restored = false;
    QVector<QPair<int, int>> _min_max_indices;
    quint16 _mark_series_index = 0;
    bool _traces_ready = false;
    QVector<KHMTraceDataCache*> _trace_caches;
    QVector<KHMTraceSeriesStore*> _trace_series;
    KHMTraceSeriesStore* _holder_entry = nullptr;
    KHMTraceHolder _holder;
    quint8 _holder_mode = 0;
    quint8 _holder_palette = 0;
    QColor _holder_color;
    // The running average is drawn in the live series' place.
    bool _average_shown = false;
    int _wf_enabled = 0;
    quint8 _wf_palette = 0;
    int _wf_full_height = 0;
    // The range this view was counted a user of when it was switched on.
    ZData::KHM::EKHMRangeNo _counted_range = ZData::KHM::EKHMRangeNo::FIRST;
    quint8 _wf_speed = 0;
    int _wf_scale = 20;
    QString _mark_series_name;

    QVector<QMetaObject::Connection> _connections;
    QVector<QMetaObject::Connection> _active_connections;
    // The holder's range-changed flag follows the range while switched on;
    // one connection, made again only after it was undone.
    QMetaObject::Connection _range_flag_connection;
    // Scans arriving within one screen frame share one redraw.
    Abstract::ChartRedrawThrottle* _redraw_throttle = nullptr;
    QVector<ZData::KHM::DS::KHMScanPoint> _scan_buffer;
    QVector<QPointF> _points_buffer;
};

} // namespace KHM
} // namespace ZChart
