/*
 * Keeps one line series in step with a stored trace: refresh() takes the series out of its chart,
 * asks the trace cache for points in the view's chart type and puts the series back only when
 * there is something to draw. Colour and visibility live in the series object, which is reused and
 * not rebuilt on a refresh.
 */
#include "JNXTraceSeriesStore.h"

#include "charts/JNX/JNXTraceDataCache.h"
#include "charts/JNX/ZJNXChartView.h"
#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

namespace ZChart {
namespace JNX {

JNXTraceSeriesStore::JNXTraceSeriesStore(ZJNXChartView* chart_view, JNXTraceDataCache* trace_cache)
    : QObject(nullptr)
    , _chart_view(chart_view)
    , _trace_cache(trace_cache)
    , _series(new QtCharts::QLineSeries())
{
    Z_ASSERT_PTR(_chart_view);
    Z_ASSERT_PTR(_trace_cache);
    refresh();
}

JNXTraceSeriesStore::~JNXTraceSeriesStore()
{
    // A chart owns the series it holds and removeSeries() hands it back, so detaching must come
    // before the delete.
    detachSeries();
    delete _series;
}

QColor JNXTraceSeriesStore::getColor() const
{
    return _series->color();
}

void JNXTraceSeriesStore::setColor(const QColor& color)
{
    _series->setColor(color);
    emit signalChangedSeriesColor();
}

bool JNXTraceSeriesStore::isVisible() const
{
    return _series->isVisible();
}

void JNXTraceSeriesStore::setVisible(bool visible)
{
    _series->setVisible(visible);
    emit signalChangedSeriesVisibility();
}

bool JNXTraceSeriesStore::isEmpty() const
{
    return _series->count() == 0;
}

void JNXTraceSeriesStore::detachSeries()
{
    if (_series->chart())
        _series->chart()->removeSeries(_series);
}

void JNXTraceSeriesStore::refresh()
{
    if (!_chart_view || !_trace_cache)
        return;
    const QVector<QPointF> points = _trace_cache->pointsFor(_chart_view->getChartType());
    // Detaching before the empty check keeps a trace without points for the new type from leaving
    // its old line in the chart.
    detachSeries();
    if (points.isEmpty() || !_chart_view->chart())
        return;
    _series->replace(points);
    _chart_view->chart()->addSeries(_series);
    if (_chart_view->getXAxis() && _chart_view->getYAxis()) {
        // An axis can be attached only to a series that is already in the same chart, so this
        // follows addSeries() and is repeated on each return.
        _series->attachAxis(_chart_view->getXAxis());
        _series->attachAxis(_chart_view->getYAxis());
    }
}

void JNXTraceSeriesStore::saveSettings(ZCore::ZSettings& settings)
{
    settings.setValue(QStringLiteral("is_visible"), isVisible());
}

void JNXTraceSeriesStore::restoreSettings(ZCore::ZSettings& settings)
{
    _series->setVisible(settings.value<bool>(QStringLiteral("is_visible"), true));
}

} // namespace JNX
} // namespace ZChart
