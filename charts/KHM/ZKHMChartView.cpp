#include "ZKHMChartView.h"

#include "charts/abstract/AxisTickFit.h"
#include "charts/KHM/KHMChartAxesTransformer.h"
#include "charts/KHM/KHMChartMarks.h"
#include "charts/abstract/AMarksTable.h"
#include "charts/KHM/KHMChartScanDataProcessor.h"
#include "charts/KHM/KHMDataMarkProcessor.h"
#include "charts/KHM/KHMTraceDataCache.h"
#include "charts/KHM/KHMTraceSeriesStore.h"
#include "charts/KHM/KHMWaterfall.h"
#include "charts/KHM/ZKHMChartConfig.h"
#include "charts/abstract/ChartRedrawThrottle.h"
#include "charts/abstract/ChartSeriesMath.h"
#include "charts/abstract/ChartViewGroup.h"
#include "core/common/EChartArrangeCorners.h"
#include "core/common/ESettingsGroups.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesStore.h"

#include <QDebug>
#include <QGraphicsLayout>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QValueAxis>
#include <QtMath>
#include <exception>
#include <functional>

namespace ZChart {
namespace KHM {

using ZData::KHM::EKHMRangeNo;
using ZData::KHM::DS::KHMScanPoint;

namespace {

constexpr quint8 MODE_S21 = 2;
constexpr quint8 HOLDER_OFF = 0;
constexpr quint8 HOLDER_MIN = 1;
constexpr quint8 HOLDER_MAX = 2;
constexpr quint8 HOLDER_AVER5 = 3;
constexpr quint8 HOLDER_AVER20 = 5;
const QColor LIVE_COLOR(0x38, 0xAD, 0x6B);

QString groupName(ZCore::ESettingsGroups group)
{
    return ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(group);
}

QVector<QPointF> chartPoints(const QVector<KHMScanPoint>& points)
{
    QVector<QPointF> out(points.size());
    for (int i = 0; i < points.size(); ++i)
        out[i] = QPointF(double(points[i].frequency) + double(i) * 1e-9, double(points[i].level));
    return out;
}

QVector<QPointF> seriesPoints(const QtCharts::QXYSeries* series)
{
    return series ? series->pointsVector() : QVector<QPointF>();
}

} // namespace

const QVector<QColor>& ZKHMChartView::tracePalette()
{
    static const QVector<QColor> palette{LIVE_COLOR,          QColor(0x2F, 0xAC, 0xE8), QColor(0xEB, 0x88, 0x17),
                                         QColor(0xEC, 0x5E, 0xFF), QColor(0x00, 0xE5, 0xBB), QColor(0x85, 0x00, 0xE5),
                                         QColor(0xFF, 0xFF, 0xFF)};
    return palette;
}

ZKHMChartView::ZKHMChartView(QWidget* parent)
    : AChartView(parent)
    , _marks(new KHMChartMarks(this))
    , _redraw_throttle(new Abstract::ChartRedrawThrottle([this] { updateScanSeries(); }, this))
{
    initViewPolicies();
    linkServices();
}

ZKHMChartView::~ZKHMChartView()
{
    clearTraceSeries();
    delete _marks;
    delete _chart;
    delete _ds_processor;
    delete _mark_processor;
    delete _axes_transformer;
    delete _chart_config;
}

void ZKHMChartView::initViewPolicies()
{
    AChartView::initViewPolicies();
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void ZKHMChartView::linkServices()
{
    _khm_calib = ZData::KHM::Services::calibration();
    Z_ASSERT_PTR(_khm_calib);
    _khm_ds = ZData::KHM::Services::dataScan();
    Z_ASSERT_PTR(_khm_ds);
    _khm_traces = ZData::KHM::Services::traces();
    Z_ASSERT_PTR(_khm_traces);
    createHelper(_ds_processor, this);
    createHelper(_mark_processor, this);
    createHelper(_axes_transformer, this);
}

void ZKHMChartView::setChartArrange(int chart_arrange)
{
    if (chart_arrange < 0 || chart_arrange > 3) {
        _chart_arrange = 0;
        qWarning().noquote() << tag()
                             << ">> setChartArrange: invalid value " + QString::number(chart_arrange)
                                    + ", fallback to UPPER_LEFT";
        return;
    }
    _chart_arrange = chart_arrange;
    static bool first_call = true;
    if (first_call)
        qInfo().noquote() << tag() << ">> first setChartArrange(" + cornerText() + ")";
    else
        qDebug().noquote() << tag() << ">> setChartArrange(" + cornerText() + ")";
    first_call = false;
}

void ZKHMChartView::loadResources()
{
    _min_max_indices.reserve(7);
    _min_max_indices.resize(1);
    if (!_chart_config)
        _chart_config = new ZKHMChartConfig();
}

void ZKHMChartView::unloadResources()
{
    delete _chart_config;
    _chart_config = nullptr;
    _min_max_indices.clear();
    _traces_ready = false;
    clearTraceSeries();
}

ZData::KHM::TrM::KHMTracesStore* ZKHMChartView::tracesStore() const
{
    return _khm_traces ? _khm_traces->getTracesStore() : nullptr;
}

bool ZKHMChartView::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::KHM::ZKHMChartView::loadConnections..";
    unloadConnections();
    _connections << connectViewRequests(this);
    if (_khm_traces)
        _connections << connect(_khm_traces, &ZData::KHM::SKHMTraces::signalRestoringSettings, this,
                                &ZKHMChartView::slotTracesRestoringSettings);
    // Undone with the others, so a view loaded again is not connected twice
    // to a store that outlived its unload.
    ZData::KHM::TrM::KHMTracesStore* traces_store = tracesStore();
    if (Z_ASSERT_PTR(traces_store)) {
        using Store = ZData::KHM::TrM::KHMTracesStore;
        _connections << connect(traces_store, &Store::signalLoadedTrace, this, &ZKHMChartView::slotLoadedTrace);
        _connections << connect(traces_store, &Store::signalLoadedTraceHolder, this,
                                &ZKHMChartView::slotLoadedTraceHolder);
        _connections << connect(traces_store, &Store::signalRemovingTrace, this, &ZKHMChartView::slotRemovingTrace);
        _connections << connect(traces_store, &Store::signalRemovedTraceHolder, this,
                                &ZKHMChartView::slotRemovingTraceHolder);
        _connections << connect(traces_store, &Store::signalClearedTraces, this, &ZKHMChartView::slotClearedTraces);
    }
    return true;
}

bool ZKHMChartView::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::KHM::ZKHMChartView::unloadConnections..";
    disconnectAll(_connections);
    return true;
}

bool ZKHMChartView::loadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::KHM::ZKHMChartView::loadActiveConnections..";
    unloadActiveConnections();
    if (_khm_ds) {
        using DataScan = ZData::KHM::SKHMDataScan;
        _active_connections << connect(_khm_ds, &DataScan::signalProcessedScanRangeData, this,
                                       &ZKHMChartView::slotProcessedScanRangeData);
        _active_connections << connect(_khm_ds, &DataScan::signalClearedBuffersData, this,
                                       &ZKHMChartView::slotScanClearedBuffersData);
        _active_connections << connect(_khm_ds, &DataScan::signalProcessedLastRangeSlice, this,
                                       &ZKHMChartView::slotScanProcessedLastSlice);
        _active_connections << connect(_khm_ds, &DataScan::signalFirstLevelsChanged, this,
                                       &ZKHMChartView::slotFirstLevelsChanged);
        ZData::KHM::DS::KHMRangeSliced* scan_range = _khm_ds->getRangeSliced(getTargetScanRange());
        if (Z_ASSERT_PTR(scan_range)) {
            using Range = ZData::KHM::DS::KHMRangeSliced;
            _active_connections << connect(scan_range, &Range::signalRangeChanged, this,
                                           &ZKHMChartView::slotRangeChanged);
            _range_flag_connection
                = connect(scan_range, &Range::signalRangeChanged, this, [this] { _holder.setRangeChanged(); });
        }
    }
    if (_chart_config)
        _active_connections << connect(_chart_config, &ZKHMChartConfig::signalConfigChanged, this,
                                       &ZKHMChartView::slotConfigChanged);
    if (_chart)
        _active_connections << connect(_chart, &QtCharts::QChart::plotAreaChanged, this,
                                       &ZKHMChartView::slotPlotAreaChanged);
    if (_chart_arrange == 0) {
        ZData::KHM::DS::KHMScanGenerator* scan_generator = _khm_ds ? _khm_ds->getScanGenerator() : nullptr;
        if (Z_ASSERT_PTR(scan_generator))
            _active_connections << connect(scan_generator, &ZData::KHM::DS::KHMScanGenerator::signalModeChanged,
                                           this, &ZKHMChartView::slotScanGeneratorModeChanged);
        if (Z_ASSERT_PTR(_khm_calib)) {
            _active_connections << connect(_khm_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration,
                                           this, &ZKHMChartView::slotFinishedCalibration);
            // A capture (cleared reference) or a dropped one turns the units
            // back to dBm at once.
            _active_connections << connect(_khm_calib, &ZData::Abstract::ASCalibration::signalStartedCalibration,
                                           this, &ZKHMChartView::slotFinishedCalibration);
            _active_connections << connect(_khm_calib, &ZData::KHM::SKHMCalibration::signalDroppedCalibration,
                                           this, &ZKHMChartView::slotFinishedCalibration);
        }
    }
    return true;
}

