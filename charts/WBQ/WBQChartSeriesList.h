#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "core/services/WBQ/EWBQScanChannels.h"

#include <QColor>
#include <QPair>
#include <QVector>

namespace QtCharts {
class QLineSeries;
}

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace WBQ {
namespace TrM {
class WBQTraceData;
class WBQTracesStore;
}
}
}

namespace ZChart {
namespace WBQ {

class WBQTraceDataCache;
class WBQTraceSeriesStore;
class ZWBQChartView;

// The series of a WBQ chart view by series index (0 the live series, n the
// series of stored trace n - 1): a data cache and a series store per stored
// trace in the traces store's order, and per series the DTF peaks and the
// extrema that the automatic marks use.
class WBQChartSeriesList {
public:
    // The live series and the six traces a traces store holds.
    static constexpr int MAX_SERIES = 7;

    explicit WBQChartSeriesList(ZWBQChartView* chart_view);
    ~WBQChartSeriesList();
    WBQChartSeriesList(const WBQChartSeriesList&) = delete;
    WBQChartSeriesList& operator=(const WBQChartSeriesList&) = delete;

    // Entry 0 the live series, 1 to 6 the stored traces (translucent).
    static const QVector<QColor>& palette();

    // The per-series lists with the live series' entry alone.
    void resetLive();
    // No stored trace and no per-series entry.
    void clearAll();

    int traceCount() const { return _stores.size(); }
    bool hasTraces() const { return !_stores.isEmpty(); }
    // Null outside the list.
    WBQTraceSeriesStore* store(int trace_index) const { return _stores.value(trace_index); }
    // The series of the channel; null for an index beyond the traces and
    // for a channel the trace holds no points of.
    QtCharts::QLineSeries* series(quint16 series_idx, quint16 channel) const;

    // A cache and a series store for the trace at the end of the list,
    // with its per-series entries.
    void appendTrace(ZData::WBQ::TrM::WBQTraceData* trace);
    void removeTrace(int trace_index);
    void clearTraces();
    // Traces' series that hold points of the channel take palette entries
    // 1 up in list order; the live series goes back on top with entry 0.
    void recolor(quint16 channel);
    void refreshTraces();
    void setTracesVisible(quint16 channel, bool visible);

    // Peaks (DTF only) and extrema (all but Smith and polar) of a series
    // with points; nothing for an empty one.
    void updateExtrema(quint16 series_idx);
    const QVector<QVector<int>>& peaks() const { return _dtf_peaks; }
    const QVector<QPair<int, int>>& extrema() const { return _extrema; }

    // The array "Traces": one entry per series store whose trace comes from
    // an existing file, memory traces skipped; removed when there is none.
    void save(ZCore::ZSettings& settings, const ZData::WBQ::TrM::WBQTracesStore* traces_store) const;
    // Usable entries (those not ignored) and series stores in step, as far
    // as both go: entries beyond the last store are not read.
    void restore(ZCore::ZSettings& settings, const QVector<qint16>& ignored);

private:
    ZWBQChartView* _chart_view = nullptr;
    QVector<WBQTraceDataCache*> _caches;
    QVector<WBQTraceSeriesStore*> _stores;
    QVector<QVector<int>> _dtf_peaks;
    QVector<QPair<int, int>> _extrema;
};

} // namespace WBQ
} // namespace ZChart
