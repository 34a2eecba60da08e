#include "KHMTraceSeriesStore.h"

#include "charts/KHM/KHMTraceDataCache.h"
#include "charts/KHM/ZKHMChartView.h"
#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

namespace ZChart {
namespace KHM {

KHMTraceSeriesStore::KHMTraceSeriesStore(ZKHMChartView* chart_view, KHMTraceDataCache* trace_cache)
    : _chart_view(chart_view)
    , _trace_cache(trace_cache)
    , _series(new QtCharts::QLineSeries())
{
    Z_ASSERT_PTR(_chart_view);
    Z_ASSERT_PTR(_trace_cache);
    updateSeries();
}

KHMTraceSeriesStore::~KHMTraceSeriesStore()
{
    if (_series->chart())
        _series->chart()->removeSeries(_series);
    delete _series;
}

void KHMTraceSeriesStore::updateSeries()
{
    if (!_chart_view || !_trace_cache)
        return;
    const QVector<QPointF> points = _trace_cache->points(EKHMChartType(_chart_view->getChartType()));
    if (_series->chart())
        _series->chart()->removeSeries(_series);
    if (points.isEmpty())
        return;
    QtCharts::QChart* chart = _chart_view->chart();
    if (!chart || !_chart_view->getAxisX() || !_chart_view->getAxisY())
        return;
    // Visibility survives the rebuild: removing the series kept it.
    const bool visible = _series->isVisible();
    _series->clear();
    _series->replace(points);
    chart->addSeries(_series);
    _series->attachAxis(_chart_view->getAxisX());
    _series->attachAxis(_chart_view->getAxisY());
    _series->setVisible(visible);
}

QColor KHMTraceSeriesStore::getColor() const
{
    return _series->color();
}

void KHMTraceSeriesStore::setColor(const QColor& color)
{
    _series->setColor(color);
    emit signalChangedSeriesColor();
}

bool KHMTraceSeriesStore::isVisible() const
{
    return _series->isVisible();
}

void KHMTraceSeriesStore::setVisible(bool visible)
{
    _series->setVisible(visible);
    emit signalChangedSeriesVisibility();
}

bool KHMTraceSeriesStore::isEmpty() const
{
    return _series->count() == 0;
}

void KHMTraceSeriesStore::saveSettings(ZCore::ZSettings& settings)
{
    settings.setValue(QLatin1String(KEY_IS_VISIBLE), _series->isVisible());
}

void KHMTraceSeriesStore::restoreSettings(ZCore::ZSettings& settings)
{
    _series->setVisible(settings.value(QLatin1String(KEY_IS_VISIBLE), true));
}

} // namespace KHM
} // namespace ZChart
