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
#include "charts/WBQ/WBQChartAxesTransformer.h"
#include "charts/WBQ/WBQCircularLayout.h"
#include "charts/WBQ/WBQNearestPoint.h"
#include "charts/WBQ/config/WBQConfigSWR.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/abstract/ChartRedrawThrottle.h"
#include "charts/abstract/ChartSeriesMath.h"
#include "charts/abstract/ChartViewGroup.h"
#include "charts/abstract/TChartViewKeys.h"
#include "core/common/TFrequency.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesStore.h"

#include <QDebug>
#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QValueAxis>

namespace ZChart {
namespace JNX {

namespace {

template <typename T>
void deleteSceneItem(T*& item)
{
    if (!item)
        return;
    if (item->scene())
        item->scene()->removeItem(item);
    delete item;
    item = nullptr;
}

} // namespace

ZJNXChartView::ZJNXChartView(QWidget* parent)
    : AChartView(parent)
    , _series_list(new JNXChartSeriesList(this))
    , _redraw_throttle(new Abstract::ChartRedrawThrottle([this] { redrawLiveSeries(); }, this))
{
    initViewPolicies();
    linkServices();
}

ZJNXChartView::~ZJNXChartView()
{
    delete _series_list;
    destroyMarks();
    delete _chart;
    delete _ds_processor;
    delete _mark_processor;
    delete _axes_transformer;
    delete _chart_config;
}

QString ZJNXChartView::cornerText() const
{
    return cornerTextOf(_chart_arrange);
}

QString ZJNXChartView::tag() const
{
    return QStringLiteral("ZJNXChartView [ %1 ]").arg(cornerText());
}

void ZJNXChartView::initViewPolicies()
{
    AChartView::initViewPolicies();
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void ZJNXChartView::linkServices()
{
    _jnx_calib = ZData::JNX::Services::calibration();
    Z_ASSERT_PTR(_jnx_calib);
    _jnx_ds = ZData::JNX::Services::dataScan();
    Z_ASSERT_PTR(_jnx_ds);
    _jnx_traces = ZData::JNX::Services::traces();
    Z_ASSERT_PTR(_jnx_traces);
    createHelper(_ds_processor, static_cast<IJNXChartHost*>(this));
    createHelper(_mark_processor, static_cast<IJNXChartHost*>(this));
    createHelper(_axes_transformer, static_cast<IJNXChartHost*>(this));
}

void ZJNXChartView::setChartArrange(int chart_arrange)
{
    static bool first_call = true;
    const QString corner = cornerTextOf(chart_arrange);
    if (first_call)
        qInfo().noquote() << tag() << ">> first setChartArrange(" + corner + ")";
    else
        qDebug().noquote() << tag() << ">> setChartArrange(" + corner + ")";
    first_call = false;
    _chart_arrange = chart_arrange;
}

void ZJNXChartView::loadResources()
{
    _series_list->resetLive();
    if (!_chart_config)
        _chart_config = new ZJNXChartConfig();
}

void ZJNXChartView::unloadResources()
{
    delete _chart_config;
    _chart_config = nullptr;
    _circular_extent = QSizeF(1.0, 1.0);
    _traces_restored = false;
    _series_list->clearAll();
}

bool ZJNXChartView::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::JNX::ZJNXChartView::loadConnections..";
    unloadConnections();
    _connections << connectSettingsRequests(this);
    _connections << connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
                            &ZJNXChartView::slotLangLoaded);
    if (_jnx_traces)
        _connections << connect(_jnx_traces, &ZData::JNX::SJNXTraces::signalRestoringSettings, this,
                                &ZJNXChartView::slotTracesRestoringSettings);
    ZData::JNX::TrM::JNXTracesStore* traces_store = tracesStore();
    if (Z_ASSERT_PTR(traces_store)) {
        using Store = ZData::JNX::TrM::JNXTracesStore;
        _connections << connect(traces_store, &Store::signalLoadedTrace, this, &ZJNXChartView::slotLoadedTrace);
        _connections << connect(traces_store, &Store::signalRemovingTrace, this, &ZJNXChartView::slotRemovingTrace);
        _connections << connect(traces_store, &Store::signalClearedTraces, this, &ZJNXChartView::slotClearedTraces);
    }
    return true;
}

// The traces-store connections go too: a reload that finds the same store
// would otherwise run each slot twice.
bool ZJNXChartView::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::JNX::ZJNXChartView::unloadConnections..";
    disconnectAll(_connections);
    return true;
}

