#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "core/common/IFactoryMethod.h"
#include "core/common/TScanPoint.h"

#include <QHash>
#include <QPair>
#include <QPointF>
#include <QVector>

namespace ZData {
namespace WBQ {
class SWBQDataScan;
}
}

namespace ZChart {
namespace WBQ {

class ZWBQChartView;

namespace Config {
class WBQChartConfigObjects;
class WBQConfigDTF;
}

// Turns the scan points of one channel into chart points for every chart
// type. The conversions themselves are static and take the configuration
// and the sweep values they need, so they run without a chart; the member
// operations feed them from the view and the data scan.
class WBQChartScanDataProcessor : public ZCore::IFactoryMethod {
public:
    // What a conversion needs besides the chart configuration.
    struct TInputs {
        float ref_impedance = 50.0f; // ohms, the impedance charts
        double freq_step_hz = 0.0;   // the group delay
        double dtf_range = 0.0;      // T in the DTF domain's units
    };
    using Converter = QPointF (*)(const ZData::TScanPoint& point, const Config::WBQChartConfigObjects& config,
                                  const TInputs& inputs);

    explicit WBQChartScanDataProcessor(ZWBQChartView* chart_view);
    ~WBQChartScanDataProcessor() override;

    void create() override;

    // The live sweep: the sweep's configured step and the DTF window's time
    // range. out holds one element per scan point; for DTF scan is replaced
    // by the transform, so callers pass a copy.
    void process(QVector<ZData::TScanPoint>& scan, QVector<QPointF>& out, EWBQChartType chart_type) const;
    // A stored trace: the step and the time range of its own points.
    void processTrace(QVector<ZData::TScanPoint>& scan, QVector<QPointF>& out, EWBQChartType chart_type) const;
    // Peaks of a DTF series inside the view's DTF window.
    void findDTFPeaks(const QVector<QPointF>& points, QVector<int>& peaks) const;

    // ---- conversions without a chart ----
    // The inputs of a stored trace: its own frequency step and the time
    // range of its own sweep by the DTF window's rule.
    static TInputs traceInputs(const QVector<ZData::TScanPoint>& scan, const Config::WBQConfigDTF& dtf,
                               float ref_impedance);
    // Frequency charts draw x in MHz plus i × 1e-9, so that x strictly
    // increases; Smith, polar and DTF points keep their own x.
    static void toChartX(QVector<QPointF>& points, EWBQChartType chart_type);
    static void convert(QVector<ZData::TScanPoint>& scan, QVector<QPointF>& out, EWBQChartType chart_type,
                        const Config::WBQChartConfigObjects& config, const TInputs& inputs);
    // The point converter of a chart type; null for DTF, the unwrapped
    // phase, the group delay and anything else without one.
    static Converter converterFor(EWBQChartType chart_type);
    template <typename F>
    static void mapPoints(const QVector<ZData::TScanPoint>& scan, QVector<QPointF>& out, F converter);

    // Level drawn and read out for a magnitude of 0 (and anything below it):
    // far under any level an instrument measures, and finite.
    static constexpr float LOG_MAG_FLOOR_DB = -200.0f;
    // 20 log10 of a magnitude, not below the floor.
    static float logMagDb(float magnitude);

    static QPointF linMag(const ZData::TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs& inputs);
    static QPointF logMag(const ZData::TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs& inputs);
    static QPointF phase(const ZData::TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs& inputs);
    static QPointF swr(const ZData::TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs& inputs);
    static QPointF circular(const ZData::TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs& inputs);
    static QPointF loss(const ZData::TScanPoint& point, const Config::WBQChartConfigObjects& config, const TInputs& inputs);
    static QPointF impedanceAbs(const ZData::TScanPoint& point, const Config::WBQChartConfigObjects& config,
                                const TInputs& inputs);
    static QPointF impedanceRe(const ZData::TScanPoint& point, const Config::WBQChartConfigObjects& config,
                               const TInputs& inputs);
    static QPointF impedanceIm(const ZData::TScanPoint& point, const Config::WBQChartConfigObjects& config,
                               const TInputs& inputs);

    // v above max becomes max; then anything not above min (NaN too)
    // becomes min.
    static double clamp(double v, double min, double max);
    // Unwraps phases in radians in place; fewer than two are left alone, and
    // one that is not finite is stepped over.
    static void unwrap(QVector<double>& phases);
    // Fewer than two points give an empty out. A point not measured has no
    // y (NaN), and in the group delay neither has the point before it.
    static void unwrappedPhase(const QVector<ZData::TScanPoint>& scan, QVector<QPointF>& out);
    static void groupDelay(const QVector<ZData::TScanPoint>& scan, QVector<QPointF>& out, double freq_step_hz);
    // Replaces scan by its transform: M points, M the next power of two; a
    // value that is not finite counts as 0.
    static void computeDTF(QVector<ZData::TScanPoint>& scan);
    // The dB values of a transformed scan against x in [0, range), clamped
    // to [min, max]; a level of 0 is min.
    static void dtfPoints(const QVector<ZData::TScanPoint>& transformed, QVector<QPointF>& out, double range,
                          double min, double max);
    // Ten indices of the highest points inside the window [start, start +
    // width) of a series spanning [0, range); all in the same units.
    static void findDTFPeaks(const QVector<QPointF>& points, QVector<int>& peaks, double range, double start,
                             double width);
    // The step between the first and the last of the points; 0 for fewer
    // than two.
    static double frequencyStepOf(const QVector<ZData::TScanPoint>& scan);

private:
    ZWBQChartView* _chart_view = nullptr;
    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    QHash<EWBQChartType, Converter> _converters;
};

template <typename F>
void WBQChartScanDataProcessor::mapPoints(const QVector<ZData::TScanPoint>& scan, QVector<QPointF>& out,
                                          F converter)
{
    const int n = qMin(scan.size(), out.size());
    const ZData::TScanPoint* in = scan.constData();
    QPointF* dst = out.data();
    for (int i = 0; i < n; ++i)
        dst[i] = converter(in[i]);
}

} // namespace WBQ
} // namespace ZChart
