#pragma once

#include "charts/abstract/ChartSeriesMath.h"
#include "core/common/EnumPrinter.h"
#include "core/managers/stm/ZSettings.h"

#include <QChart>
#include <QColor>
#include <QLineSeries>
#include <QPair>
#include <QValueAxis>
#include <QVector>

namespace ZChart {
namespace Abstract {

// The series of a chart view by series index (0 the live series, n the
// series of stored trace n - 1): a data cache and a series store per stored
// trace in the traces store's order, and per series the DTF peaks and the
// extrema that the automatic marks use. Every family with stored traces
// shares it; Family says what differs:
//   View, Cache, Store, TraceData, TracesStore   the family's classes;
//   Cache* makeCache(View*, TraceData*);
//   Store* makeStore(View*, Cache*);
//   const TraceData* traceOf(const Store*);
//   QLineSeries* seriesOf(const Store*, quint16 channel)  null when the
//       trace holds no points of the channel;
//   bool isEmpty(const Store*, quint16 channel);
//   void setColor(Store*, quint16 channel, const QColor&);
//   void setVisible(Store*, quint16 channel, bool);
//   bool isDTF(const View&), hasExtrema(const View&)  for the chart type;
//   void findDTFPeaks(const View&, const QVector<QPointF>&, QVector<int>&).
// A family without channels passes any channel; its stores ignore it.
template <typename Family>
class TChartSeriesList {
public:
    using View = typename Family::View;
    using Cache = typename Family::Cache;
    using Store = typename Family::Store;
    using TraceData = typename Family::TraceData;
    using TracesStore = typename Family::TracesStore;

    // The live series and the six traces a traces store holds.
    static constexpr int MAX_SERIES = 7;

    explicit TChartSeriesList(View* chart_view)
        : _chart_view(chart_view)
    {
    }
    ~TChartSeriesList() { clearTraces(); }
    TChartSeriesList(const TChartSeriesList&) = delete;
    TChartSeriesList& operator=(const TChartSeriesList&) = delete;

    // Entry 0 the live series, 1 to 6 the stored traces (translucent).
    static const QVector<QColor>& palette()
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

    // The per-series lists with the live series' entry alone.
    void resetLive()
    {
        _dtf_peaks.reserve(MAX_SERIES);
        _dtf_peaks.resize(1);
        _extrema.reserve(MAX_SERIES);
        _extrema.resize(1);
    }
    // No stored trace and no per-series entry.
    void clearAll()
    {
        clearTraces();
        _dtf_peaks.clear();
        _extrema.clear();
    }

    int traceCount() const { return _stores.size(); }
    bool hasTraces() const { return !_stores.isEmpty(); }
    // Null outside the list.
    Store* store(int trace_index) const { return _stores.value(trace_index); }
    // The series of the channel; null for an index beyond the traces and
    // for a channel the trace holds no points of.
    QtCharts::QLineSeries* series(quint16 series_idx, quint16 channel) const
    {
        const Store* trace_store = series_idx > 0 ? store(series_idx - 1) : nullptr;
        return trace_store ? Family::seriesOf(trace_store, channel) : nullptr;
    }