bool ZKHMChartView::unloadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::KHM::ZKHMChartView::unloadActiveConnections..";
    disconnectAll(_active_connections);
    disconnect(_range_flag_connection);
    return true;
}

// The range users count a view once however often it is switched to the
// state it is in (unload switches off a view the grid already took away).
bool ZKHMChartView::switchOn()
{
    const bool was_on = isSwitched();
    ASwitchable::switchOn();
    if (!was_on && _khm_ds) {
        _counted_range = getTargetScanRange();
        _khm_ds->changeRangeUsers(_counted_range, true);
    }
    _marks->switchOn();
    slotRangeChanged();
    _marks->updateGeometry();
    if (_range_swept)
        _marks->updateAutoMarks();
    return true;
}

bool ZKHMChartView::switchOff()
{
    const bool was_on = isSwitched();
    ASwitchable::switchOff();
    _range_swept = false;
    _redraw_throttle->cancel();
    _marks->switchOff();
    if (was_on && _khm_ds)
        _khm_ds->changeRangeUsers(_counted_range, false);
    return true;
}

void ZKHMChartView::initComponents()
{
    AChartView::initComponents();
    _marks->create();
    if (QWidget* table = _marks->tableWidget()) {
        _marks_table_item = scene()->addWidget(table);
        _marks_table_item->setZValue(ZChart::Abstract::AMarksTable::Z_VALUE);
    }
    applyAxesAndTitles();
}

