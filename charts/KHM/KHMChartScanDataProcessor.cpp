#include "KHMChartScanDataProcessor.h"

#include "core/common/ZAssert.h"
#include "core/services/khm/KHMServices.h"

namespace ZChart {
namespace KHM {

KHMChartScanDataProcessor::KHMChartScanDataProcessor(ZKHMChartView* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

KHMChartScanDataProcessor::~KHMChartScanDataProcessor() = default;

void KHMChartScanDataProcessor::create()
{
    _khm_ds = ZData::KHM::Services::dataScan();
    Z_ASSERT_PTR(_khm_ds);
}

void KHMChartScanDataProcessor::process(const QVector<QPointF>& source, QVector<QPointF>& destination,
                                        EKHMChartType chart_type) const
{
    const auto converter = _converters.constFind(chart_type);
    if (converter == _converters.constEnd())
        return;
    for (int i = 0; i < source.size() && i < destination.size(); ++i)
        destination[i] = (*converter)(source[i]);
}

} // namespace KHM
} // namespace ZChart
