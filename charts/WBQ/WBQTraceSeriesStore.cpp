/*
 * Keeps one line per channel for a stored trace and shows the one that matches the view's channel.
 * The store frees both lines itself, so a line has to leave its chart before it is deleted. A
 * refresh converts the points, takes both lines out, then fills one line, adds it and ties it to
 * the axes. Visibility lives on the line objects and therefore outlasts these moves.
 */
#include "WBQTraceSeriesStore.h"

#include "charts/WBQ/WBQTraceDataCache.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/stm/ZSettings.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

namespace ZChart {
namespace WBQ {

using ZData::WBQ::EWBQScanChannels;

namespace {

// -1 for a value that names no single channel (BOTH, unset).
int slotOf(EWBQScanChannels channel)
{
    // The result is a position in _series, so it has to match the order in which the constructor
    // appends the lines.
    switch (channel) {
    case EWBQScanChannels::S11:
        return 0;
    case EWBQScanChannels::S21:
        return 1;
    default:
        return -1;
    }
}

} // namespace

WBQTraceSeriesStore::WBQTraceSeriesStore(ZWBQChartView* chart_view, WBQTraceDataCache* trace_cache)
    : QObject(nullptr)
    , _chart_view(chart_view)
    , _trace_cache(trace_cache)
{
    Z_ASSERT_PTR(_chart_view);
    Z_ASSERT_PTR(_trace_cache);
    _series << new QtCharts::QLineSeries() << new QtCharts::QLineSeries();
    // Comes last because refresh looks up a line in _series and writes to it.
    refresh();
}

WBQTraceSeriesStore::~WBQTraceSeriesStore()
{
    // A chart owns the series added to it and gives that ownership back on removal. Deleting the
    // lines first would leave the chart holding dangling pointers.
    detachSeries();
    qDeleteAll(_series);
    _series.clear();
}

QtCharts::QLineSeries* WBQTraceSeriesStore::series(EWBQScanChannels channel) const
{
    // QVector::value returns null for the index -1, which is how a value without a single channel
    // ends up as a null line.
    return _series.value(slotOf(channel));
}

QColor WBQTraceSeriesStore::seriesColor(EWBQScanChannels channel) const
{
    const QtCharts::QLineSeries* line = series(channel);
    return line ? line->color() : QColor();
}

bool WBQTraceSeriesStore::isSeriesVisible(EWBQScanChannels channel) const
{
    const QtCharts::QLineSeries* line = series(channel);
    return line && line->isVisible();
}

bool WBQTraceSeriesStore::isSeriesEmpty(EWBQScanChannels channel) const
{
    const QtCharts::QLineSeries* line = series(channel);
    return !line || line->count() == 0;
}

void WBQTraceSeriesStore::setSeriesColor(EWBQScanChannels channel, const QColor& color)
{
    QtCharts::QLineSeries* line = series(channel);
    if (!Z_ASSERT_PTR(line))
        return;
    line->setColor(color);
    // Sent without comparing colors, so setting the same color again also notifies.
    emit signalChangedSeriesColor(channel);
}

void WBQTraceSeriesStore::setSeriesVisible(EWBQScanChannels channel, bool visible)
{
    QtCharts::QLineSeries* line = series(channel);
    if (!Z_ASSERT_PTR(line))
        return;
    line->setVisible(visible);
    emit signalChangedSeriesVisibility(channel);
}

void WBQTraceSeriesStore::detachSeries()
{
    for (QtCharts::QLineSeries* line : qAsConst(_series)) {
        if (line->chart())
            line->chart()->removeSeries(line);
    }
}

void WBQTraceSeriesStore::refresh()
{
    if (!_chart_view || !_trace_cache)
        return;
    const quint16 channel = _chart_view->getScanChannel();
    const QVector<QPointF> points = _trace_cache->chartPoints(channel, _chart_view->getChartType());
    // Both lines go, not just the current one: after a switch from S11 to S21 the old line would
    // otherwise stay in the chart. It also happens before the empty check, so a channel without
    // points shows nothing.
    detachSeries();
    if (points.isEmpty() || !_chart_view->chart())
        return;
    // Uses the same clamp as chartPoints, so the line and the points belong to the same channel.
    QtCharts::QLineSeries* line = series(EWBQScanChannels(qBound(1, int(channel), 2)));
    line->replace(points);
    if (!line->chart())
        _chart_view->chart()->addSeries(line);
    // Axes can be attached only once the line is in the chart, hence after addSeries.
    if (_chart_view->getXAxis() && _chart_view->getYAxis()) {
        line->attachAxis(_chart_view->getXAxis());
        line->attachAxis(_chart_view->getYAxis());
    }
}

void WBQTraceSeriesStore::saveSettings(ZCore::ZSettings& settings)
{
    for (EWBQScanChannels channel : {EWBQScanChannels::S11, EWBQScanChannels::S21}) {
        settings.beginGroup(ZCore::EnumPrinter<EWBQScanChannels>::toString(channel));
        settings.setValue(QStringLiteral("is_visible"), isSeriesVisible(channel));
        settings.endGroup();
    }
}

void WBQTraceSeriesStore::restoreSettings(ZCore::ZSettings& settings)
{
    for (EWBQScanChannels channel : {EWBQScanChannels::S11, EWBQScanChannels::S21}) {
        settings.beginGroup(ZCore::EnumPrinter<EWBQScanChannels>::toString(channel));
        // A missing key means visible. The line is set directly, so restoring does not send
        // signalChangedSeriesVisibility.
        series(channel)->setVisible(settings.value<bool>(QStringLiteral("is_visible"), true));
        settings.endGroup();
    }
}

} // namespace WBQ
} // namespace ZChart
