#include "JNXChartScanDataProcessor.h"

#include "charts/JNX/IJNXChartHost.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXDataScan.h"

#include <cmath>

namespace ZChart {
namespace JNX {

using ZData::TScanPoint;
using W = WBQ::WBQChartScanDataProcessor;

JNXChartScanDataProcessor::JNXChartScanDataProcessor(IJNXChartHost* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

JNXChartScanDataProcessor::~JNXChartScanDataProcessor() = default;

void JNXChartScanDataProcessor::create()
{
    _jnx_ds = ZData::JNX::Services::dataScan();
    Z_ASSERT_PTR(_jnx_ds);
}

float JNXChartScanDataProcessor::refImpedance() const
{
    return _jnx_ds ? _jnx_ds->getRefImpedance() : 50.0f;
}

void JNXChartScanDataProcessor::process(QVector<TScanPoint>& scan, QVector<QPointF>& out,
                                        EJNXChartType chart_type) const
{
    const ZJNXChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    if (!config) {
        if (chart_type == EJNXChartType::DTF)
            W::computeDTF(scan);
        return;
    }
    TInputs inputs;
    inputs.ref_impedance = refImpedance();
    inputs.dtf_range = config->getDTFConfig()->getMaxRange();
    convert(scan, out, chart_type, *config, inputs);
}

void JNXChartScanDataProcessor::processTrace(QVector<TScanPoint>& scan, QVector<QPointF>& out,
                                             EJNXChartType chart_type) const
{
    const ZJNXChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    if (!config)
        return;
    convert(scan, out, chart_type, *config, W::traceInputs(scan, *config->getDTFConfig(), refImpedance()));
}

void JNXChartScanDataProcessor::findDTFPeaks(const QVector<QPointF>& points, QVector<int>& peaks) const
{
    const ZJNXChartConfig* config = _chart_view ? _chart_view->getChartConfig() : nullptr;
    if (!config) {
        peaks.clear();
        return;
    }
    const Config::JNXConfigDTF* dtf = config->getDTFConfig();
    findDTFPeaks(points, peaks, dtf->getMaxRange(), dtf->getStart(), dtf->getWidth());
}

void JNXChartScanDataProcessor::convert(QVector<TScanPoint>& scan, QVector<QPointF>& out, EJNXChartType chart_type,
                                        const ZJNXChartConfig& config, const TInputs& inputs)
{
    const WBQ::EWBQChartType twin = wbqTwin(chart_type);
    if (twin != WBQ::EWBQChartType::NONE)
        W::convert(scan, out, twin, config, inputs);
}

void JNXChartScanDataProcessor::toChartX(QVector<QPointF>& points, EJNXChartType chart_type)
{
    const WBQ::EWBQChartType twin = wbqTwin(chart_type);
    if (twin != WBQ::EWBQChartType::NONE)
        W::toChartX(points, twin);
}

void JNXChartScanDataProcessor::findDTFPeaks(const QVector<QPointF>& points, QVector<int>& peaks, double range,
                                             double start, double width)
{
    if (points.isEmpty() || !(range > 0.0) || !std::isfinite(range)) {
        peaks.clear();
        return;
    }
    W::findDTFPeaks(points, peaks, range, start, width);
}

} // namespace JNX
} // namespace ZChart
