#include "JNXChartSeriesList.h"

#include "charts/JNX/JNXChartScanDataProcessor.h"
#include "charts/JNX/JNXTraceDataCache.h"
#include "charts/JNX/JNXTraceSeriesStore.h"
#include "charts/JNX/ZJNXChartView.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"

namespace ZChart {
namespace JNX {

JNXSeriesFamily::Cache* JNXSeriesFamily::makeCache(View* view, TraceData* trace)
{
    return new JNXTraceDataCache(view->getScanDataProcessor(), trace);
}

JNXSeriesFamily::Store* JNXSeriesFamily::makeStore(View* view, Cache* cache)
{
    return new JNXTraceSeriesStore(view, cache);
}

const JNXSeriesFamily::TraceData* JNXSeriesFamily::traceOf(const Store* store)
{
    return store->traceCache()->traceData();
}

QtCharts::QLineSeries* JNXSeriesFamily::seriesOf(const Store* store, quint16)
{
    return store->getSeries();
}

bool JNXSeriesFamily::isEmpty(const Store* store, quint16)
{
    return store->isEmpty();
}

void JNXSeriesFamily::setColor(Store* store, quint16, const QColor& color)
{
    store->setColor(color);
}

void JNXSeriesFamily::setVisible(Store* store, quint16, bool visible)
{
    store->setVisible(visible);
}

bool JNXSeriesFamily::isDTF(const View& view)
{
    return view.getChartType() == EJNXChartType::DTF;
}

bool JNXSeriesFamily::hasExtrema(const View& view)
{
    return view.getChartType() > EJNXChartType::POLAR && view.getChartType() < EJNXChartType::END;
}

void JNXSeriesFamily::findDTFPeaks(const View& view, const QVector<QPointF>& points, QVector<int>& peaks)
{
    if (view.getScanDataProcessor())
        view.getScanDataProcessor()->findDTFPeaks(points, peaks);
}

} // namespace JNX
} // namespace ZChart
