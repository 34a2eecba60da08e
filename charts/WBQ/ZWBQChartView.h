/*
 * Ties the shared view template to WBQ in two ways: the family struct supplies types and static
 * hooks at compile time, and the view class overrides virtual methods for what depends on the scan
 * channel. The view's own state is the channel number and the connection that delivers live data.
 * Switching, channel changes and calibration readouts act on these two, so the counting and the
 * connection have to stay in step with them.
 */
#pragma once

#include "charts/WBQ/EWBQChartTargetLabels.h"
#include "charts/WBQ/EWBQChartTargetUnits.h"
#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/TWBQChartViewKeys.h"
#include "charts/WBQ/WBQChartSeriesList.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/abstract/TVnaChartView.h"
#include "core/services/WBQ/EWBQScanChannels.h"

#include <QMetaObject>
#include <QVector>

namespace ZData {
namespace WBQ {
class SWBQCalibration;
class SWBQDataScan;
class SWBQTraces;
namespace DS {
class WBQRangeSliced;
}
namespace TrM {
class WBQTracesStore;
}
}
}

namespace ZChart {
namespace WBQ {

class WBQChartAxesTransformer;
class WBQChartScanDataProcessor;
class WBQDataMarkProcessor;
class WBQTraceSeriesStore;
// Needed ahead of its definition because the family names the view while the view derives from a
// template over that family.
class ZWBQChartView;
class ZWBQMark;
class ZWBQMarksStore;
class ZWBQMarksTable;

// The WBQ classes of the shared network-analyzer view, and what differs.
struct WBQViewFamily {
    using View = ZWBQChartView;
    using ChartType = EWBQChartType;
    using Config = ZWBQChartConfig;
    using Keys = TWBQChartViewKeys;
    using SeriesList = WBQChartSeriesList;
    using TraceSeriesStore = WBQTraceSeriesStore;
    using MarksStore = ZWBQMarksStore;
    using MarksTable = ZWBQMarksTable;
    using Mark = ZWBQMark;
    using ScanProcessor = WBQChartScanDataProcessor;
    using MarkProcessor = WBQDataMarkProcessor;
    using AxesTransformer = WBQChartAxesTransformer;
    using Calibration = ZData::WBQ::SWBQCalibration;
    using DataScan = ZData::WBQ::SWBQDataScan;
    using Traces = ZData::WBQ::SWBQTraces;
    using TracesStore = ZData::WBQ::TrM::WBQTracesStore;

    static constexpr char NAME[] = "ZChart::WBQ::ZWBQChartView";
    static constexpr char TAG[] = "ZWBQChartView";

    static Calibration* calibration();
    static DataScan* dataScan();
    static Traces* traces();
    // This and unreadTraceIndices dereference their argument without a test, so the service has to
    // be checked for null first.
    static ZData::WBQ::DS::WBQRangeSliced* rangeOf(const DataScan* data_scan);
    // Returns a reference, so no list is copied here and the result must not be used after its
    // source is gone.
    static const QVector<qint16>& unreadTraceIndices(const Traces* traces);
    static bool assertChartType(ChartType new_type);
    static bool fitsYToSeries(ChartType type);
};

// The chart view of the two-port network analyzer: one chart type of one
// scan channel of the running sweep, in one corner of the chart grid.
class ZWBQChartView : public Abstract::TVnaChartView<WBQViewFamily> {
    Q_OBJECT
public:
    explicit ZWBQChartView(QWidget* parent = nullptr);
    ~ZWBQChartView() override;

    // Drops the separately held live-data connection before the base does its part.
    bool unloadActiveConnections() override;

    quint16 getScanChannel() const { return _scan_channel; }
    // Values outside 1 to 2 are clamped. The signal follows only a real change, after the redraws,
    // so a listener already finds the new channel in place.
    void setScanChannel(ZData::WBQ::EWBQScanChannels channel);
    double pointFrequencyMHz(quint16 series_idx, int point_idx) const override;
    void updateTitle() override;

signals:
    // Signals and slots stand in this class because moc does not process class templates, so the
    // shared base template cannot declare them itself.
    void signalChangedChartType();
    void signalChangedScanChannel();
    void signalConfigChangesApplied();
    void signalAxesRangeChanged(double min, double max);
    void signalLoadedTrace(int new_trace_data_index);
    void signalRemovingTrace(int removing_trace_data_index);
    void signalRemovedTrace(int removing_trace_data_index);
    void signalClearingTraces();

public slots:
    void slotGotScanChannelData(ZData::WBQ::EWBQScanChannels target_channel);
    // Only marks the sweep as incomplete; it requests no redraw.
    void slotScanClearedBuffersData() { _sweep_complete = false; }
    void slotTracesSavedMemoryFile() { refreshTraceSeries(); }

protected:
    QVector<EWBQChartType> offeredChartTypes() const override;
    QString rejectedTypeDetail() const override;
    quint16 seriesChannel() const override { return _scan_channel; }
    // False means the running sweep does not cover the view's channel, and the vector is then left
    // as it was passed in.
    bool copyLivePoints(QVector<ZData::TScanPoint>& points) const override;
    // The returned list leaves out the live-data connection, which is stored in
    // _scan_data_connection instead.
    QVector<QMetaObject::Connection> connectDataScan() override;
    QVector<QMetaObject::Connection> connectFamily() override;
    // Does nothing when both states are equal, so a repeated switch-off cannot remove a user
    // twice.
    void countDataUser(bool was_on, bool on) override;
    TWBQChartViewKeys currentKeys() const override;
    void restoreKeys(const TWBQChartViewKeys& keys) override;

private:
    void changeChannelUser(quint16 old_channel, quint16 new_channel);

    // Starts at a value clamping can never produce, so the first setScanChannel call always counts
    // as a change and draws the view. Until then getScanChannel returns 0xFFFF.
    quint16 _scan_channel = 0xFFFF;
    // Off while a calibration is read out of the instrument.
    QMetaObject::Connection _scan_data_connection;
};

} // namespace WBQ

namespace Abstract {
// Stops files that include this header from instantiating the template implicitly; they link
// against the single instantiation in the view's source file.
extern template class TVnaChartView<WBQ::WBQViewFamily>;
}
} // namespace ZChart
