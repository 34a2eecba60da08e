#pragma once

#include "charts/WBQ/EWBQChartType.h"

#include <QChartView>
#include <QSizeF>

namespace QtCharts {
class QLineSeries;
class QValueAxis;
}

namespace ZChart {
namespace WBQ {

class ZWBQChartConfig;

// The chart view of the two-port network analyzer.
class ZWBQChartView : public QtCharts::QChartView {
    Q_OBJECT
public:
    explicit ZWBQChartView(QWidget* parent = nullptr);
    ~ZWBQChartView() override;

    ZWBQChartConfig* getChartConfig() const { return _chart_config; }
    EWBQChartType getChartType() const;
    QSizeF getCircularExtent() const { return _circular_extent; }
    QtCharts::QValueAxis* getXAxis() const { return _x_axis; }
    QtCharts::QValueAxis* getYAxis() const { return _y_axis; }
    QtCharts::QLineSeries* getLiveSeries() const { return _live_series; }

private:
    ZWBQChartConfig* _chart_config = nullptr;
    QtCharts::QLineSeries* _live_series = nullptr;
    QSizeF _circular_extent{1.0, 1.0};
    QtCharts::QValueAxis* _x_axis = nullptr;
    QtCharts::QValueAxis* _y_axis = nullptr;
};

} // namespace WBQ
} // namespace ZChart