void ZKHMChartView::destroyComponents()
{
    AChartView::destroyComponents();
    // The proxy owns the marks table.
    if (_marks_table_item) {
        if (_marks_table_item->scene())
            _marks_table_item->scene()->removeItem(_marks_table_item);
        delete _marks_table_item;
        _marks_table_item = nullptr;
    }
    _marks->destroy();
}

void ZKHMChartView::ensureChart()
{
    if (_chart)
        return;
    _chart = installOwnChart();
    _chart->setTheme(QtCharts::QChart::ChartThemeDark);
    _chart->setAnimationOptions(QtCharts::QChart::NoAnimation);
}

void ZKHMChartView::setupChart()
{
    ensureChart();
    _chart->setTheme(QtCharts::QChart::ChartThemeHighContrast);
    _chart->setBackgroundVisible(true);
    _chart->setBackgroundBrush(QBrush(QColor(255, 255, 255, 255)));
    applyChartFrame(_chart);

    _live_series = new QtCharts::QLineSeries();
    _holder_series = new QtCharts::QLineSeries();
    _chart->addSeries(_live_series);
    _chart->addSeries(_holder_series);

    addValueAxes(_chart, _axis_x, _axis_y, 5, 10);
    Abstract::AxisTickFit::askLabelFormat(_axis_x, QStringLiteral("%.3f"));
    Abstract::AxisTickFit::askLabelFormat(_axis_y, QStringLiteral("%i"));
    for (QtCharts::QLineSeries* series : {_live_series, _holder_series}) {
        series->attachAxis(_axis_x);
        series->attachAxis(_axis_y);
    }
    _live_series->setColor(tracePalette().at(0));
}

void ZKHMChartView::releaseChart()
{
    if (!_chart)
        return;
    releaseSeries(_chart, {&_live_series, &_holder_series});
    releaseAxes(_chart, {&_axis_x, &_axis_y});
}

void ZKHMChartView::applyAxesAndTitles()
{
    if (!_chart || !_axes_transformer)
        return;
    const QSignalBlocker blocker(_chart);
    _axes_transformer->applyAxes();
    _axes_transformer->applyTitles();
    // The generator's mode can change unannounced (a restored profile), so
    // the chart's title is checked wherever the axis titles are.
    updateChartTitle();
}

// ---- chart type ----

quint16 ZKHMChartView::getChartType() const
{
    return _chart_config ? quint16(_chart_config->getChartType()) : ZKHMChartConfig::NO_CHART_TYPE;
}

void ZKHMChartView::setChartType(qint16 requested_type)
{
    const EKHMChartType new_type = EKHMChartType(quint16(requested_type));
    if (requested_type != 0)
        Z_ASSERT( ( new_type >= EKHMChartType( 0 ) ) && ( new_type < EKHMChartType::END ) );
    if (quint16(new_type) == getChartType()) {
        qDebug().noquote() << tag()
                           << ">> tried to set same chart type: "
                                  + ZCore::EnumPrinter<EKHMChartType>::toString(new_type);
        return;
    }
    if (!_chart_config)
        return;
    _chart_config->setChartType(new_type);
    updateChartTitle();
    applyAxesAndTitles();
    emit signalChangedChartType();
    updateScanSeries();
    refreshTraceSeries();
}

void ZKHMChartView::updateChartTitle()
{
    if (!_chart || !Z_ASSERT_PTR(_khm_ds))
        return;
    const ZData::KHM::DS::KHMScanGenerator* scan_generator = _khm_ds->getScanGenerator();
    if (!Z_ASSERT_PTR(scan_generator))
        return;
    using R = ZCore::LM::TranslateRegistry;
    if (scan_generator->getMode() == MODE_S21)
        _chart->setTitle(R::instance()->text(R::AXIS_TITLE_S21));
    else if (getChartType() == quint16(EKHMChartType::SPECTRUM))
        _chart->setTitle(ZCore::EnumPrinter<EKHMChartType>::toString(EKHMChartType::SPECTRUM));
}

void ZKHMChartView::getTargetRangeBounds(double& start, double& stop) const
{
    start = 0.0;
    stop = 0.0;
    const ZData::KHM::DS::KHMRangeSliced* scan_range
        = _khm_ds ? _khm_ds->getRangeSliced(getTargetScanRange()) : nullptr;
    if (!scan_range)
        return;
    start = scan_range->getStart().mhz();
    stop = scan_range->getStop().mhz();
}

ZKHMMarksStore* ZKHMChartView::getMarksStore() const
{
    return _marks->store();
}

