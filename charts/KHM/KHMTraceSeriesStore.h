#pragma once

#include "core/common/IComponentSettings.h"

#include <QColor>
#include <QObject>

namespace QtCharts {
class QLineSeries;
}

namespace ZChart {
namespace KHM {

class KHMTraceDataCache;
class ZKHMChartView;

// The line series of one stored trace on one KHM view, with its colour and
// its visibility (`is_visible` in the view's "Traces" array).
class KHMTraceSeriesStore : public QObject, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    static constexpr const char* KEY_IS_VISIBLE = "is_visible";

    KHMTraceSeriesStore(ZKHMChartView* chart_view, KHMTraceDataCache* trace_cache);
    ~KHMTraceSeriesStore() override;

    // Rebuilds the series for the view's chart type; a trace without points
    // leaves it off the chart with its former points.
    void updateSeries();
    QtCharts::QLineSeries* getSeries() const { return _series; }
    KHMTraceDataCache* getTraceCache() const { return _trace_cache; }
    QColor getColor() const;
    void setColor(const QColor& color);
    bool isVisible() const;
    // Emits also when nothing changes.
    void setVisible(bool visible);
    bool isEmpty() const;

    void saveSettings(ZCore::ZSettings& settings) override;
    // Shows or hides the series without a signal; absent or not a bool:
    // shown.
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalChangedSeriesVisibility();
    void signalChangedSeriesColor();

private:
    ZKHMChartView* _chart_view = nullptr;
    KHMTraceDataCache* _trace_cache = nullptr;
    QtCharts::QLineSeries* _series = nullptr;
};

} // namespace KHM
} // namespace ZChart