void ZJNXChartView::initComponents()
{
    AChartView::initComponents();
    const QPen pen(QBrush(Qt::red), 2);
    _limit_line = new QGraphicsLineItem();
    _limit_line->setPen(pen);
    _limit_circle = new QGraphicsEllipseItem();
    _limit_circle->setPen(pen);
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(_limit_line), static_cast<QGraphicsItem*>(_limit_circle)}) {
        item->setZValue(2);
        item->hide();
        scene()->addItem(item);
    }
    createMarks();
    applyAxes(true);
    updateChartLayout();
}

void ZJNXChartView::destroyComponents()
{
    AChartView::destroyComponents();
    deleteSceneItem(_limit_line);
    deleteSceneItem(_limit_circle);
    destroyMarks();
}

void ZJNXChartView::setupChart()
{
    if (!_chart)
        _chart = installOwnChart();
    _chart->setTheme(QtCharts::QChart::ChartThemeDark);
    applyChartFrame(_chart);

    _live_series = new QtCharts::QLineSeries();
    _chart->addSeries(_live_series);

    WBQ::WBQChartAxesTransformer::createAxes(_chart, _live_series, _x_axis, _y_axis);
    applyTickCounts();
}

void ZJNXChartView::releaseChart()
{
    if (!_chart)
        return;
    releaseSeries(_chart, {&_live_series});
    releaseAxes(_chart, {&_x_axis, &_y_axis});
}

bool ZJNXChartView::switchOn()
{
    ASwitchable::switchOn();
    switchMarks(true);
    // A view switched off heard none of the range changes since its restore:
    // its DTF window follows the range in use now.
    _restore_pending = false;
    slotRangeChanged();
    updateChartLayout();
    relayoutMarks();
    return true;
}

bool ZJNXChartView::switchOff()
{
    ASwitchable::switchOff();
    _sweep_complete = false;
    _redraw_throttle->cancel();
    switchMarks(false);
    return true;
}

bool ZJNXChartView::loadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::JNX::ZJNXChartView::loadActiveConnections..";
    unloadActiveConnections();
    if (_jnx_ds) {
        using DataScan = ZData::JNX::SJNXDataScan;
        _active_connections << connect(_jnx_ds, &DataScan::signalProcessedScanChannelData, this,
                                       &ZJNXChartView::slotGotScanChannelData);
        _active_connections << connect(_jnx_ds, &DataScan::signalClearedBufferData, this,
                                       &ZJNXChartView::slotScanClearedBufferData);
        _active_connections << connect(_jnx_ds, &ZData::Abstract::ASDataScan::signalProcessedLastSlice, this,
                                       &ZJNXChartView::slotScanProcessedLastSlice);
        ZData::JNX::DS::JNXRangeSliced* scan_range = _jnx_ds->getScanRange();
        if (Z_ASSERT_PTR(scan_range))
            _active_connections << connect(scan_range, &ZData::Abstract::ARangeSliced::signalRangeChanged, this,
                                           &ZJNXChartView::slotRangeChanged);
    }
    if (_chart_config)
        _active_connections << connect(_chart_config, &ZJNXChartConfig::signalConfigChanged, this,
                                       &ZJNXChartView::slotConfigChanged);
    if (_chart)
        _active_connections << connect(_chart, &QtCharts::QChart::plotAreaChanged, this,
                                       &ZJNXChartView::slotPlotAreaChanged);
    return true;
}

bool ZJNXChartView::unloadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::JNX::ZJNXChartView::unloadActiveConnections..";
    disconnectAll(_active_connections);
    return true;
}

// ---------------------------------------------------------------- settings

void ZJNXChartView::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::JNX::ZJNXChartView::generateDefaultSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_default_settings");
    if (!settings)
        return;
    const Abstract::ChartViewGroup group(*settings, cornerText());
    Abstract::TChartViewKeys().write(*settings);
    generateMarksDefaults(*settings);
}