ZKHMMarksTable* ZKHMChartView::getMarksTable() const
{
    return _marks->table();
}

// ---- series ----

QtCharts::QXYSeries* ZKHMChartView::getSeries(quint16 series_idx) const
{
    const bool holder_drawn = _holder_series && _holder_series->count() > 0;
    // The running average takes the live series' place on the chart, and
    // so also for marks on the live scan.
    if (series_idx == 0)
        return _average_shown && holder_drawn ? _holder_series : _live_series;
    if (series_idx <= _trace_series.size()) {
        QtCharts::QLineSeries* series = _trace_series.at(series_idx - 1)->getSeries();
        if (!series->chart() && _trace_series.at(series_idx - 1) == _holder_entry && holder_drawn)
            return _holder_series;
        return series;
    }
    return holder_drawn ? _holder_series : _live_series;
}

bool ZKHMChartView::hasSeries(quint16 series_idx) const
{
    return series_idx == 0 || series_idx <= _trace_series.size();
}

void ZKHMChartView::updateMinMaxIndices(quint16 series_idx)
{
    const QVector<QPointF> points = seriesPoints(getSeries(series_idx));
    if (points.isEmpty())
        return;
    if (_min_max_indices.size() < series_idx + 1)
        _min_max_indices.resize(series_idx + 1);
    _min_max_indices[series_idx] = Abstract::ChartSeriesMath::findMinMaxIndices(points);
}

QPointF ZKHMChartView::getSeriesPoint(quint16 series_idx, int point_idx) const
{
    const QtCharts::QXYSeries* series = getSeries(series_idx);
    if (!series || series->count() == 0)
        return QPointF(0.0, 0.0);
    return series->at(qBound(0, point_idx, series->count() - 1));
}

