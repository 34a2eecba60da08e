/*
 * Ties the shared network-analyzer view to the JNX services and settings. JNXViewFamily fetches
 * the services for the template base, and the overrides supply what depends on the JNX types: the
 * chart types on offer, the scan connections, the live points and the saved keys. Series 0 stands
 * for the live sweep and series n for stored trace n - 1, a numbering that the frequency lookup
 * depends on.
 */
#include "ZJNXChartView.h"

#include "charts/JNX/JNXChartAxesTransformer.h"
#include "charts/JNX/JNXChartScanDataProcessor.h"
#include "charts/JNX/JNXChartSeriesList.h"
#include "charts/JNX/JNXDataMarkProcessor.h"
#include "charts/JNX/JNXTraceDataCache.h"
#include "charts/JNX/JNXTraceSeriesStore.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ZJNXMarksStore.h"
#include "charts/JNX/ZJNXMarksTable.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/abstract/TVnaChartViewImpl.h"
#include "core/common/TFrequency.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"

namespace ZChart {

namespace Abstract {
// Builds the template's members here, where the includes above make the JNX classes complete; the
// extern declaration in the header relies on this definition.
template class TVnaChartView<JNX::JNXViewFamily>;
}

namespace JNX {

JNXViewFamily::Calibration* JNXViewFamily::calibration()
{
    return ZData::JNX::Services::calibration();
}

JNXViewFamily::DataScan* JNXViewFamily::dataScan()
{
    return ZData::JNX::Services::dataScan();
}

JNXViewFamily::Traces* JNXViewFamily::traces()
{
    return ZData::JNX::Services::traces();
}

ZData::JNX::DS::JNXRangeSliced* JNXViewFamily::rangeOf(const DataScan* data_scan)
{
    return data_scan->getScanRange();
}

const QVector<qint16>& JNXViewFamily::unreadTraceIndices(const Traces* traces)
{
    return traces->getFailedIndexes();
}

bool JNXViewFamily::assertChartType(ChartType new_type)
{
    return Z_ASSERT( ( new_type >= EJNXChartType( 0 ) ) && ( new_type < EJNXChartType::END ) );
}

ZJNXChartView::ZJNXChartView(QWidget* parent)
    : TVnaChartView(this, parent)
{
    // Both calls sit in this constructor and not in the base's, because virtual calls reach the
    // overrides of this class only once the base is built.
    initViewPolicies();
    linkServices();
}

ZJNXChartView::~ZJNXChartView()
{
    // Called here because virtual calls no longer reach this class once the base destructor has
    // started.
    releaseView();
}

void ZJNXChartView::setupChart()
{
    TVnaChartView::setupChart();
    applyTickCounts();
}

QVector<EJNXChartType> ZJNXChartView::offeredChartTypes() const
{
    return ZJNXChartConfig::getChartTypes();
}

QVector<QMetaObject::Connection> ZJNXChartView::connectDataScan()
{
    using DataScan = ZData::JNX::SJNXDataScan;
    // The returned handles let the caller break exactly these links later, without touching other
    // connections between the two objects.
    return {connect(_ds, &DataScan::signalProcessedScanChannelData, this, &ZJNXChartView::slotGotScanChannelData),
            connect(_ds, &DataScan::signalClearedBufferData, this, &ZJNXChartView::slotScanClearedBufferData),
            connect(_ds, &ZData::Abstract::ASDataScan::signalProcessedLastSlice, this,
                    &ZJNXChartView::slotScanProcessedLastSlice)};
}

Abstract::TChartViewKeys ZJNXChartView::currentKeys() const
{
    Abstract::TChartViewKeys keys;
    if (const ZJNXChartConfig* config = getChartConfig()) {
        // This assigns the whole structure, so the chart type has to be set after it. Without a
        // configuration the default keys are returned.
        keys = Abstract::TChartViewKeys::of(*config);
        keys.chart_type = quint16(config->getChartType());
    }
    return keys;
}

void ZJNXChartView::restoreKeys(const Abstract::TChartViewKeys& keys)
{
    const EJNXChartType type = EJNXChartType(keys.chart_type);
    // The number comes from a stored profile and the cast accepts values outside the enumeration,
    // so only a type found in the offered list is used.
    if (ZJNXChartConfig::getChartTypes().contains(type)) {
        setChartType(type);
        return;
    }
    qWarning().noquote() << tag()
                         << QStringLiteral(">> chart type %1 in the profile is not offered, %2 taken")
                                .arg(keys.chart_type)
                                .arg(ZCore::EnumPrinter<EJNXChartType>::toString(EJNXChartType::LOG_MAG));
    setChartType(EJNXChartType::LOG_MAG);
}

bool ZJNXChartView::copyLivePoints(QVector<ZData::TScanPoint>& points) const
{
    _ds->copyScanPoints(0, _ds->getPointsCount(), points);
    return true;
}

void ZJNXChartView::updateTitle()
{
    // For values from END upwards the chart keeps the title it had.
    if (!ownChart() || getChartType() >= EJNXChartType::END)
        return;
    ownChart()->setTitle(ZCore::EnumPrinter<EJNXChartType>::toString(getChartType()));
}

double ZJNXChartView::pointFrequencyMHz(quint16 series_idx, int point_idx) const
{
    if (series_idx == 0) {
        if (!_ds)
            return 0.0;
        // A negative index is raised to 0 before the cast; -1 would otherwise become 4294967295.
        const ZData::TScanPoint point = _ds->getScanPoint(quint32(qMax(point_idx, 0)));
        return ZCore::TFrequency(double(point.frequency)).mhz();
    }
    ZData::JNX::TrM::JNXTracesStore* traces_store = _traces ? _traces->getTracesStore() : nullptr;
    if (!Z_ASSERT_PTR(traces_store))
        return 0.0;
    // Series 1 is trace 0, so series 3 reads trace 2.
    const ZData::JNX::TrM::JNXTraceData* trace_data = traces_store->getTrace(series_idx - 1);
    // The empty check must come before the clamping below, whose upper bound would be -1 for a
    // trace without points.
    if (!Z_ASSERT_PTR(trace_data) || trace_data->getPoints().isEmpty())
        return 0.0;
    const QVector<ZData::TScanPoint>& points = trace_data->getPoints();
    // An index outside the trace takes its nearest end: with 201 points, 500 reads point 200 and
    // -4 reads point 0.
    return ZCore::TFrequency(double(points.at(qBound(0, point_idx, points.size() - 1)).frequency)).mhz();
}

} // namespace JNX
} // namespace ZChart