    // A cache and a series store for the trace at the end of the list,
    // with its per-series entries.
    void appendTrace(TraceData* trace, quint16 channel)
    {
        Cache* cache = Family::makeCache(_chart_view, trace);
        _caches << cache;
        _stores << Family::makeStore(_chart_view, cache);
        recolor(channel);
        _dtf_peaks.resize(_stores.size() + 1);
        _extrema.resize(_stores.size() + 1);
        updateExtrema(quint16(_stores.size()));
    }
    void removeTrace(int trace_index, quint16 channel)
    {
        if (trace_index < 0 || trace_index >= _stores.size())
            return;
        delete _stores.takeAt(trace_index);
        delete _caches.takeAt(trace_index);
        recolor(channel);
        if (trace_index + 1 < _extrema.size()) {
            _dtf_peaks.removeAt(trace_index + 1);
            _extrema.removeAt(trace_index + 1);
        }
    }
    // The per-series lists keep their size until the next trace is loaded.
    void clearTraces()
    {
        qDeleteAll(_stores);
        _stores.clear();
        qDeleteAll(_caches);
        _caches.clear();
    }
    // Traces' series that hold points of the channel take palette entries
    // 1 up in list order; the live series goes back on top with entry 0.
    void recolor(quint16 channel)
    {
        QtCharts::QChart* chart = _chart_view->chart();
        QtCharts::QLineSeries* live = _chart_view->getLiveSeries();
        if (_stores.isEmpty() || !chart || !live)
            return;
        int entry = 0;
        for (Store* trace_store : qAsConst(_stores)) {
            if (Family::isEmpty(trace_store, channel))
                continue;
            ++entry;
            Family::setColor(trace_store, channel, palette().value(entry, palette().last()));
        }
        chart->removeSeries(live);
        chart->addSeries(live);
        live->attachAxis(_chart_view->getXAxis());
        live->attachAxis(_chart_view->getYAxis());
        live->setColor(palette().first());
    }
    void refreshTraces(quint16 channel)
    {
        for (int i = 0; i < _stores.size(); ++i) {
            _stores.at(i)->refresh();
            updateExtrema(quint16(i + 1));
        }
        recolor(channel);
    }
    void setTracesVisible(quint16 channel, bool visible)
    {
        for (Store* trace_store : qAsConst(_stores))
            Family::setVisible(trace_store, channel, visible);
    }

    // Peaks (DTF only) and extrema (all but Smith and polar) of a series
    // with points; nothing for an empty one.
    void updateExtrema(quint16 series_idx)
    {
        const QtCharts::QLineSeries* line = _chart_view->seriesAt(series_idx);
        if (!line || line->count() == 0 || series_idx >= _extrema.size())
            return;
        const QVector<QPointF> points = line->pointsVector();
        if (Family::isDTF(*_chart_view))
            Family::findDTFPeaks(*_chart_view, points, _dtf_peaks[series_idx]);
        if (Family::hasExtrema(*_chart_view))
            _extrema[series_idx] = ChartSeriesMath::findMinMaxIndices(points);
    }
    const QVector<QVector<int>>& peaks() const { return _dtf_peaks; }
    const QVector<QPair<int, int>>& extrema() const { return _extrema; }

    // The array "Traces": one entry per series store whose trace comes from
    // an existing file, memory traces skipped; removed when there is none.
    void save(ZCore::ZSettings& settings, const TracesStore* traces_store) const
    {
        settings.remove(tracesKey());
        if (_stores.isEmpty() || !traces_store || traces_store->getLoadedFromFileCount() == 0)
            return;
        settings.beginWriteArray(tracesKey());
        unsigned int entry = 0;
        for (Store* trace_store : _stores) {
            const TraceData* trace = Family::traceOf(trace_store);
            if (!trace || !trace->isLoadedFromFile())
                continue;
            settings.setArrayIndex(entry++);
            trace_store->saveSettings(settings);
        }
        settings.endArray();
    }
    // Usable entries (those not ignored) and series stores in step, as far
    // as both go: entries beyond the last store are not read.
    void restore(ZCore::ZSettings& settings, const QVector<qint16>& ignored)
    {
        // A hand-edited "Traces" that is not a list of groups is not read.
        if (settings.typeOf(tracesKey()) != YAML::NodeType::Map)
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

private:
    static QString tracesKey()
    {
        return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Traces);
    }

    View* _chart_view = nullptr;
    QVector<Cache*> _caches;
    QVector<Store*> _stores;
    QVector<QVector<int>> _dtf_peaks;
    QVector<QPair<int, int>> _extrema;
};

} // namespace Abstract
} // namespace ZChart