int ZKHMChartView::nearestIndexByX(const QVector<QPointF>& points, double x)
{
    int nearest = -1;
    double best = 0.0;
    for (int i = 0; i < points.size(); ++i) {
        const double distance = qAbs(points[i].x() - x);
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}

QPointF ZKHMChartView::findNearestPoint(quint16 series_idx, const QPointF& scene_point) const
{
    QtCharts::QXYSeries* series = getSeries(series_idx);
    if (!series || series->count() == 0 || !_chart)
        return QPointF(0.0, 0.0);
    const QPointF value = _chart->mapToValue(_chart->mapFromScene(scene_point), series);
    return getSeriesPoint(series_idx, nearestIndexByX(series->pointsVector(), value.x()));
}

// ---- drawing a scan ----

bool ZKHMChartView::isRedrawPending() const
{
    return _redraw_throttle->isPending();
}

void ZKHMChartView::updateScanSeries()
{
    if (!_khm_ds || !_live_series)
        return;
    const EKHMRangeNo range = getTargetScanRange();
    if (!_khm_ds->hasRangeData(range))
        return;
    _khm_ds->copyRangeData(range, _scan_buffer);
    drawScanPoints(_scan_buffer);
}

void ZKHMChartView::drawScanPoints(const QVector<KHMScanPoint>& points)
{
    if (_khm_traces) {
        _holder_mode = _khm_traces->getHolderMode();
        _holder_palette = _khm_traces->getHolderPalette();
    }
    applyTraceHolder(points);
    updateHolderColor();
    drawWaterfallRow(points, _wf_enabled);
}

void ZKHMChartView::drawLiveSeries(const QVector<KHMScanPoint>& points)
{
    if (!_live_series)
        return;
    _points_buffer = chartPoints(points);
    _average_shown = false;
    _live_series->clear();
    _live_series->replace(_points_buffer);
    updateMinMaxIndices(0);
    restoreSeriesDependent();
    _marks->updateAutoMarks();
}

// ---- trace holder ----

QVector<QPointF> ZKHMChartView::holdMinimum(const QVector<KHMScanPoint>& points)
{
    _holder.holdMinimum(points, _khm_traces && _khm_traces->getHolderRefresh());
    drawHeldPoints();
    return _holder.heldPoints();
}

QVector<QPointF> ZKHMChartView::holdMaximum(const QVector<KHMScanPoint>& points)
{
    _holder.holdMaximum(points, _khm_traces && _khm_traces->getHolderRefresh());
    drawHeldPoints();
    return _holder.heldPoints();
}

void ZKHMChartView::drawHeldPoints()
{
    if (_holder_series) {
        _holder_series->setColor(_holder_color);
        _holder_series->clear();
        _holder_series->replace(_holder.heldPoints());
    }
    if (_khm_ds)
        _khm_ds->setHolderData(_holder.heldPoints());
}

QVector<QPointF> ZKHMChartView::holdAverage(const QVector<KHMScanPoint>& points, int window_index)
{
    if (!_holder.holdAverage(points, window_index))
        return {};
    if (_live_series)
        _live_series->clear();
    if (_holder_series) {
        _holder_series->setColor(LIVE_COLOR);
        _holder_series->replace(_holder.heldPoints());
    }
    _average_shown = true;
    updateMinMaxIndices(0);
    restoreSeriesDependent();
    _marks->updateAutoMarks();
    if (_khm_ds)
        _khm_ds->setHolderData(_holder.heldPoints());
    return _holder.heldPoints();
}

void ZKHMChartView::applyTraceHolder(const QVector<KHMScanPoint>& points)
{
    if (_holder_mode > HOLDER_AVER20)
        return;
    if (_holder_series)
        _holder_series->clear();
    if (_holder_mode == HOLDER_OFF) {
        _holder.clearHeld();
        drawLiveSeries(points);
        return;
    }
    if (_holder_mode == HOLDER_MIN || _holder_mode == HOLDER_MAX) {
        if (_holder_mode == HOLDER_MIN)
            holdMinimum(points);
        else
            holdMaximum(points);
        drawLiveSeries(points);
    } else {
        holdAverage(points, _holder_mode - HOLDER_AVER5);
    }
    updateMinMaxIndices(_mark_series_index);
    restoreSeriesDependent();
    _marks->updateAutoMarks();
}

void ZKHMChartView::updateHolderColor()
{
    static const QColor fixed[] = {QColor(0x0A, 0xBA, 0xB5), QColor(0xFF, 0xAC, 0xAA), QColor(0xFF, 0xFB, 0x6E),
                                   QColor(0xC4, 0xA5, 0xFF)};
    if (_holder_palette < 4)
        _holder_color = fixed[_holder_palette];
    else if (_holder_palette == ZData::KHM::SKHMTraces::PALETTE_CUSTOM && _khm_traces
             && _khm_traces->isHolderPaletteCustomEnabled())
        _holder_color = _khm_traces->getHolderPaletteCustomColor();
}

void ZKHMChartView::slotLoadedTraceHolder(int new_trace_data_index)
{
    if (_holder_series)
        _holder_series->clear();
    if (!_traces_ready)
        return;
    ZData::KHM::TrM::KHMTracesStore* traces_store = tracesStore();
    if (!Z_ASSERT_PTR(traces_store))
        return;
    auto* cache = new KHMTraceDataCache(_ds_processor, traces_store->getTraceHolder());
    _trace_caches.append(cache);
    if (_holder_entry) {
        removeTraceEntry(_trace_series.indexOf(_holder_entry));
        _holder_entry = nullptr;
    }
    _holder_entry = new KHMTraceSeriesStore(this, cache);
    _trace_series.append(_holder_entry);
    if (QtCharts::QChart* holder_chart = _holder_entry->getSeries()->chart())
        holder_chart->removeSeries(_holder_entry->getSeries());
    if (_min_max_indices.size() != new_trace_data_index + 1)
        _min_max_indices.resize(new_trace_data_index + 1);
    updateMinMaxIndices(quint16(new_trace_data_index));
}

void ZKHMChartView::slotRemovingTraceHolder(int removing_trace_data_index)
{
    if (!_traces_ready)
        return;
    // The view keeps one holder entry: a holder loaded over another one
    // replaced it here while the store kept both.
    int index = removing_trace_data_index;
    if (_holder_entry && _trace_series.value(index) != _holder_entry)
        index = _trace_series.indexOf(_holder_entry);
    if (index < 0)
        return;
    shiftMarkSeriesIndex(index + 1);
    emit signalRemovingTrace(index);
    removeTraceEntry(index);
    _holder_entry = nullptr;
    recolorTraceSeries();
}

// ---- stored traces ----

void ZKHMChartView::shiftMarkSeriesIndex(int removed_series)
{
    _mark_series_index
        = quint16(Abstract::ChartSeriesMath::seriesIndexAfterRemoval(_mark_series_index, removed_series));
}

void ZKHMChartView::removeTraceEntry(int index)
{
    if (index < 0 || index >= _trace_series.size())
        return;
    if (_trace_series.at(index) == _holder_entry)
        _holder_entry = nullptr;
    delete _trace_series.takeAt(index);
    if (index < _trace_caches.size())
        delete _trace_caches.takeAt(index);
}

void ZKHMChartView::slotLoadedTrace(int new_trace_data_index)
{
    if (!_traces_ready)
        return;
    ZData::KHM::TrM::KHMTracesStore* traces_store = tracesStore();
    if (!Z_ASSERT_PTR(traces_store) || new_trace_data_index < 0
        || new_trace_data_index >= traces_store->getTracesCount())
        return;
    auto* cache = new KHMTraceDataCache(_ds_processor, traces_store->getTrace(new_trace_data_index));
    _trace_caches.append(cache);
    _trace_series.append(new KHMTraceSeriesStore(this, cache));
    recolorTraceSeries();
    if (_min_max_indices.size() < new_trace_data_index + 2)
        _min_max_indices.resize(new_trace_data_index + 2);
    updateMinMaxIndices(quint16(new_trace_data_index + 1));
    emit signalLoadedTrace(new_trace_data_index);
}

void ZKHMChartView::slotRemovingTrace(int removing_trace_data_index)
{
    if (!_traces_ready)
        return;
    shiftMarkSeriesIndex(removing_trace_data_index + 1);
    emit signalRemovingTrace(removing_trace_data_index);
    removeTraceEntry(removing_trace_data_index);
    recolorTraceSeries();
    if (removing_trace_data_index + 1 < _min_max_indices.size())
        _min_max_indices.remove(removing_trace_data_index + 1);
    emit signalRemovedTrace(removing_trace_data_index);
}

void ZKHMChartView::slotClearedTraces()
{
    if (!_traces_ready)
        return;
    _mark_series_index = 0;
    emit signalClearingTraces();
    clearTraceSeries();
}

void ZKHMChartView::slotTracesRestoringSettings()
{
    slotClearedTraces();
    _traces_ready = false;
}

void ZKHMChartView::clearTraceSeries()
{
    qDeleteAll(_trace_series);
    _trace_series.clear();
    qDeleteAll(_trace_caches);
    _trace_caches.clear();
    _holder_entry = nullptr;
}

void ZKHMChartView::setTracesVisible(bool visible)
{
    for (KHMTraceSeriesStore* entry : qAsConst(_trace_series))
        entry->setVisible(visible);
}

void ZKHMChartView::recolorTraceSeries()
{
    const QVector<QColor>& palette = tracePalette();
    int k = 0;
    for (KHMTraceSeriesStore* entry : qAsConst(_trace_series)) {
        // A seventh non-empty entry shares the last colour.
        if (!entry->isEmpty())
            entry->setColor(palette.at(qMin(++k, palette.size() - 1)));
    }
    if (!_chart || !_live_series)
        return;
    // Drawn last, above the stored series.
    _chart->removeSeries(_live_series);
    _chart->addSeries(_live_series);
    if (_axis_x && _axis_y) {
        _live_series->attachAxis(_axis_x);
        _live_series->attachAxis(_axis_y);
    }
    _live_series->setColor(palette.at(0));
}

void ZKHMChartView::refreshTraceSeries()
{
    for (int i = 0; i < _trace_series.size(); ++i) {
        _trace_series.at(i)->updateSeries();
        updateMinMaxIndices(quint16(i + 1));
    }
    recolorTraceSeries();
}

void ZKHMChartView::saveTraceSeriesSettings(ZCore::ZSettings& settings)
{
    const QString key = groupName(ZCore::ESettingsGroups::Traces);
    settings.remove(key);
    const ZData::KHM::TrM::KHMTracesStore* traces_store = tracesStore();
    if (_trace_series.isEmpty() || !traces_store || traces_store->getLoadedFromFileCount() == 0)
        return;
    settings.beginWriteArray(key);
    unsigned int element = 0;
    for (int j = 0; j < _trace_series.size() && j < traces_store->getTracesCount(); ++j) {
        const ZData::KHM::TrM::KHMTraceData* trace = traces_store->getTrace(j);
        if (!trace || !trace->isLoadedFromFile())
            continue;
        settings.setArrayIndex(element++);
        _trace_series.at(j)->saveSettings(settings);
    }
    settings.endArray();
}

void ZKHMChartView::restoreTraceSeriesSettings(ZCore::ZSettings& settings)
{
    // A restore the traces service did not announce first would take every
    // trace a second time.
    if (_traces_ready && !_trace_series.isEmpty())
        slotClearedTraces();
    _traces_ready = true;
    const ZData::KHM::TrM::KHMTracesStore* traces_store = tracesStore();
    if (!Z_ASSERT_PTR(traces_store))
        return;
    for (int i = 0; i < traces_store->getTracesCount(); ++i)
        slotLoadedTrace(i);
    const QString key = groupName(ZCore::ESettingsGroups::Traces);
    // A hand-edited "Traces" that is not a list of groups is not read.
    if (settings.typeOf(key) != YAML::NodeType::Map)
        return;
    const QVector<qint16> failed = _khm_traces ? _khm_traces->getFailedTraceIndices() : QVector<qint16>();
    const int elements = settings.beginReadArray(key);
    int next_entry = 0;
    for (int i = 0; i < elements && next_entry < _trace_series.size(); ++i) {
        if (failed.contains(qint16(i)))
            continue;
        settings.setArrayIndex(unsigned(i));
        _trace_series.at(next_entry++)->restoreSettings(settings);
    }
    settings.endArray();
}

// ---- slots ----

void ZKHMChartView::slotThemeChanged(int theme_index)
{
    AChartView::slotThemeChanged(theme_index);
    _marks->applyTheme(theme_index);
}

void ZKHMChartView::slotLangLoaded()
{
    updateChartTitle();
    if (_axes_transformer)
        _axes_transformer->applyTitles();
}

void ZKHMChartView::slotRangeChanged()
{
    applyAxesAndTitles();
    _marks->updateMarksOnRangeChange();
    double start = 0.0;
    double stop = 0.0;
    getTargetRangeBounds(start, stop);
    resetHolderBuffers();
    emit signalAxesRangeChanged(start, stop);
}

void ZKHMChartView::slotProcessedScanRangeData(EKHMRangeNo range_no)
{
    if (getChartType() != quint16(EKHMChartType::SPECTRUM)) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_chart_type_bad");
        return;
    }
    if (range_no == getTargetScanRange())
        _redraw_throttle->request();
}