void ZJNXChartView::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::JNX::ZJNXChartView::saveSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_settings");
    if (!settings)
        return;
    const Abstract::ChartViewGroup group(*settings, cornerText());
    Abstract::TChartViewKeys keys;
    if (_chart_config) {
        keys = Abstract::TChartViewKeys::of(*_chart_config);
        keys.chart_type = quint16(_chart_config->getChartType());
    }
    keys.write(*settings);
    if (_chart_config)
        _chart_config->saveSettings(*settings);
    saveMarks(*settings);
    _series_list->save(*settings, tracesStore());
}

// Runs inside a signal: a hand-edited profile never throws out of it; what
// does not read keeps its defaults, with a warning.
void ZJNXChartView::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::JNX::ZJNXChartView::restoreSettings..";
    ZCore::ZSettings settings;
    if (!copyCurrentSettings(settings))
        return;
    {
        const Abstract::ChartViewGroup group(settings, cornerText());
        const Abstract::TChartViewKeys keys = Abstract::TChartViewKeys::read(settings);
        if (_chart_config) {
            _chart_config->setXAltTickCount(keys.x_alt_ticks);
            _chart_config->setYAltTickCount(keys.y_alt_ticks);
        }
        setXAltTicksUsed(keys.x_use_alt_ticks);
        setYAltTicksUsed(keys.y_use_alt_ticks);
        const EJNXChartType type = EJNXChartType(keys.chart_type);
        setChartType(ZJNXChartConfig::getChartTypes().contains(type) ? type : EJNXChartType::LOG_MAG);
        try {
            if (_chart_config)
                _chart_config->restoreSettings(settings);
        } catch (const std::exception& error) {
            qWarning().noquote() << tag()
                                 << ">> chart configuration not restored, kept as it was: " + QString(error.what());
        }
        restoreMarksTable(settings);
    }
    // The next range change keeps the restored DTF window; the next redraw
    // recreates the marks.
    _restore_pending = true;
    _marks_restored = false;
    updateChartLayout();
    relayoutMarks();
    restoreTraces(settings);
}

// The traces service restores first, while the view ignores its store: the
// view then builds all its trace series at once.
void ZJNXChartView::restoreTraces(ZCore::ZSettings& settings)
{
    if (_series_list->hasTraces()) {
        _mark_series_index = 0;
        emit signalClearingTraces();
        clearTraceSeries();
    }
    _traces_restored = true;
    const ZData::JNX::TrM::JNXTracesStore* traces_store = tracesStore();
    if (!Z_ASSERT_PTR(traces_store))
        return;
    for (int i = 0; i < traces_store->getTracesCount(); ++i)
        slotLoadedTrace(i);
    const Abstract::ChartViewGroup group(settings, cornerText());
    if (_jnx_traces)
        _series_list->restore(settings, _jnx_traces->getFailedIndexes());
}

// The marks of the profile need the series: restored by the first redraw.
void ZJNXChartView::restoreSeriesDependent()
{
    if (_marks_restored)
        return;
    qInfo().noquote() << tag() << ">> ZChart::JNX::ZJNXChartView::restoreSeriesDependent..";
    _marks_restored = true;
    ZCore::ZSettings settings;
    if (!copyCurrentSettings(settings))
        return;
    const Abstract::ChartViewGroup group(settings, cornerText());
    restoreMarks(settings);
}

// ---------------------------------------------------------------- chart type and layout

EJNXChartType ZJNXChartView::getChartType() const
{
    return _chart_config ? _chart_config->getChartType() : EJNXChartType::NONE;
}

void ZJNXChartView::setChartType(EJNXChartType new_type)
{
    Z_ASSERT( ( new_type >= EJNXChartType( 0 ) ) && ( new_type < EJNXChartType::END ) );
    const QString type_text = new_type < EJNXChartType::END ? ZCore::EnumPrinter<EJNXChartType>::toString(new_type)
                                                            : QString::number(quint16(new_type));
    if (new_type == getChartType()) {
        qDebug().noquote() << tag() << ">> tried to set same chart type: " + type_text;
        return;
    }
    if (!_chart_config || !ZJNXChartConfig::getChartTypes().contains(new_type)) {
        qWarning().noquote() << tag() << ">> somehow managed to set incorrect chart type '" + type_text + "'";
        return;
    }
    _chart_config->setChartTypeValue(new_type);
    if (new_type == EJNXChartType::SMITH)
        _chart_bg_file = QStringLiteral(":/images/smith_chart.svg");
    else if (new_type == EJNXChartType::POLAR)
        _chart_bg_file = QStringLiteral(":/images/polar_chart.svg");
    if (isCircularChart())
        Z_ASSERT(QFile::exists(_chart_bg_file));
    updateTitle();
    updateChartLayout();
    applyAxes(true);
    emit signalChangedChartType();
    redrawLiveSeries();
    refreshTraceSeries();
}

