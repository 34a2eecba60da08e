/*
 * Connects the shared analyzer view to the WBQ services and adds the scan channel to it. Processed
 * data only requests a redraw; copyLivePoints then supplies the points if the running sweep covers
 * the view's channel. A channel change passes through setScanChannel, which updates the user
 * counter, title, live series and stored traces before it notifies. The counter belongs to the
 * data scan and is reached by other views too, so each user added here has to be removed again.
 */
#include "ZWBQChartView.h"

#include "charts/WBQ/WBQChartAxesTransformer.h"
#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "charts/WBQ/WBQChartViewSettings.h"
#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/WBQNearestPoint.h"
#include "charts/WBQ/WBQTraceDataCache.h"
#include "charts/WBQ/WBQTraceSeriesStore.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/ZWBQMarksTable.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/abstract/TVnaChartViewImpl.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/ds/WBQScanChannelCounter.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

namespace ZChart {

namespace Abstract {
// Generates the template's code for this family once; it is the counterpart of the extern
// declaration in the header.
template class TVnaChartView<WBQ::WBQViewFamily>;
}

namespace WBQ {

using ZData::WBQ::EWBQScanChannels;

namespace {

// Stands for no channel on one side of a change. isCountedChannel rejects it, so changeChannelUser
// skips that half.
constexpr quint16 NO_CHANNEL = 0xFFFF;

bool isCountedChannel(quint16 channel)
{
    return channel == 1 || channel == 2;
}

QString channelText(quint16 channel)
{
    return ZCore::EnumPrinter<EWBQScanChannels>::toString(EWBQScanChannels(channel));
}

} // namespace

WBQViewFamily::Calibration* WBQViewFamily::calibration()
{
    return ZData::WBQ::Services::calibration();
}

WBQViewFamily::DataScan* WBQViewFamily::dataScan()
{
    return ZData::WBQ::Services::dataScan();
}

WBQViewFamily::Traces* WBQViewFamily::traces()
{
    return ZData::WBQ::Services::traces();
}

ZData::WBQ::DS::WBQRangeSliced* WBQViewFamily::rangeOf(const DataScan* data_scan)
{
    return data_scan->getRangeSliced();
}

const QVector<qint16>& WBQViewFamily::unreadTraceIndices(const Traces* traces)
{
    return traces->getIgnoredIndices();
}

bool WBQViewFamily::fitsYToSeries(ChartType type)
{
    return type == EWBQChartType::UNWRAP_PHASE || type == EWBQChartType::GROUP_DELAY;
}

bool WBQViewFamily::assertChartType(ChartType new_type)
{
    // The test result is returned as well as asserted, so a caller can back out. END itself is
    // refused.
    return Z_ASSERT( ( new_type >= EWBQChartType( 0 ) ) && ( new_type < EWBQChartType::END ) );
}

ZWBQChartView::ZWBQChartView(QWidget* parent)
    : TVnaChartView(this, parent)
{
    // Run from this constructor's body, where virtual calls reach the overrides of this class;
    // from the base constructor they would not.
    initViewPolicies();
    linkServices();
}

ZWBQChartView::~ZWBQChartView()
{
    // Called here rather than left to the base destructor, because by then overrides such as
    // countDataUser can no longer be reached.
    releaseView();
}

QVector<EWBQChartType> ZWBQChartView::offeredChartTypes() const
{
    return ZWBQChartConfig::chartTypesForChannel(_scan_channel);
}

QString ZWBQChartView::rejectedTypeDetail() const
{
    return " for given scan channel: " + channelText(_scan_channel);
}

void ZWBQChartView::changeChannelUser(quint16 old_channel, quint16 new_channel)
{
    ZData::WBQ::DS::WBQScanChannelCounter* counter = _ds ? _ds->getScanChannelCounter() : nullptr;
    if (!counter)
        return;
    // Each side is judged alone: going from 1 to 2 removes a user of 1 and adds one of 2, while
    // going from 0xFFFF to 2 only adds.
    if (isCountedChannel(old_channel))
        counter->removeUser(old_channel);
    if (isCountedChannel(new_channel))
        counter->addUser(new_channel);
}

// The channel counter counts a view once however often it is switched to
// the state it is in (unload switches off a view the grid already hid).
void ZWBQChartView::countDataUser(bool was_on, bool on)
{
    ZData::WBQ::DS::WBQScanChannelCounter* counter = _ds ? _ds->getScanChannelCounter() : nullptr;
    if (!counter || was_on == on)
        return;
    // Switching off mirrors switching on. A view on channel 2 raises the maximum and then adds a
    // user of 2; later it removes that user and then lowers the maximum.
    if (on) {
        counter->incMaxUsers();
        changeChannelUser(NO_CHANNEL, _scan_channel);
    } else {
        changeChannelUser(_scan_channel, NO_CHANNEL);
        counter->decMaxUsers();
    }
}

QVector<QMetaObject::Connection> ZWBQChartView::connectFamily()
{
    if (!_traces)
        return {};
    return {connect(_traces, &ZData::WBQ::SWBQTraces::signalSavedMemoryFile, this,
                    &ZWBQChartView::slotTracesSavedMemoryFile)};
}

QVector<QMetaObject::Connection> ZWBQChartView::connectDataScan()
{
    using DataScan = ZData::WBQ::SWBQDataScan;
    // Kept in its own member, apart from the returned list, so that a calibration readout can drop
    // this one connection and leave the others working.
    _scan_data_connection
        = connect(_ds, &DataScan::signalProcessedScanChannelData, this, &ZWBQChartView::slotGotScanChannelData);
    QVector<QMetaObject::Connection> connections{
        connect(_ds, &DataScan::signalClearedBuffersData, this, &ZWBQChartView::slotScanClearedBuffersData),
        connect(_ds, &ZData::Abstract::ASDataScan::signalProcessedLastSlice, this,
                &ZWBQChartView::slotScanProcessedLastSlice)};
    // No slice is drawn while a calibration is read out of the instrument.
    if (ZData::WBQ::CAL::WBQCalibTransfer* transfer = _calib ? _calib->getCalibTransfer() : nullptr) {
        using Transfer = ZData::WBQ::CAL::WBQCalibTransfer;
        connections << connect(transfer, &Transfer::signalInitRequestCalibData, this,
                               [this] { disconnect(_scan_data_connection); });
        connections << connect(transfer, &Transfer::signalFinishedRequestCalibData, this, [this] {
            // Dropping it first prevents a second connection, and with it two slot calls per
            // signal, if the finish arrives without a start. It is made again only while the view
            // is switched on, so a hidden view does not start receiving data.
            disconnect(_scan_data_connection);
            if (isSwitched() && _ds)
                _scan_data_connection = connect(_ds, &DataScan::signalProcessedScanChannelData, this,
                                                &ZWBQChartView::slotGotScanChannelData);
        });
    }
    return connections;
}

bool ZWBQChartView::unloadActiveConnections()
{
    // This connection is not in the list connectDataScan returned, so it has to be dropped
    // separately.
    disconnect(_scan_data_connection);
    return TVnaChartView::unloadActiveConnections();
}

TWBQChartViewKeys ZWBQChartView::currentKeys() const
{
    return WBQChartViewSettings::currentKeys(*this);
}

void ZWBQChartView::restoreKeys(const TWBQChartViewKeys& keys)
{
    // The channel goes first because the offered chart types depend on it: GROUP_DELAY, for
    // example, is offered for channel 2 but not for channel 1.
    setScanChannel(EWBQScanChannels(keys.scan_channel));
    WBQChartViewSettings::restoreChartType(*this, EWBQChartType(keys.chart_type));
}

void ZWBQChartView::setScanChannel(EWBQScanChannels channel)
{
    const quint16 clamped = quint16(qBound(1, int(channel), 2));
    // Has to run before _scan_channel is overwritten, since it needs the old channel. A view that
    // is switched off holds no user; countDataUser adds one for the current channel when it is
    // switched on. For an unchanged channel the removal and the addition cancel out.
    if (isSwitched())
        changeChannelUser(_scan_channel, clamped);
    if (clamped == _scan_channel)
        return;
    _scan_channel = clamped;
    updateTitle();
    redrawLiveSeries();
    refreshTraceSeries();
    // Told once the view shows the channel, stored traces included.
    emit signalChangedScanChannel();
}

void ZWBQChartView::slotGotScanChannelData(EWBQScanChannels)
{
    // The channel argument is ignored, since copyLivePoints checks the active channel when points
    // are needed.
    requestRedraw();
}

bool ZWBQChartView::copyLivePoints(QVector<ZData::TScanPoint>& points) const
{
    const quint16 active = _ds->getActiveScanChannel();
    // With S11 active, a view on channel 2 gets false and its vector stays untouched; BOTH serves
    // either channel. The caller has to make sure that _ds is set.
    if (active != _scan_channel && active != quint16(EWBQScanChannels::BOTH))
        return false;
    _ds->copyProcessedPoints(_scan_channel, 0, _ds->getPointsCount(_scan_channel), points);
    return true;
}

void ZWBQChartView::updateTitle()
{
    // The initial channel 0xFFFF is above 2, so no title is set until setScanChannel has stored a
    // real channel.
    if (!ownChart() || getChartType() >= EWBQChartType::END || _scan_channel > 2)
        return;
    ownChart()->setTitle(QStringLiteral("%1 (%2)").arg(ZCore::EnumPrinter<EWBQChartType>::toString(getChartType()),
                                                   channelText(_scan_channel)));
}

double ZWBQChartView::pointFrequencyMHz(quint16 series_idx, int point_idx) const
{
    return WBQNearestPoint::frequencyMHz(*this, series_idx, point_idx);
}

} // namespace WBQ
} // namespace ZChart