void ZKHMChartView::slotScanClearedBuffersData(EKHMRangeNo range_no)
{
    if (range_no == getTargetScanRange())
        _range_swept = false;
}

void ZKHMChartView::slotScanProcessedLastSlice(EKHMRangeNo range_no)
{
    if (range_no == getTargetScanRange())
        _range_swept = true;
}

void ZKHMChartView::slotFirstLevelsChanged()
{
    if (getTargetScanRange() != EKHMRangeNo::FIRST)
        return;
    // What was held or drawn meant something else: the holder starts again,
    // as on a Refresh, and the pass is drawn anew when the data scan shows it.
    resetHolderBuffers();
    for (QtCharts::QLineSeries* series : {_live_series, _holder_series}) {
        if (series)
            series->clear();
    }
    _average_shown = false;
}

void ZKHMChartView::slotScanGeneratorModeChanged()
{
    updateChartTitle();
    slotFinishedCalibration();
}

void ZKHMChartView::slotFinishedCalibration()
{
    applyAxesAndTitles();
    _marks->updateText();
}

void ZKHMChartView::slotConfigChanged()
{
    applyAxesAndTitles();
    if (!_trace_caches.isEmpty())
        refreshTraceSeries();
    updateScanSeries();
    emit signalConfigChangesApplied();
}

