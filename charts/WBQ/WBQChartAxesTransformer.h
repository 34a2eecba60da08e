#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "core/common/IFactoryMethod.h"

#include <QHash>
#include <QLineF>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <functional>

namespace QtCharts {
class QChart;
class QLineSeries;
class QValueAxis;
}

namespace ZData {
namespace Abstract {
class ARangeSliced;
}
namespace WBQ {
class SWBQDataScan;
}
}

namespace ZChart {
namespace WBQ {

class ZWBQChartView;

namespace Config {
class WBQChartConfigObjects;
}

// Ranges, label formats and titles of a WBQ view's axes per chart type. The
// y range of a chart type that clamps its values also becomes the clamp
// range of that type's config. The range arithmetic is static, so it can be
// checked without a chart.
class WBQChartAxesTransformer : public ZCore::IFactoryMethod {
public:
    explicit WBQChartAxesTransformer(ZWBQChartView* chart_view);
    ~WBQChartAxesTransformer() override;

    void create() override;

    void applyAxes(EWBQChartType chart_type);
    void applyTitles();
    // Fit the y axis to the live series.
    void autoRangeY();
    void autoRangeLoss();
    void autoRangeImpedance();

    // What a set-up lays out: a view's axes, its sweep and, for Smith and
    // polar, the half sizes of its circular picture.
    struct TAxesTarget {
        QtCharts::QValueAxis* x_axis = nullptr;
        QtCharts::QValueAxis* y_axis = nullptr;
        const ZData::Abstract::ARangeSliced* range = nullptr;
        QSizeF circular_extent;
    };

    // ---- layouts of a chart type, shared with the one-port twin ----
    // Label formats and ranges of the chart type's axes; the y range of a
    // clamping type becomes its config's clamp range. False for a type
    // without a set-up.
    static bool setupAxes(EWBQChartType chart_type, const TAxesTarget& target,
                          const Config::WBQChartConfigObjects& config);
    // "quantity (unit)" titles of the chart type; false for Smith, polar and
    // anything else without titles.
    static bool setupTitles(EWBQChartType chart_type, QtCharts::QValueAxis* x_axis, QtCharts::QValueAxis* y_axis,
                            const Config::WBQChartConfigObjects& config);
    // The y axis fitted to the series; false (and the axis kept) when the
    // series has no finite y.
    static bool fitYToSeries(const QtCharts::QLineSeries* series, QtCharts::QValueAxis* y_axis);
    // autoRangeLoss and autoRangeImpedance: the fit, then the clamp ranges
    // of the chart type's configs follow the y axis.
    static void autoRange(EWBQChartType chart_type, const QtCharts::QLineSeries* series,
                          QtCharts::QValueAxis* y_axis, const Config::WBQChartConfigObjects& config);

    // ---- arithmetic without a chart ----
    // MHz from start to stop, with room for the 1e-9 offset of each point.
    static void frequencyRange(double start_hz, double stop_hz, quint32 points, double& lo, double& hi);
    // ref +- (y_ticks - 1) * step / 2.
    static void gridRange(double ref, double step, quint16 y_ticks, double& lo, double& hi);
    // The SWR range, never below 1; returns the reference level at its
    // centre.
    static double swrRange(double ref, double step, quint16 y_ticks, double& lo, double& hi);
    // The range fitted to the finite y values: the smallest to at least 0,
    // or -1 .. 0 when both ends meet. False when no y is finite.
    static bool fitRange(const QVector<QPointF>& points, double& lo, double& hi);
    // The last digit a printf label format shows (1 for %i and %d, 10^-p
    // for %.pf); 0 when it cannot tell.
    static double labelResolution(const QString& label_format);
    // A range whose ticks would not all read differently is widened around
    // itself to whole resolution steps, at least one per tick interval.
    static void widenToResolution(double resolution, int ticks, double& lo, double& hi);
    // "quantity (unit)".
    static QString title(const QString& quantity, const QString& unit);

    // The value axes of a new chart, x at the bottom and y at the left, both
    // attached to the series.
    static void createAxes(QtCharts::QChart* chart, QtCharts::QLineSeries* series, QtCharts::QValueAxis*& x_axis,
                           QtCharts::QValueAxis*& y_axis);
    // Scene line across the whole x axis at y, y limited to the y axis.
    static QLineF horizontalLine(QtCharts::QChart* chart, QtCharts::QLineSeries* series, double y);

private:
    void fillTables();
    TAxesTarget target(EWBQChartType chart_type) const;

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZWBQChartView* _chart_view = nullptr;
    QHash<EWBQChartType, std::function<void()>> _setups;
    QHash<EWBQChartType, std::function<void()>> _titles;
};

} // namespace WBQ
} // namespace ZChart
