/*
 * Names the concrete JNX classes for the shared view template and declares the view built from it.
 * The template takes its types and its access to the services from JNXViewFamily at compile time,
 * while the virtual functions of ZJNXChartView supply the behaviour chosen at run time. The view
 * also implements IJNXChartHost, so the chart math can read it through that interface without
 * knowing the template. Scan signals end in small slots, one asking for a redraw and another
 * marking the sweep as not complete.
 */
#pragma once

#include "charts/JNX/EJNXChartTargetLabels.h"
#include "charts/JNX/EJNXChartTargetUnits.h"
#include "charts/JNX/EJNXChartType.h"
#include "charts/JNX/IJNXChartHost.h"
#include "charts/abstract/TChartViewKeys.h"
#include "charts/abstract/TVnaChartView.h"

#include <QMetaObject>
#include <QVector>

namespace ZData {
namespace JNX {
class SJNXCalibration;
class SJNXDataScan;
class SJNXTraces;
namespace DS {
class JNXRangeSliced;
}
namespace TrM {
class JNXTracesStore;
}
}
}

namespace ZChart {
namespace JNX {

class JNXChartAxesTransformer;
class JNXChartScanDataProcessor;
class JNXChartSeriesList;
class JNXDataMarkProcessor;
class JNXTraceSeriesStore;
class ZJNXChartConfig;
// Declared ahead because the family names the view as a type, while the view needs the finished
// family as its template argument.
class ZJNXChartView;
class ZJNXMark;
class ZJNXMarksStore;
class ZJNXMarksTable;

// The JNX classes of the shared network-analyzer view, and what differs:
// no scan channel, one chart-type list.
struct JNXViewFamily {
    using View = ZJNXChartView;
    using ChartType = EJNXChartType;
    using Config = ZJNXChartConfig;
    using Keys = Abstract::TChartViewKeys;
    using SeriesList = JNXChartSeriesList;
    using TraceSeriesStore = JNXTraceSeriesStore;
    using MarksStore = ZJNXMarksStore;
    using MarksTable = ZJNXMarksTable;
    using Mark = ZJNXMark;
    using ScanProcessor = JNXChartScanDataProcessor;
    using MarkProcessor = JNXDataMarkProcessor;
    using AxesTransformer = JNXChartAxesTransformer;
    using Calibration = ZData::JNX::SJNXCalibration;
    using DataScan = ZData::JNX::SJNXDataScan;
    using Traces = ZData::JNX::SJNXTraces;
    using TracesStore = ZData::JNX::TrM::JNXTracesStore;

    static constexpr char NAME[] = "ZChart::JNX::ZJNXChartView";
    static constexpr char TAG[] = "ZJNXChartView";

    static Calibration* calibration();
    static DataScan* dataScan();
    static Traces* traces();
    static ZData::JNX::DS::JNXRangeSliced* rangeOf(const DataScan* data_scan);
    static const QVector<qint16>& unreadTraceIndices(const Traces* traces);
    // Hands back the outcome of the assertion, so the caller can act on a bad type. Accepted
    // values run from 0 up to, but not including, END.
    static bool assertChartType(ChartType new_type);
    static bool fitsYToSeries(ChartType) { return false; }
};

// The chart view of the one-port reflectometer: one chart type of the
// running S11 sweep and of the stored traces, in one corner of the chart
// grid.
class ZJNXChartView : public Abstract::TVnaChartView<JNXViewFamily>, public IJNXChartHost {
    Q_OBJECT
public:
    explicit ZJNXChartView(QWidget* parent = nullptr);
    ~ZJNXChartView() override;

    void setupChart() override;
    double pointFrequencyMHz(quint16 series_idx, int point_idx) const override;
    void updateTitle() override;

    // What the JNX chart math reads.
    ZJNXChartConfig* getChartConfig() const override { return TVnaChartView::getChartConfig(); }
    // Both bases have a function of this name, so one override here settles which is meant for
    // callers of the view. The qualified call goes straight to the template's version; without the
    // qualifier the function would call itself without end. The same holds for the getters that
    // follow.
    EJNXChartType getChartType() const override { return TVnaChartView::getChartType(); }
    QSizeF getCircularExtent() const override { return TVnaChartView::getCircularExtent(); }
    QtCharts::QValueAxis* getXAxis() const override { return TVnaChartView::getXAxis(); }
    QtCharts::QValueAxis* getYAxis() const override { return TVnaChartView::getYAxis(); }
    QtCharts::QLineSeries* getLiveSeries() const override { return TVnaChartView::getLiveSeries(); }

signals:
    // Signals are declared in this class because Qt's meta-object compiler does not support
    // Q_OBJECT in class templates, so the template base cannot declare them itself.
    void signalChangedChartType();
    void signalConfigChangesApplied();
    void signalAxesRangeChanged(double min, double max);
    void signalLoadedTrace(int new_trace_data_index);
    void signalRemovingTrace(int removing_trace_data_index);
    void signalRemovedTrace(int removing_trace_data_index);
    void signalClearingTraces();

public slots:
    void slotGotScanChannelData() { requestRedraw(); }
    // Only the flag is dropped; this slot does not ask for a redraw.
    void slotScanClearedBufferData() { _sweep_complete = false; }

protected:
    QVector<EJNXChartType> offeredChartTypes() const override;
    bool copyLivePoints(QVector<ZData::TScanPoint>& points) const override;
    QVector<QMetaObject::Connection> connectDataScan() override;
    Abstract::TChartViewKeys currentKeys() const override;
    void restoreKeys(const Abstract::TChartViewKeys& keys) override;
};

} // namespace JNX

namespace Abstract {
// Keeps each source that includes this header from instantiating the template's ordinary members
// again; the one instantiation is in the view's source file.
extern template class TVnaChartView<JNX::JNXViewFamily>;
}
} // namespace ZChart