void ZJNXChartView::setAxesDecorVisible(bool visible)
{
    for (QtCharts::QValueAxis* axis : {_x_axis, _y_axis}) {
        axis->setGridLineVisible(visible);
        axis->setLabelsVisible(visible);
        axis->setLineVisible(visible);
        axis->setTitleVisible(visible);
    }
}

void ZJNXChartView::updateChartLayout()
{
    if (!_chart || !_x_axis)
        return;
    const QSignalBlocker blocker(_chart);
    if (isCircularChart()) {
        updateBackgroundImage();
        applyAxes(false);
        setAxesDecorVisible(false);
        _chart->setPlotAreaBackgroundVisible(true);
    } else {
        setAxesDecorVisible(true);
        _chart->setPlotAreaBackgroundVisible(false);
    }
    updateLimitLine();
}

void ZJNXChartView::updateBackgroundImage()
{
    if (!_chart || _chart_bg_file.isEmpty())
        return;
    const QRectF plot = _chart->plotArea();
    if (!(plot.width() > 0.0))
        return;
    const double zoom = circularZoomFactor();
    _circular_extent = WBQ::WBQCircularLayout::circularExtent(plot, zoom);
    _chart->setPlotAreaBackgroundBrush(QBrush(
        WBQ::WBQCircularLayout::backgroundImage(_chart_bg_file, size(), plot, zoom, plotAreaColor(_theme_index))));
}

void ZJNXChartView::updateLimitLine()
{
    if (!_limit_line || !_limit_circle || !_chart_config)
        return;
    _limit_line->hide();
    _limit_circle->hide();
    const EJNXChartType type = getChartType();
    if (type != EJNXChartType::SMITH && type != EJNXChartType::POLAR && type != EJNXChartType::SWR)
        return;
    const WBQ::Config::WBQConfigSWR* swr = _chart_config->getSWRConfig(type);
    if (!swr || !swr->isLimitLineEnabled())
        return;
    const double limit = swr->getLimitLineValue();
    if (type == EJNXChartType::SWR) {
        _limit_line->setLine(WBQ::WBQChartAxesTransformer::horizontalLine(_chart, _live_series, limit));
        _limit_line->show();
        return;
    }
    const QRectF circle = WBQ::WBQCircularLayout::swrCircleRect(_chart->plotArea(), circularZoomFactor(), limit);
    _limit_circle->setRect(_chart->mapRectToScene(circle));
    _limit_circle->show();
}

double ZJNXChartView::circularZoomFactor() const
{
    if (!isCircularChart() || !_chart_config)
        return 1.0;
    const WBQ::Config::WBQConfigSWRCircular* swr_circular_config = _chart_config->getSWRCircularConfig(getChartType());
    return Z_ASSERT_PTR(swr_circular_config) ? swr_circular_config->getZoomFactor() : 1.0;
}

void ZJNXChartView::setCircularZoom(double factor)
{
    if (!isCircularChart())
        return;
    WBQ::Config::WBQConfigSWRCircular* swr_circular_config = _chart_config->getSWRCircularConfig(getChartType());
    if (!Z_ASSERT_PTR(swr_circular_config))
        return;
    swr_circular_config->setZoomFactor(factor);
    updateChartLayout();
    updateMarks();
}

void ZJNXChartView::applyTickCounts()
{
    if (_chart_config && _x_axis)
        Abstract::TChartViewKeys::applyTickCounts(*_chart_config, _x_axis, _y_axis);
}

void ZJNXChartView::setXAltTicksUsed(bool used)
{
    if (_chart_config)
        _chart_config->setXAltTicksUsed(used);
    applyTickCounts();
}

void ZJNXChartView::setYAltTicksUsed(bool used)
{
    if (_chart_config)
        _chart_config->setYAltTicksUsed(used);
    applyTickCounts();
}

bool ZJNXChartView::isXAltTicksUsed() const
{
    return _chart_config && _chart_config->isXAltTicksUsed();
}

