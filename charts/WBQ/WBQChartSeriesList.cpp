#include "WBQChartSeriesList.h"

#include "charts/abstract/ChartSeriesMath.h"
#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "charts/WBQ/WBQTraceDataCache.h"
#include "charts/WBQ/WBQTraceSeriesStore.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/common/EnumPrinter.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

namespace ZChart {
namespace WBQ {

using ZData::WBQ::EWBQScanChannels;

namespace {

QString tracesKey()
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Traces);
}

EWBQScanChannels channelOf(quint16 channel)
{
    return EWBQScanChannels(qBound(1, int(channel), 2));
}

} // namespace

WBQChartSeriesList::WBQChartSeriesList(ZWBQChartView* chart_view)
    : _chart_view(chart_view)
{
}

WBQChartSeriesList::~WBQChartSeriesList()
{
    clearTraces();
}

const QVector<QColor>& WBQChartSeriesList::palette()
{
    static const QVector<QColor> colors = [] {
        QVector<QColor> out;
        for (const char* name : {"#38AD6B", "#2FACE8", "#EB8817", "#EC5EFF", "#00E5BB", "#8500E5", "#FFFFFF"})
            out << QColor(QLatin1String(name));
        for (int i = 1; i < out.size(); ++i)
            out[i].setAlphaF(0.45);
        return out;
    }();
    return colors;
}

void WBQChartSeriesList::resetLive()
{
    _dtf_peaks.reserve(MAX_SERIES);
    _dtf_peaks.resize(1);
    _extrema.reserve(MAX_SERIES);
    _extrema.resize(1);
}

void WBQChartSeriesList::clearAll()
{
    clearTraces();
    _dtf_peaks.clear();
    _extrema.clear();
}

QtCharts::QLineSeries* WBQChartSeriesList::series(quint16 series_idx, quint16 channel) const
{
    const WBQTraceSeriesStore* trace_store = series_idx > 0 ? store(series_idx - 1) : nullptr;
    if (!trace_store)
        return nullptr;
    const ZData::WBQ::TrM::WBQTraceData* trace = trace_store->traceCache()->traceData();
    if (!trace || trace->isChannelEmpty(channel))
        return nullptr;
    return trace_store->series(EWBQScanChannels(channel));
}

void WBQChartSeriesList::appendTrace(ZData::WBQ::TrM::WBQTraceData* trace)
{
    auto* cache = new WBQTraceDataCache(_chart_view->getScanDataProcessor(), trace);
    _caches << cache;
    _stores << new WBQTraceSeriesStore(_chart_view, cache);
    recolor(_chart_view->getScanChannel());
    _dtf_peaks.resize(_stores.size() + 1);
    _extrema.resize(_stores.size() + 1);
    updateExtrema(quint16(_stores.size()));
}

void WBQChartSeriesList::removeTrace(int trace_index)
{
    if (trace_index < 0 || trace_index >= _stores.size())
        return;
    delete _stores.takeAt(trace_index);
    delete _caches.takeAt(trace_index);
    recolor(_chart_view->getScanChannel());
    if (trace_index + 1 < _extrema.size()) {
        _dtf_peaks.removeAt(trace_index + 1);
        _extrema.removeAt(trace_index + 1);
    }
}

// The per-series lists keep their size until the next trace is loaded.
void WBQChartSeriesList::clearTraces()
{
    qDeleteAll(_stores);
    _stores.clear();
    qDeleteAll(_caches);
    _caches.clear();
}

void WBQChartSeriesList::recolor(quint16 channel)
{
    QtCharts::QChart* chart = _chart_view->chart();
    QtCharts::QLineSeries* live = _chart_view->getLiveSeries();
    if (_stores.isEmpty() || !chart || !live)
        return;
    int entry = 0;
    for (WBQTraceSeriesStore* trace_store : qAsConst(_stores)) {
        if (trace_store->isSeriesEmpty(channelOf(channel)))
            continue;
        ++entry;
        trace_store->setSeriesColor(channelOf(channel), palette().value(entry, palette().last()));
    }
    chart->removeSeries(live);
    chart->addSeries(live);
    live->attachAxis(_chart_view->getXAxis());
    live->attachAxis(_chart_view->getYAxis());
    live->setColor(palette().first());
}

void WBQChartSeriesList::refreshTraces()
{
    for (int i = 0; i < _stores.size(); ++i) {
        _stores.at(i)->refresh();
        updateExtrema(quint16(i + 1));
    }
    recolor(_chart_view->getScanChannel());
}

void WBQChartSeriesList::setTracesVisible(quint16 channel, bool visible)
{
    for (WBQTraceSeriesStore* trace_store : qAsConst(_stores))
        trace_store->setSeriesVisible(channelOf(channel), visible);
}

void WBQChartSeriesList::updateExtrema(quint16 series_idx)
{
    const QtCharts::QLineSeries* line = _chart_view->seriesAt(series_idx);
    if (!line || line->count() == 0 || series_idx >= _extrema.size())
        return;
    const QVector<QPointF> points = line->pointsVector();
    const EWBQChartType type = _chart_view->getChartType();
    if (type == EWBQChartType::DTF && _chart_view->getScanDataProcessor())
        _chart_view->getScanDataProcessor()->findDTFPeaks(points, _dtf_peaks[series_idx]);
    if (type > EWBQChartType::POLAR && type < EWBQChartType::END)
        _extrema[series_idx] = Abstract::ChartSeriesMath::findMinMaxIndices(points);
}

void WBQChartSeriesList::save(ZCore::ZSettings& settings,
                              const ZData::WBQ::TrM::WBQTracesStore* traces_store) const
{
    settings.remove(tracesKey());
    if (_stores.isEmpty() || !traces_store || traces_store->getLoadedFromFileCount() == 0)
        return;
    settings.beginWriteArray(tracesKey());
    unsigned int entry = 0;
    for (WBQTraceSeriesStore* trace_store : _stores) {
        const ZData::WBQ::TrM::WBQTraceData* trace = trace_store->traceCache()->traceData();
        if (!trace || !trace->isLoadedFromFile())
            continue;
        settings.setArrayIndex(entry++);
        trace_store->saveSettings(settings);
    }
    settings.endArray();
}

void WBQChartSeriesList::restore(ZCore::ZSettings& settings, const QVector<qint16>& ignored)
{
    // A hand-edited "Traces" that is not a list of groups is not read.
    if (!settings.value(tracesKey()).IsMap())
        return;
    const int entries = settings.beginReadArray(tracesKey());
    int next_store = 0;
    for (int i = 0; i < entries && next_store < _stores.size(); ++i) {
        if (ignored.contains(qint16(i)))
            continue;
        settings.setArrayIndex(unsigned(i));
        _stores.at(next_store++)->restoreSettings(settings);
    }
    settings.endArray();
}

} // namespace WBQ
} // namespace ZChart
