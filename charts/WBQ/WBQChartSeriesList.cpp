#include "WBQChartSeriesList.h"

#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "charts/WBQ/WBQTraceDataCache.h"
#include "charts/WBQ/WBQTraceSeriesStore.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

namespace ZChart {
namespace WBQ {

using ZData::WBQ::EWBQScanChannels;

namespace {

EWBQScanChannels channelOf(quint16 channel)
{
    return EWBQScanChannels(qBound(1, int(channel), 2));
}

} // namespace

WBQSeriesFamily::Cache* WBQSeriesFamily::makeCache(View* view, TraceData* trace)
{
    return new WBQTraceDataCache(view->getScanDataProcessor(), trace);
}

WBQSeriesFamily::Store* WBQSeriesFamily::makeStore(View* view, Cache* cache)
{
    return new WBQTraceSeriesStore(view, cache);
}

const WBQSeriesFamily::TraceData* WBQSeriesFamily::traceOf(const Store* store)
{
    return store->traceCache()->traceData();
}

QtCharts::QLineSeries* WBQSeriesFamily::seriesOf(const Store* store, quint16 channel)
{
    const TraceData* trace = traceOf(store);
    if (!trace || trace->isChannelEmpty(channel))
        return nullptr;
    return store->series(EWBQScanChannels(channel));
}

bool WBQSeriesFamily::isEmpty(const Store* store, quint16 channel)
{
    return store->isSeriesEmpty(channelOf(channel));
}

void WBQSeriesFamily::setColor(Store* store, quint16 channel, const QColor& color)
{
    store->setSeriesColor(channelOf(channel), color);
}

void WBQSeriesFamily::setVisible(Store* store, quint16 channel, bool visible)
{
    store->setSeriesVisible(channelOf(channel), visible);
}

bool WBQSeriesFamily::isDTF(const View& view)
{
    return view.getChartType() == EWBQChartType::DTF;
}

bool WBQSeriesFamily::hasExtrema(const View& view)
{
    return view.getChartType() > EWBQChartType::POLAR && view.getChartType() < EWBQChartType::END;
}

void WBQSeriesFamily::findDTFPeaks(const View& view, const QVector<QPointF>& points, QVector<int>& peaks)
{
    if (view.getScanDataProcessor())
        view.getScanDataProcessor()->findDTFPeaks(points, peaks);
}

} // namespace WBQ
} // namespace ZChart
