#pragma once

#include "charts/JNX/EJNXChartType.h"
#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "core/common/IFactoryMethod.h"
#include "core/common/TScanPoint.h"

#include <QPointF>
#include <QVector>

namespace ZData {
namespace JNX {
class SJNXDataScan;
}
}

namespace ZChart {
namespace JNX {

class IJNXChartHost;
class ZJNXChartConfig;

// Turns the S11 points of the JNX sweep or of a stored trace into chart
// points. The conversions, the DTF transform and the peak search are the
// WBQ ones, run on the WBQ twin of the chart type; this class feeds them
// the JNX view's configuration and the JNX data scan's reference impedance.
class JNXChartScanDataProcessor : public ZCore::IFactoryMethod {
public:
    using TInputs = WBQ::WBQChartScanDataProcessor::TInputs;
    static constexpr int DTF_PEAKS = 10;

    explicit JNXChartScanDataProcessor(IJNXChartHost* chart_view);
    ~JNXChartScanDataProcessor() override;

    void create() override;

    // The live sweep, with the DTF window's time range. For every type but
    // DTF out already holds one element per scan point; for DTF scan is
    // replaced by its transform, so callers pass a copy.
    void process(QVector<ZData::TScanPoint>& scan, QVector<QPointF>& out, EJNXChartType chart_type) const;
    // A stored trace: the DTF time range of its own sweep.
    void processTrace(QVector<ZData::TScanPoint>& scan, QVector<QPointF>& out, EJNXChartType chart_type) const;
    // Peaks of a DTF series inside the view's DTF window.
    void findDTFPeaks(const QVector<QPointF>& points, QVector<int>& peaks) const;

    // ---- conversions without a chart ----
    static void convert(QVector<ZData::TScanPoint>& scan, QVector<QPointF>& out, EJNXChartType chart_type,
                        const ZJNXChartConfig& config, const TInputs& inputs);
    // Frequency charts draw x in MHz plus i × 1e-9; Smith, polar and DTF
    // points keep their own x.
    static void toChartX(QVector<QPointF>& points, EJNXChartType chart_type);
    // The ten highest points of the window [start, start + width) of a DTF
    // series spanning [0, range), each blanking 7.5 % of the window on both
    // sides; none at all without a series or a time range (before the first
    // sweep), so a peak always indexes the series.
    static void findDTFPeaks(const QVector<QPointF>& points, QVector<int>& peaks, double range, double start,
                             double width);

private:
    float refImpedance() const;

    IJNXChartHost* _chart_view = nullptr;
    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
};

} // namespace JNX
} // namespace ZChart