bool ZJNXChartView::isYAltTicksUsed() const
{
    return _chart_config && _chart_config->isYAltTicksUsed();
}

EJNXChartTargetUnits ZJNXChartView::getTargetUnits() const
{
    if (getChartType() != EJNXChartType::DTF)
        return EJNXChartTargetUnits::FREQUENCY;
    return _chart_config->getDTFConfig()->getDomain() == EJNXDTFDomain::TIME ? EJNXChartTargetUnits::TIME
                                                                             : EJNXChartTargetUnits::DISTANCE;
}

void ZJNXChartView::getVisibleXRange(double& min, double& max) const
{
    min = 0.0;
    max = 0.0;
    if (getChartType() == EJNXChartType::DTF) {
        const Config::JNXConfigDTF* dtf = _chart_config->getDTFConfig();
        min = dtf->getStart();
        max = dtf->getStop();
    } else if (const ZData::JNX::DS::JNXRangeSliced* range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr) {
        min = range->getStart().mhz();
        max = range->getStop().mhz();
    }
}

void ZJNXChartView::applyAxes(bool with_titles)
{
    if (!_chart || !_axes_transformer || !_chart_config)
        return;
    const QSignalBlocker blocker(_chart);
    _axes_transformer->applyAxes(getChartType());
    if (with_titles)
        _axes_transformer->applyTitles();
}

// ---------------------------------------------------------------- scan road

void ZJNXChartView::slotGotScanChannelData()
{
    if (getChartType() >= EJNXChartType::END) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_chart_type_bad");
        return;
    }
    _redraw_throttle->request();
}

bool ZJNXChartView::isRedrawPending() const
{
    return _redraw_throttle->isPending();
}

void ZJNXChartView::redrawLiveSeries()
{
    if (!_jnx_ds || !_jnx_ds->isRangeDataReady() || !_live_series || !_chart_config || !_ds_processor)
        return;
    const EJNXChartType type = getChartType();
    _jnx_ds->copyScanPoints(0, _jnx_ds->getPointsCount(), _scan_buffer);
    _points_buffer.fill(QPointF(), _scan_buffer.size());
    _ds_processor->process(_scan_buffer, _points_buffer, type);
    JNXChartScanDataProcessor::toChartX(_points_buffer, type);
    _live_series->replace(_points_buffer);
    switch (type) {
    case EJNXChartType::LOSS: _axes_transformer->autoRangeLoss(); break;
    case EJNXChartType::IMP_ABS:
    case EJNXChartType::IMP_RE:
    case EJNXChartType::IMP_IM: _axes_transformer->autoRangeImpedance(); break;
    default: break;
    }
    updateSeriesExtrema(0);
    restoreSeriesDependent();
    updateMarks();
}

void ZJNXChartView::updateSeriesExtrema(quint16 series_idx)
{
    _series_list->updateExtrema(series_idx);
}

const QVector<QVector<int>>& ZJNXChartView::peakIndicesList() const
{
    return _series_list->peaks();
}

const QVector<QPair<int, int>>& ZJNXChartView::minMaxIndicesList() const
{
    return _series_list->extrema();
}

void ZJNXChartView::slotRangeChanged()
{
    const ZData::JNX::DS::JNXRangeSliced* range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
    if (!range || !_chart_config)
        return;
    if (!range->isZeroSpan()) {
        if (_restore_pending)
            _restore_pending = false;
        else
            _chart_config->getDTFConfig()->resetToScanRange();
    } else if (getChartType() == EJNXChartType::DTF) {
        setChartType(ZJNXChartConfig::getChartTypes().first());
        return;
    }
    applyAxes(true);
    resyncMarks();
    double min = 0.0;
    double max = 0.0;
    getVisibleXRange(min, max);
    emit signalAxesRangeChanged(min, max);
}

void ZJNXChartView::slotConfigChanged()
{
    applyAxes(true);
    updateLimitLine();
    if (_series_list->hasTraces())
        refreshTraceSeries();
    redrawLiveSeries();
    emit signalConfigChangesApplied();
}

void ZJNXChartView::slotPlotAreaChanged()
{
    updateChartLayout();
    relayoutMarks();
}

void ZJNXChartView::resizeEvent(QResizeEvent* event)
{
    AChartView::resizeEvent(event);
    updateChartLayout();
    relayoutMarks();
}

