#pragma once

#include "charts/WBQ/EWBQChartTargetLabels.h"
#include "charts/WBQ/EWBQChartTargetUnits.h"
#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/WBQChartSeriesList.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/abstract/AChartView.h"
#include "charts/abstract/ChartRedrawThrottle.h"
#include "core/common/ISettingsRestorable.h"
#include "core/common/TScanPoint.h"
#include "core/services/WBQ/EWBQScanChannels.h"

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
namespace WBQ {
class SWBQCalibration;
class SWBQDataScan;
class SWBQTraces;
namespace TrM {
class WBQTracesStore;
}
}
}

namespace ZChart {
namespace WBQ {

class WBQChartAxesTransformer;
class WBQChartScanDataProcessor;
class WBQDataMarkProcessor;
class WBQTraceSeriesStore;
class ZWBQMarksStore;
class ZWBQMarksTable;

// The chart view of the two-port network analyzer: one chart type of one
// scan channel of the running sweep, in one corner of the chart grid.
class ZWBQChartView : public ZChart::Abstract::AChartView, public ZCore::ISettingsRestorable {
    Q_OBJECT
public:
    explicit ZWBQChartView(QWidget* parent = nullptr);
    ~ZWBQChartView() override;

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
    ZWBQChartConfig* getChartConfig() const { return _chart_config; }
    EWBQChartType getChartType() const { return _chart_config ? _chart_config->getChartType() : EWBQChartType::NONE; }
    quint16 getScanChannel() const { return _scan_channel; }
    void setChartType(EWBQChartType new_type);
    void setScanChannel(ZData::WBQ::EWBQScanChannels channel);
    bool isCircularChart() const { return getChartType() < EWBQChartType::LIN_PHASE; }
    void setXAltTicksUsed(bool used);
    void setYAltTicksUsed(bool used);
    bool isXAltTicksUsed() const { return _chart_config && _chart_config->isXAltTicksUsed(); }
    bool isYAltTicksUsed() const { return _chart_config && _chart_config->isYAltTicksUsed(); }
    double circularZoomFactor() const;
    void setCircularZoom(double factor);
    QSizeF getCircularExtent() const { return _circular_extent; }
    EWBQChartTargetLabels getTargetLabels() const { return EWBQChartTargetLabels(quint16(getTargetUnits())); }
    EWBQChartTargetUnits getTargetUnits() const;
    void getVisibleXRange(double& min, double& max) const;

    QtCharts::QValueAxis* getXAxis() const { return _x_axis; }
    QtCharts::QValueAxis* getYAxis() const { return _y_axis; }
    QtCharts::QLineSeries* getLiveSeries() const { return _live_series; }
    ZWBQMarksStore* getMarksStore() const { return _marks_store; }
    ZWBQMarksTable* getMarksTable() const { return _marks_table; }
    WBQChartScanDataProcessor* getScanDataProcessor() const { return _ds_processor; }
    WBQDataMarkProcessor* getDataMarkProcessor() const { return _mark_processor; }
    // Per series (0 live, n stored trace n - 1): DTF peak indices, and the
    // indices of the first smallest and the last largest y.
    const QVector<QVector<int>>& peakIndicesList() const { return _series_list->peaks(); }
    const QVector<QPair<int, int>>& minMaxIndicesList() const { return _series_list->extrema(); }
    // 0 is the live series, n the series of stored trace n - 1; null beyond
    // the traces and for a trace without points of the view's channel.
    QtCharts::QLineSeries* seriesAt(quint16 series_idx) const;
    bool isSeriesIndexValid(quint16 series_idx) const { return series_idx <= _series_list->traceCount(); }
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
    WBQTraceSeriesStore* traceSeriesStore(int index) const { return _series_list->store(index); }
    void setTracesVisible(bool visible) { _series_list->setTracesVisible(_scan_channel, visible); }
    void recolorTraceSeries() { _series_list->recolor(_scan_channel); }
    void refreshTraceSeries() { _series_list->refreshTraces(); }
    void clearTraceSeries() { _series_list->clearTraces(); }
    QGraphicsLineItem* limitLine() const { return _limit_line; }
    // A slice is waiting for the end of the frame to be drawn.
    bool isRedrawPending() const { return _redraw_throttle->isPending(); }
    QGraphicsEllipseItem* limitCircle() const { return _limit_circle; }

    // ---- drawing ----
    void applyAxes(bool with_titles);
    void redrawLiveSeries();
    void updateSeriesExtrema(quint16 series_idx) { _series_list->updateExtrema(series_idx); }
    void updateTitle();
    void updateChartLayout();
    void updateBackgroundImage();
    void updateLimitLine();


signals:
    void signalChangedChartType();
    void signalChangedScanChannel();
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
    void slotGotScanChannelData(ZData::WBQ::EWBQScanChannels target_channel);
    void slotScanClearedBuffersData() { _sweep_complete = false; }
    void slotScanProcessedLastSlice() { _sweep_complete = true; }
    void slotConfigChanged();
    void slotPlotAreaChanged();
    void slotTracesRestoringSettings();
    void slotTracesSavedMemoryFile() { refreshTraceSeries(); }
    void slotLoadedTrace(int new_trace_data_index);
    void slotRemovingTrace(int removing_trace_data_index);
    void slotClearedTraces();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString cornerText() const;
    void restoreSeriesDependent();
    void restoreTraceSeries(ZCore::ZSettings& settings);
    ZData::WBQ::TrM::WBQTracesStore* tracesStore() const;
    void applyTickCounts();
    void changeChannelUser(quint16 old_channel, quint16 new_channel);
    void relayoutMarks();
    void setAxesDecorVisible(bool visible);

    ZData::WBQ::SWBQCalibration* _wbq_calib = nullptr;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_traces = nullptr;
    quint16 _scan_channel = 0xFFFF;
    ZWBQChartConfig* _chart_config = nullptr;
    WBQChartScanDataProcessor* _ds_processor = nullptr;
    WBQDataMarkProcessor* _mark_processor = nullptr;
    WBQChartAxesTransformer* _axes_transformer = nullptr;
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
    ZWBQMarksTable* _marks_table = nullptr;
    ZWBQMarksStore* _marks_store = nullptr;
    bool _sweep_complete = false;
    bool _restore_pending = false;
    bool _marks_restored = false;
    QGraphicsLineItem* _limit_line = nullptr;
    QGraphicsEllipseItem* _limit_circle = nullptr;
    quint16 _mark_series_index = 0;
    bool _traces_restored = false;
    // Stored traces' caches and series stores, per-series peaks and extrema.
    WBQChartSeriesList* _series_list = nullptr;

    int _chart_arrange = -1;
    // Connections of loadConnections and of loadActiveConnections, undone
    // by their unload steps.
    QVector<QMetaObject::Connection> _connections;
    QVector<QMetaObject::Connection> _active_connections;
    QMetaObject::Connection _scan_data_connection;
    // Slices arriving within one screen frame share one redraw.
    Abstract::ChartRedrawThrottle* _redraw_throttle = nullptr;
    // Converted points, reused for every redraw.
    QVector<ZData::TScanPoint> _scan_buffer;
    QVector<QPointF> _points_buffer;
};

} // namespace WBQ
} // namespace ZChart
