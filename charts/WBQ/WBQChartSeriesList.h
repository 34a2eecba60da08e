#pragma once

#include "charts/abstract/TChartSeriesList.h"

#include <QColor>

namespace QtCharts {
class QLineSeries;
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

// What the WBQ series list adds to the shared one: two series per stored
// trace, one per scan channel.
struct WBQSeriesFamily {
    using View = ZWBQChartView;
    using Cache = WBQTraceDataCache;
    using Store = WBQTraceSeriesStore;
    using TraceData = ZData::WBQ::TrM::WBQTraceData;
    using TracesStore = ZData::WBQ::TrM::WBQTracesStore;

    static Cache* makeCache(View* view, TraceData* trace);
    static Store* makeStore(View* view, Cache* cache);
    static const TraceData* traceOf(const Store* store);
    static QtCharts::QLineSeries* seriesOf(const Store* store, quint16 channel);
    static bool isEmpty(const Store* store, quint16 channel);
    static void setColor(Store* store, quint16 channel, const QColor& color);
    static void setVisible(Store* store, quint16 channel, bool visible);
    static bool isDTF(const View& view);
    static bool hasExtrema(const View& view);
    static void findDTFPeaks(const View& view, const QVector<QPointF>& points, QVector<int>& peaks);
};

// The series of a WBQ chart view by series index (0 the live series, n the
// series of stored trace n - 1), the stored traces' series of the view's
// scan channel.
class WBQChartSeriesList : public Abstract::TChartSeriesList<WBQSeriesFamily> {
public:
    using TChartSeriesList::TChartSeriesList;
};

} // namespace WBQ
} // namespace ZChart
