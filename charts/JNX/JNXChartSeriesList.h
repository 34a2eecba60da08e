#pragma once

#include "charts/abstract/TChartSeriesList.h"

#include <QColor>

namespace QtCharts {
class QLineSeries;
}

namespace ZData {
namespace JNX {
namespace TrM {
class JNXTraceData;
class JNXTracesStore;
}
}
}

namespace ZChart {
namespace JNX {

class JNXTraceDataCache;
class JNXTraceSeriesStore;
class ZJNXChartView;

// What the JNX series list adds to the shared one: one series per stored
// trace; there are no channels.
struct JNXSeriesFamily {
    using View = ZJNXChartView;
    using Cache = JNXTraceDataCache;
    using Store = JNXTraceSeriesStore;
    using TraceData = ZData::JNX::TrM::JNXTraceData;
    using TracesStore = ZData::JNX::TrM::JNXTracesStore;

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

// The series of a JNX chart view by series index (0 the live series, n the
// series of stored trace n - 1).
class JNXChartSeriesList : public Abstract::TChartSeriesList<JNXSeriesFamily> {
public:
    using TChartSeriesList::TChartSeriesList;
};

} // namespace JNX
} // namespace ZChart