void ZKHMChartView::slotPlotAreaChanged()
{
    _marks->updateGeometry();
    if (_range_swept)
        _marks->updateAutoMarks();
}

// ---- settings ----

void ZKHMChartView::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::KHM::ZKHMChartView::generateDefaultSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_default_settings");
    if (!settings)
        return;
    const Abstract::ChartViewGroup group(*settings, cornerText());
    settings->setValue(QLatin1String(KEY_CHART_TYPE), quint16(0));
    _marks->generateDefaultSettings(*settings);
}

void ZKHMChartView::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::KHM::ZKHMChartView::saveSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_settings");
    if (!settings)
        return;
    const Abstract::ChartViewGroup group(*settings, cornerText());
    settings->setValue(QLatin1String(KEY_CHART_TYPE), getChartType());
    if (_chart_config)
        _chart_config->saveSettings(*settings);
    // Marks not restored since the last restore (no scan drawn yet, or a
    // view the arrangement hides) are still the profile's.
    _marks->saveSettings(*settings, _series_dependent_restored);
    saveTraceSeriesSettings(*settings);
}

// Runs inside a signal: a hand-edited profile whose keys do not convert is
// logged and the part it belongs to keeps its values.
void ZKHMChartView::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::KHM::ZKHMChartView::restoreSettings..";
    ZCore::ZSettings settings;
    if (!copyCurrentSettings(settings))
        return;
    const Abstract::ChartViewGroup group(settings, cornerText());
    const auto guarded = [this](const char* part, const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& error) {
            qWarning().noquote() << tag()
                                 << ">> " + QLatin1String(part) + " not restored, defaults kept: "
                                        + QString::fromStdString(error.what());
        }
    };
    guarded("chart type", [&] {
        // The charts page offers no other type: one not offered would blank
        // the view for good.
        const quint16 stored = settings.value(QLatin1String(KEY_CHART_TYPE), quint16(0));
        quint16 type = stored;
        if (stored >= quint16(EKHMChartType::END)) {
            qWarning().noquote() << tag()
                                 << QStringLiteral(">> chart type %1 in the profile is not offered, %2 taken")
                                        .arg(stored)
                                        .arg(ZCore::EnumPrinter<EKHMChartType>::toString(EKHMChartType::SPECTRUM));
            type = quint16(EKHMChartType::SPECTRUM);
        }
        setChartType(qint16(type));
    });
    guarded("chart configuration", [&] {
        if (_chart_config)
            _chart_config->restoreSettings(settings);
    });
    guarded("marks table", [&] { _marks->restoreTableSettings(settings); });
    _series_dependent_restored = false;
    _marks->updateGeometry();
    if (_range_swept)
        _marks->updateAutoMarks();
    guarded("stored traces", [&] { restoreTraceSeriesSettings(settings); });
}

// The marks of the profile need the series: restored after the first drawn
// scan.
void ZKHMChartView::restoreSeriesDependent()
{
    if (_series_dependent_restored)
        return;
    qInfo().noquote() << tag() << ">> ZChart::KHM::ZKHMChartView::restoreSeriesDependent..";
    _series_dependent_restored = true;
    ZCore::ZSettings settings;
    if (!copyCurrentSettings(settings))
        return;
    const Abstract::ChartViewGroup group(settings, cornerText());
    try {
        _marks->restoreStoreSettings(settings);
    } catch (const std::exception& error) {
        qWarning().noquote() << tag()
                             << ">> marks not restored: " + QString::fromStdString(error.what());
    }
}

// ---- mouse and geometry ----

void ZKHMChartView::resizeEvent(QResizeEvent* event)
{
    AChartView::resizeEvent(event);
    _marks->updateGeometry();
    if (_range_swept)
        _marks->updateAutoMarks();
    ensureChart();
    _wf_full_height = int(_chart->size().height());
}

void ZKHMChartView::mousePressEvent(QMouseEvent* event)
{
    AChartView::mousePressEvent(event);
    _marks->selectMarkAt(itemAt(event->pos()));
}

void ZKHMChartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QtCharts::QXYSeries* series = getSeries(_mark_series_index);
    if (series && series->count() > 0 && event->button() == Qt::LeftButton) {
        _marks->createMark(findNearestPoint(_mark_series_index, mapToScene(event->pos())).x());
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

// ---- waterfall ----

void ZKHMChartView::setWaterfallEnabled(int value)
{
    _wf_enabled = value;
    if (_khm_ds && _khm_ds->hasRangeData(getTargetScanRange()))
        drawWaterfallRow(_khm_ds->getRangeData(getTargetScanRange()), value);
}

void ZKHMChartView::setWaterfallScale(quint8 scale_index)
{
    _wf_scale = KHMWaterfall::scaleForIndex(scale_index);
}

QColor ZKHMChartView::waterfallColor(float level, float floor, int scale, quint8 palette)
{
    return KHMWaterfall::color(level, floor, scale, palette);
}

KHMWaterfall::TColumns ZKHMChartView::waterfallColumns() const
{
    KHMWaterfall::TColumns columns;
    if (!_chart || !_axis_x)
        return columns;
    // The image lies in the scene right under the chart, so a column is the
    // scene x at which the chart draws that frequency.
    const QRectF plot = _chart->mapRectToScene(_chart->plotArea());
    columns.left = plot.left();
    columns.right = plot.right();
    columns.min_freq = _axis_x->min();
    columns.max_freq = _axis_x->max();
    const ZData::KHM::DS::KHMRangeSliced* scan_range
        = _khm_ds ? _khm_ds->getRangeSliced(getTargetScanRange()) : nullptr;
    if (scan_range)
        columns.step = scan_range->getStep().mhz();
    return columns;
}

int ZKHMChartView::chartHeightWithWaterfall() const
{
    // Half the view, but never less than the title, the frequency axis and
    // the least plot.
    const qreal around_plot = _chart->size().height() - _chart->plotArea().height();
    const qreal least = around_plot + (_axis_y ? Abstract::AxisTickFit::minPlotHeight(_axis_y) : 0.0);
    return qMin(_wf_full_height, qMax(_wf_full_height / 2, qCeil(least)));
}

void ZKHMChartView::drawWaterfallRow(const QVector<KHMScanPoint>& points, int enabled)
{
    if (points.isEmpty())
        return;
    ensureChart();
    const int w = int(_chart->size().width());
    _chart->layout()->setContentsMargins(0, 0, 0, 0);
    if (enabled != 1) {
        if (!_sibling_views.isEmpty()) {
            qDeleteAll(_wf_items);
            _wf_items.clear();
        }
        _chart->resize(w, _wf_full_height);
        return;
    }
    // The chart's fonts follow its height, and its plot its fonts: settle
    // both now, so that this row's columns are where the plot stays.
    for (int pass = 0; pass < 3; ++pass) {
        const int wanted = chartHeightWithWaterfall();
        if (wanted == int(_chart->size().height()))
            break;
        _chart->resize(w, wanted);
        _chart->layout()->activate();
        _chart->layout()->activate();
    }
    const int chart_height = int(_chart->size().height());
    const int h = _wf_full_height - chart_height;
    if (h <= 0) {
        // No room below the chart's least plot: the chart comes first.
        qDeleteAll(_wf_items);
        _wf_items.clear();
        return;
    }
    if (_wf_image.width() != w || _wf_image.height() != h) {
        // The history is lost with the size.
        _wf_image = w > 0 && h > 0 ? QImage(w, h, QImage::Format_ARGB32) : QImage();
        _wf_image.fill(Qt::black);
    }
    if (w <= 0 || h <= 0) {
        qWarning().noquote() << QStringLiteral("Invalid waterfall image size: width=%1, height=%2").arg(w).arg(h);
        return;
    }
    const KHMWaterfall::TBounds bounds = KHMWaterfall::bounds(points);
    if (bounds.min_freq >= bounds.max_freq) {
        qWarning().noquote() << QStringLiteral("Invalid frequency range: minFreq=%1, maxFreq=%2")
                                    .arg(double(bounds.min_freq))
                                    .arg(double(bounds.max_freq));
        return;
    }
    QImage next;
    KHMWaterfall::startSkipTimer();
    const int skipped = KHMWaterfall::nextImage(_wf_image, next, points, bounds, waterfallColumns(),
                                                KHMWaterfall::rowsForSpeed(_wf_speed), _wf_scale, _wf_palette);
    if (skipped > 0 && KHMWaterfall::takeSkipWarning())
        qWarning().noquote() << "Waterfall:" << skipped << "points had out-of-range X; skipped";
    if (KHMWaterfall::takeTimeStamp())
        KHMWaterfall::drawTimeStamp(next);
    _wf_image = next;
    const QPixmap pixmap = QPixmap::fromImage(_wf_image);
    if (pixmap.isNull()) {
        qWarning().noquote() << "pixmap fail";
        return;
    }
    qDeleteAll(_wf_items);
    _wf_items.clear();
    auto* item = new QGraphicsPixmapItem(pixmap);
    item->setPos(0, chart_height);
    if (_chart->scene())
        _chart->scene()->addItem(item);
    _wf_items << item;
    update();
}

} // namespace KHM
} // namespace ZChart