void ZJNXChartView::slotLangLoaded()
{
    updateTitle();
    if (_axes_transformer)
        _axes_transformer->applyTitles();
}

void ZJNXChartView::updateTitle()
{
    if (!_chart || getChartType() >= EJNXChartType::END)
        return;
    _chart->setTitle(ZCore::EnumPrinter<EJNXChartType>::toString(getChartType()));
}

// The base gives the plot area a solid brush; the Smith and polar grid is
// the plot area's picture, drawn again for the new theme.
void ZJNXChartView::slotThemeChanged(int theme_index)
{
    AChartView::slotThemeChanged(theme_index);
    if (theme_index == 0 || theme_index == 1)
        _theme_index = theme_index;
    applyMarksTheme(theme_index);
    updateChartLayout();
}

// ---------------------------------------------------------------- series

ZData::JNX::TrM::JNXTracesStore* ZJNXChartView::tracesStore() const
{
    return _jnx_traces ? _jnx_traces->getTracesStore() : nullptr;
}

QtCharts::QLineSeries* ZJNXChartView::seriesAt(quint16 series_idx) const
{
    if (series_idx == 0)
        return _live_series;
    Z_ASSERT(series_idx <= _series_list->traceCount());
    return _series_list->series(series_idx, 0);
}

bool ZJNXChartView::isSeriesIndexValid(quint16 series_idx) const
{
    return series_idx <= _series_list->traceCount();
}

QPointF ZJNXChartView::chartPointAt(quint16 series_idx, int point_idx) const
{
    const QtCharts::QLineSeries* series = seriesAt(series_idx);
    if (!series || series->count() == 0)
        return QPointF(0.0, 0.0);
    return series->at(qBound(0, point_idx, series->count() - 1));
}

double ZJNXChartView::pointFrequencyMHz(quint16 series_idx, int point_idx) const
{
    if (series_idx == 0) {
        if (!_jnx_ds)
            return 0.0;
        const ZData::TScanPoint point = _jnx_ds->getScanPoint(quint32(qMax(point_idx, 0)));
        return ZCore::TFrequency(double(point.frequency)).mhz();
    }
    ZData::JNX::TrM::JNXTracesStore* traces_store = tracesStore();
    if (!Z_ASSERT_PTR(traces_store))
        return 0.0;
    const ZData::JNX::TrM::JNXTraceData* trace_data = traces_store->getTrace(series_idx - 1);
    if (!Z_ASSERT_PTR(trace_data) || trace_data->getPoints().isEmpty())
        return 0.0;
    const QVector<ZData::TScanPoint>& points = trace_data->getPoints();
    return ZCore::TFrequency(double(points.at(qBound(0, point_idx, points.size() - 1)).frequency)).mhz();
}

double ZJNXChartView::nearestPointValue(quint16 series_idx, const QPointF& scene_pos) const
{
    QtCharts::QLineSeries* series = seriesAt(series_idx);
    if (!series || !_chart)
        return 0.0;
    const QPointF target = _chart->mapToValue(_chart->mapFromScene(scene_pos), series);
    const int index = WBQ::WBQNearestPoint::indexOf(series->pointsVector(), target, isCircularChart());
    if (isCircularChart())
        return pointFrequencyMHz(series_idx, index);
    return chartPointAt(series_idx, index).x();
}

JNXTraceSeriesStore* ZJNXChartView::traceSeriesStore(int index) const
{
    return _series_list->store(index);
}

int ZJNXChartView::traceSeriesCount() const
{
    return _series_list->traceCount();
}

void ZJNXChartView::setTracesVisible(bool visible)
{
    _series_list->setTracesVisible(0, visible);
}

void ZJNXChartView::recolorTraceSeries()
{
    _series_list->recolor(0);
}

void ZJNXChartView::refreshTraceSeries()
{
    _series_list->refreshTraces(0);
}

void ZJNXChartView::clearTraceSeries()
{
    _series_list->clearTraces();
}

void ZJNXChartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QtCharts::QLineSeries* series = seriesAt(_mark_series_index);
    if (_marks_store && series && series->count() > 0 && event->button() == Qt::LeftButton) {
        addMarkAt(mapToScene(event->pos()));
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void ZJNXChartView::mousePressEvent(QMouseEvent* event)
{
    AChartView::mousePressEvent(event);
    selectMarkItem(itemAt(event->pos()));
}

void ZJNXChartView::slotLoadedTrace(int new_trace_data_index)
{
    if (!_traces_restored)
        return;
    ZData::JNX::TrM::JNXTracesStore* traces_store = tracesStore();
    if (!Z_ASSERT_PTR(traces_store) || !traces_store->getTrace(new_trace_data_index))
        return;
    _series_list->appendTrace(traces_store->getTrace(new_trace_data_index), 0);
    emit signalLoadedTrace(new_trace_data_index);
}

void ZJNXChartView::slotRemovingTrace(int removing_trace_data_index)
{
    if (!_traces_restored)
        return;
    // Only a series above the removed one moves down; new marks never
    // change the trace they read.
    _mark_series_index = quint16(
        Abstract::ChartSeriesMath::seriesIndexAfterRemoval(_mark_series_index, removing_trace_data_index + 1));
    emit signalRemovingTrace(removing_trace_data_index);
    _series_list->removeTrace(removing_trace_data_index, 0);
    emit signalRemovedTrace(removing_trace_data_index);
}

void ZJNXChartView::slotClearedTraces()
{
    if (!_traces_restored)
        return;
    _mark_series_index = 0;
    emit signalClearingTraces();
    clearTraceSeries();
}

void ZJNXChartView::slotTracesRestoringSettings()
{
    slotClearedTraces();
    _traces_restored = false;
}

// ---------------------------------------------------------------- marks
// The view's marks store and marks table: created, deleted, saved and
// restored here, and nowhere else.

void ZJNXChartView::createMarks()
{
    _marks_store = new ZJNXMarksStore(this);
    _marks_table = new ZJNXMarksTable(this);
    _marks_table_item = scene()->addWidget(_marks_table);
}

void ZJNXChartView::destroyMarks()
{
    // The proxy owns the marks table.
    deleteSceneItem(_marks_table_item);
    _marks_table = nullptr;
    delete _marks_store;
    _marks_store = nullptr;
}

void ZJNXChartView::generateMarksDefaults(ZCore::ZSettings& settings)
{
    if (_marks_store)
        _marks_store->generateDefaultSettings(settings);
    if (_marks_table)
        _marks_table->generateDefaultSettings(settings);
}

void ZJNXChartView::saveMarks(ZCore::ZSettings& settings)
{
    if (_marks_store)
        _marks_store->saveSettings(settings);
    if (_marks_table)
        _marks_table->saveSettings(settings);
}

void ZJNXChartView::restoreMarksTable(ZCore::ZSettings& settings)
{
    try {
        if (_marks_table)
            _marks_table->restoreSettings(settings);
    } catch (const std::exception& error) {
        qWarning().noquote() << tag() << ">> marks table not restored: " + QString(error.what());
    }
}

void ZJNXChartView::restoreMarks(ZCore::ZSettings& settings)
{
    try {
        if (_marks_store)
            _marks_store->restoreSettings(settings);
    } catch (const std::exception& error) {
        qWarning().noquote() << tag() << ">> marks not restored: " + QString(error.what());
    }
}

void ZJNXChartView::switchMarks(bool on)
{
    if (!Z_ASSERT_PTR(_marks_store))
        return;
    if (on)
        _marks_store->switchOn();
    else
        _marks_store->switchOff();
}

void ZJNXChartView::addMarkAt(const QPointF& scene_pos)
{
    if (_marks_store)
        _marks_store->createMark(nearestPointValue(_mark_series_index, scene_pos), true);
}

void ZJNXChartView::selectMarkItem(QGraphicsItem* item)
{
    if (auto* mark = dynamic_cast<ZJNXMark*>(item); mark && _marks_store)
        _marks_store->selectMark(mark);
}

void ZJNXChartView::updateMarks()
{
    if (_marks_table)
        _marks_table->updateMarks();
}

void ZJNXChartView::resyncMarks()
{
    if (_marks_table)
        _marks_table->resyncMarks();
}

void ZJNXChartView::relayoutMarks()
{
    if (!_marks_table)
        return;
    _marks_table->updateHeight();
    _marks_table->updatePos();
    if (_sweep_complete)
        _marks_table->updateMarks();
}

void ZJNXChartView::applyMarksTheme(int theme_index)
{
    if (_marks_table)
        _marks_table->applyTheme(theme_index);
}

} // namespace JNX
} // namespace ZChart
