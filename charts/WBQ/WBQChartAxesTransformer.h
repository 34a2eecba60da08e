#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "core/common/IFactoryMethod.h"

#include <QHash>
#include <QLineF>
#include <QPointF>
#include <QString>
#include <QVector>
#include <functional>

namespace QtCharts {
class QChart;
class QLineSeries;
class QValueAxis;
}

namespace ZData {
namespace WBQ {
class SWBQDataScan;
}
}

namespace ZChart {
namespace WBQ {

class ZWBQChartView;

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
    void setupFrequencyX();
    void setY(double lo, double hi, const char* format);
    void setupAxesLogMag();
    void setupAxesLinMag();
    void setupAxesPhase();
    void setupAxesSWR();
    void setupAxesCircular();
    void setupAxesLoss();
    void setupAxesDTF();
    void setupAxesUnwrappedPhase();
    void setupAxesGroupDelay();
    void setupAxesImpedance();
    void setTitles(const QString& x_title, const QString& y_title);
    void setTitlesLogMag();
    void setTitlesLinMag();
    void setTitlesPhase();
    void setTitlesSWR();
    void setTitlesLoss();
    void setTitlesGroupDelay();
    void setTitlesImpedance();
    void setTitlesDTF();
    // False when the live series has no finite y; the axis stays.
    bool fitYToLiveSeries();
    QString frequencyTitle() const;

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZWBQChartView* _chart_view = nullptr;
    QHash<EWBQChartType, std::function<void()>> _setups;
    QHash<EWBQChartType, std::function<void()>> _titles;
};

} // namespace WBQ
} // namespace ZChart
