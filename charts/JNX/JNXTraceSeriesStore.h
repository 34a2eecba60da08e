#pragma once

#include "core/common/IComponentSettings.h"

#include <QColor>
#include <QObject>

namespace QtCharts {
class QLineSeries;
}

namespace ZChart {
namespace JNX {

class JNXTraceDataCache;
class ZJNXChartView;

// The line series of one stored trace on a JNX chart view; it sits in the
// view's chart while it holds points. Its visibility is kept in the trace's
// settings entry.
class JNXTraceSeriesStore : public QObject, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    JNXTraceSeriesStore(ZJNXChartView* chart_view, JNXTraceDataCache* trace_cache);
    ~JNXTraceSeriesStore() override;

    QtCharts::QLineSeries* getSeries() const { return _series; }
    QColor getColor() const;
    // Both setters emit their signal, also when nothing changes.
    void setColor(const QColor& color);
    bool isVisible() const;
    void setVisible(bool visible);
    bool isEmpty() const;
    JNXTraceDataCache* traceCache() const { return _trace_cache; }

    // The series leaves whatever chart it is in.
    void detachSeries();
    // Converts the trace again for the view's chart type; a trace without
    // points for it stays out of the chart.
    void refresh();

    void saveSettings(ZCore::ZSettings& settings) override;
    // Sets the visibility without the signal.
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalChangedSeriesVisibility();
    void signalChangedSeriesColor();

private:
    ZJNXChartView* _chart_view = nullptr;
    JNXTraceDataCache* _trace_cache = nullptr;
    QtCharts::QLineSeries* _series = nullptr;
};

} // namespace JNX
} // namespace ZChart
