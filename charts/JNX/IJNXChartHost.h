#pragma once

#include "charts/JNX/EJNXChartType.h"

#include <QSizeF>

namespace QtCharts {
class QLineSeries;
class QValueAxis;
}

namespace ZChart {
namespace JNX {

class ZJNXChartConfig;

// What the JNX chart math reads of the view it serves: the configuration,
// the axes, the live series and the size of the circular picture. Any of
// them may be null while the view has no chart.
class IJNXChartHost {
public:
    virtual ~IJNXChartHost() = default;

    virtual ZJNXChartConfig* getChartConfig() const = 0;
    virtual EJNXChartType getChartType() const = 0;
    virtual QtCharts::QValueAxis* getXAxis() const = 0;
    virtual QtCharts::QValueAxis* getYAxis() const = 0;
    virtual QtCharts::QLineSeries* getLiveSeries() const = 0;
    // Half width and half height of the Smith and polar picture in chart
    // units.
    virtual QSizeF getCircularExtent() const = 0;
};

} // namespace JNX
} // namespace ZChart
