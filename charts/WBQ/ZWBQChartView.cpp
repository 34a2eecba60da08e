#include "ZWBQChartView.h"

#include "charts/WBQ/WBQChartAxesTransformer.h"
#include "charts/WBQ/WBQChartScanDataProcessor.h"
#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/WBQChartViewSettings.h"
#include "charts/WBQ/WBQChartSeriesList.h"
#include "charts/WBQ/WBQTraceSeriesStore.h"
#include "charts/WBQ/WBQCircularLayout.h"
#include "charts/WBQ/WBQNearestPoint.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/ZWBQMarksTable.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/abstract/ChartRedrawThrottle.h"
#include "charts/abstract/ChartSeriesMath.h"
#include "charts/abstract/TChartViewKeys.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/cal/WBQCalibTransfer.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/ds/WBQScanChannelCounter.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

#include <QDebug>
#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QValueAxis>

namespace ZChart {
namespace WBQ {

using ZData::WBQ::EWBQScanChannels;

namespace {

constexpr quint16 NO_CHANNEL = 0xFFFF;

bool isCountedChannel(quint16 channel)
{
    return channel == 1 || channel == 2;
}

QString channelText(quint16 channel)
{
    return ZCore::EnumPrinter<EWBQScanChannels>::toString(EWBQScanChannels(channel));
}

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

ZWBQChartView::ZWBQChartView(QWidget* parent)
    : AChartView(parent)
    , _series_list(new WBQChartSeriesList(this))
    , _redraw_throttle(new Abstract::ChartRedrawThrottle([this] { redrawLiveSeries(); }, this))
{
    initViewPolicies();
    linkServices();
}

ZWBQChartView::~ZWBQChartView()
{
    delete _series_list;
    delete _marks_store;
    delete _chart;
    delete _ds_processor;
    delete _mark_processor;
    delete _axes_transformer;
    delete _chart_config;
}

QString ZWBQChartView::cornerText() const
{
    return cornerTextOf(_chart_arrange);
}

QString ZWBQChartView::tag() const
{
    return QStringLiteral("ZWBQChartView [ %1 ]").arg(cornerText());
}

void ZWBQChartView::initViewPolicies()
{
    AChartView::initViewPolicies();
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void ZWBQChartView::linkServices()
{
    _wbq_calib = ZData::WBQ::Services::calibration();
    Z_ASSERT_PTR(_wbq_calib);
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
    _wbq_traces = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_traces);
    createHelper(_axes_transformer, this);
    createHelper(_ds_processor, this);
    createHelper(_mark_processor, this);
}

void ZWBQChartView::setChartArrange(int chart_arrange)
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

void ZWBQChartView::loadResources()
{
    _series_list->resetLive();
    if (!_chart_config)
        _chart_config = new ZWBQChartConfig();
}

void ZWBQChartView::unloadResources()
{
    delete _chart_config;
    _chart_config = nullptr;
    _circular_extent = QSizeF(1.0, 1.0);
    _traces_restored = false;
    _series_list->clearAll();
}

bool ZWBQChartView::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::WBQ::ZWBQChartView::loadConnections..";
    unloadConnections();
    _connections << connectSettingsRequests(this);
    _connections << connect(ZCore::MLocalization::instance(), &ZCore::MLocalization::signalLoadedLang, this,
                            &ZWBQChartView::slotLangLoaded);
    if (_wbq_traces) {
        using Traces = ZData::WBQ::SWBQTraces;
        _connections << connect(_wbq_traces, &Traces::signalRestoringSettings, this,
                                &ZWBQChartView::slotTracesRestoringSettings);
        _connections << connect(_wbq_traces, &Traces::signalSavedMemoryFile, this,
                                &ZWBQChartView::slotTracesSavedMemoryFile);
    }
    ZData::WBQ::TrM::WBQTracesStore* traces_store = tracesStore();
    if (Z_ASSERT_PTR(traces_store)) {
        using Store = ZData::WBQ::TrM::WBQTracesStore;
        _connections << connect(traces_store, &Store::signalLoadedTrace, this, &ZWBQChartView::slotLoadedTrace);
        _connections << connect(traces_store, &Store::signalRemovingTrace, this, &ZWBQChartView::slotRemovingTrace);
        _connections << connect(traces_store, &Store::signalClearedTraces, this, &ZWBQChartView::slotClearedTraces);
    }
    return true;
}

bool ZWBQChartView::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::WBQ::ZWBQChartView::unloadConnections..";
    disconnectAll(_connections);
    return true;
}

void ZWBQChartView::initComponents()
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
    _marks_store = new ZWBQMarksStore(this);
    _marks_table = new ZWBQMarksTable(this);
    _marks_table_item = scene()->addWidget(_marks_table);
    applyAxes(true);
    updateChartLayout();
}

void ZWBQChartView::destroyComponents()
{
    AChartView::destroyComponents();
    deleteSceneItem(_limit_line);
    deleteSceneItem(_limit_circle);
    // The proxy owns the marks table.
    deleteSceneItem(_marks_table_item);
    _marks_table = nullptr;
    delete _marks_store;
    _marks_store = nullptr;
}

void ZWBQChartView::setupChart()
{
    if (!_chart)
        _chart = installOwnChart();
    _chart->setTheme(QtCharts::QChart::ChartThemeDark);
    applyChartFrame(_chart);

    _live_series = new QtCharts::QLineSeries();
    _chart->addSeries(_live_series);

    WBQChartAxesTransformer::createAxes(_chart, _live_series, _x_axis, _y_axis);
}

void ZWBQChartView::releaseChart()
{
    if (!_chart)
        return;
    releaseSeries(_chart, {&_live_series});
    releaseAxes(_chart, {&_x_axis, &_y_axis});
}

void ZWBQChartView::changeChannelUser(quint16 old_channel, quint16 new_channel)
{
    ZData::WBQ::DS::WBQScanChannelCounter* counter = _wbq_ds ? _wbq_ds->getScanChannelCounter() : nullptr;
    if (!counter)
        return;
    if (isCountedChannel(old_channel))
        counter->removeUser(old_channel);
    if (isCountedChannel(new_channel))
        counter->addUser(new_channel);
}

// The channel counter counts a view once however often it is switched to
// the state it is in (unload switches off a view the grid already hid).
bool ZWBQChartView::switchOn()
{
    const bool was_on = isSwitched();
    ASwitchable::switchOn();
    if (Z_ASSERT_PTR(_marks_store))
        _marks_store->switchOn();
    ZData::WBQ::DS::WBQScanChannelCounter* counter = _wbq_ds ? _wbq_ds->getScanChannelCounter() : nullptr;
    if (counter && !was_on) {
        counter->incMaxUsers();
        changeChannelUser(NO_CHANNEL, _scan_channel);
    }
    // A view switched off heard none of the range changes since its restore:
    // its DTF window follows the range in use now.
    _restore_pending = false;
    slotRangeChanged();
    updateChartLayout();
    relayoutMarks();
    return true;
}

bool ZWBQChartView::switchOff()
{
    const bool was_on = isSwitched();
    ASwitchable::switchOff();
    ZData::WBQ::DS::WBQScanChannelCounter* counter = _wbq_ds ? _wbq_ds->getScanChannelCounter() : nullptr;
    if (counter && was_on) {
        changeChannelUser(_scan_channel, NO_CHANNEL);
        counter->decMaxUsers();
    }
    _sweep_complete = false;
    _redraw_throttle->cancel();
    if (Z_ASSERT_PTR(_marks_store))
        _marks_store->switchOff();
    return true;
}

bool ZWBQChartView::loadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::WBQ::ZWBQChartView::loadActiveConnections..";
    unloadActiveConnections();
    if (_wbq_ds) {
        _scan_data_connection = connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalProcessedScanChannelData, this,
                                        &ZWBQChartView::slotGotScanChannelData);
        _active_connections << connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalClearedBuffersData, this,
                                       &ZWBQChartView::slotScanClearedBuffersData);
        _active_connections << connect(_wbq_ds, &ZData::Abstract::ASDataScan::signalProcessedLastSlice, this,
                                       &ZWBQChartView::slotScanProcessedLastSlice);
        if (ZData::WBQ::DS::WBQRangeSliced* range = _wbq_ds->getRangeSliced())
            _active_connections << connect(range, &ZData::WBQ::DS::WBQRangeSliced::signalRangeChanged, this,
                                           &ZWBQChartView::slotRangeChanged);
    }
    // No slice is drawn while a calibration is read out of the instrument.
    if (ZData::WBQ::CAL::WBQCalibTransfer* transfer = _wbq_calib ? _wbq_calib->getCalibTransfer() : nullptr) {
        using Transfer = ZData::WBQ::CAL::WBQCalibTransfer;
        _active_connections << connect(transfer, &Transfer::signalInitRequestCalibData, this,
                                       [this] { disconnect(_scan_data_connection); });
        _active_connections << connect(transfer, &Transfer::signalFinishedRequestCalibData, this, [this] {
            disconnect(_scan_data_connection);
            if (isSwitched() && _wbq_ds)
                _scan_data_connection = connect(_wbq_ds, &ZData::WBQ::SWBQDataScan::signalProcessedScanChannelData,
                                                this, &ZWBQChartView::slotGotScanChannelData);
        });
    }
    if (_chart_config)
        _active_connections << connect(_chart_config, &ZWBQChartConfig::signalConfigChanged, this,
                                       &ZWBQChartView::slotConfigChanged);
    if (_chart)
        _active_connections << connect(_chart, &QtCharts::QChart::plotAreaChanged, this,
                                       &ZWBQChartView::slotPlotAreaChanged);
    return true;
}

bool ZWBQChartView::unloadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::WBQ::ZWBQChartView::unloadActiveConnections..";
    disconnect(_scan_data_connection);
    disconnectAll(_active_connections);
    return true;
}

void ZWBQChartView::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQChartView::generateDefaultSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_default_settings");
    if (!settings)
        return;
    WBQChartViewSettings(*settings, cornerText()).writeDefaults(*this);
}

void ZWBQChartView::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQChartView::saveSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_settings");
    if (!settings)
        return;
    WBQChartViewSettings group(*settings, cornerText());
    group.write(*this);
    _series_list->save(*settings, tracesStore());
}

void ZWBQChartView::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQChartView::restoreSettings..";
    ZCore::ZSettings settings;
    if (!copyCurrentSettings(settings))
        return;
    WBQChartViewSettings group(settings, cornerText());
    group.restore(*this);
    // The next range change keeps the restored DTF window; the next redraw
    // recreates the marks.
    _restore_pending = true;
    _marks_restored = false;
    updateChartLayout();
    relayoutMarks();
    restoreTraceSeries(settings);
}

// The traces service restores first, while the view ignores its store: the
// view then builds all its trace series at once.
void ZWBQChartView::restoreTraceSeries(ZCore::ZSettings& settings)
{
    if (_series_list->hasTraces()) {
        _mark_series_index = 0;
        emit signalClearingTraces();
        clearTraceSeries();
    }
    _traces_restored = true;
    const ZData::WBQ::TrM::WBQTracesStore* traces_store = tracesStore();
    for (int i = 0; traces_store && i < traces_store->getTracesCount(); ++i)
        slotLoadedTrace(i);
    if (_wbq_traces)
        _series_list->restore(settings, _wbq_traces->getIgnoredIndices());
}

// The marks of the profile need the series: restored by the first redraw.
void ZWBQChartView::restoreSeriesDependent()
{
    if (_marks_restored)
        return;
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQChartView::restoreSeriesDependent..";
    _marks_restored = true;
    ZCore::ZSettings settings;
    if (!copyCurrentSettings(settings))
        return;
    WBQChartViewSettings(settings, cornerText()).restoreMarks(*this);
}

void ZWBQChartView::setChartType(EWBQChartType new_type)
{
    Z_ASSERT( ( new_type >= EWBQChartType( 0 ) ) && ( new_type < EWBQChartType::END ) );
    const QString type_text = ZCore::EnumPrinter<EWBQChartType>::toString(new_type);
    if (new_type == getChartType()) {
        qDebug().noquote() << tag() << ">> tried to set same chart type: " + type_text;
        return;
    }
    if (!_chart_config || !ZWBQChartConfig::chartTypesForChannel(_scan_channel).contains(new_type)) {
        qWarning().noquote() << tag()
                             << ">> somehow managed to set incorrect chart type '" + type_text
                                    + "' for given scan channel: " + channelText(_scan_channel);
        return;
    }
    _chart_config->setChartTypeValue(new_type);
    if (new_type == EWBQChartType::SMITH)
        _chart_bg_file = QStringLiteral(":/images/smith_chart.svg");
    else if (new_type == EWBQChartType::POLAR)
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

void ZWBQChartView::setScanChannel(EWBQScanChannels channel)
{
    const quint16 clamped = quint16(qBound(1, int(channel), 2));
    if (isSwitched())
        changeChannelUser(_scan_channel, clamped);
    if (clamped == _scan_channel)
        return;
    _scan_channel = clamped;
    updateTitle();
    redrawLiveSeries();
    emit signalChangedScanChannel();
    refreshTraceSeries();
}

void ZWBQChartView::setAxesDecorVisible(bool visible)
{
    for (QtCharts::QValueAxis* axis : {_x_axis, _y_axis}) {
        axis->setGridLineVisible(visible);
        axis->setLabelsVisible(visible);
        axis->setLineVisible(visible);
        axis->setTitleVisible(visible);
    }
}

void ZWBQChartView::updateChartLayout()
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

void ZWBQChartView::updateBackgroundImage()
{
    if (!_chart || _chart_bg_file.isEmpty())
        return;
    const QRectF plot = _chart->plotArea();
    if (!(plot.width() > 0.0))
        return;
    const double zoom = circularZoomFactor();
    _circular_extent = WBQCircularLayout::circularExtent(plot, zoom);
    _chart->setPlotAreaBackgroundBrush(QBrush(
        WBQCircularLayout::backgroundImage(_chart_bg_file, size(), plot, zoom, plotAreaColor(_theme_index))));
}

void ZWBQChartView::updateLimitLine()
{
    if (!_limit_line || !_limit_circle || !_chart_config)
        return;
    _limit_line->hide();
    _limit_circle->hide();
    const EWBQChartType type = getChartType();
    if (type != EWBQChartType::SMITH && type != EWBQChartType::POLAR && type != EWBQChartType::SWR)
        return;
    const Config::WBQConfigSWR* swr = _chart_config->getSWRConfig(type);
    if (!swr || !swr->isLimitLineEnabled())
        return;
    const double limit = swr->getLimitLineValue();
    if (type == EWBQChartType::SWR) {
        _limit_line->setLine(WBQChartAxesTransformer::horizontalLine(_chart, _live_series, limit));
        _limit_line->show();
        return;
    }
    const QRectF circle = WBQCircularLayout::swrCircleRect(_chart->plotArea(), circularZoomFactor(), limit);
    _limit_circle->setRect(_chart->mapRectToScene(circle));
    _limit_circle->show();
}

double ZWBQChartView::circularZoomFactor() const
{
    if (!isCircularChart() || !_chart_config)
        return 1.0;
    const Config::WBQConfigSWRCircular* swr_circular_config = _chart_config->getSWRCircularConfig(getChartType());
    return Z_ASSERT_PTR(swr_circular_config) ? swr_circular_config->getZoomFactor() : 1.0;
}

void ZWBQChartView::setCircularZoom(double factor)
{
    if (!isCircularChart())
        return;
    Config::WBQConfigSWRCircular* swr_circular_config = _chart_config->getSWRCircularConfig(getChartType());
    if (!Z_ASSERT_PTR(swr_circular_config))
        return;
    swr_circular_config->setZoomFactor(factor);
    updateChartLayout();
    if (_marks_table)
        _marks_table->updateMarksOnScan();
}

void ZWBQChartView::applyTickCounts()
{
    if (!_chart_config || !_x_axis)
        return;
    Abstract::TChartViewKeys::applyTickCounts(*_chart_config, _x_axis, _y_axis);
}

void ZWBQChartView::setXAltTicksUsed(bool used)
{
    if (_chart_config)
        _chart_config->setXAltTicksUsed(used);
    applyTickCounts();
}

void ZWBQChartView::setYAltTicksUsed(bool used)
{
    if (_chart_config)
        _chart_config->setYAltTicksUsed(used);
    applyTickCounts();
}

EWBQChartTargetUnits ZWBQChartView::getTargetUnits() const
{
    if (getChartType() != EWBQChartType::DTF)
        return EWBQChartTargetUnits::FREQUENCY;
    return _chart_config->getDTFConfig()->getDomain() == EWBQDTFDomain::TIME ? EWBQChartTargetUnits::TIME
                                                                             : EWBQChartTargetUnits::DISTANCE;
}

void ZWBQChartView::getVisibleXRange(double& min, double& max) const
{
    min = 0.0;
    max = 0.0;
    if (getChartType() == EWBQChartType::DTF) {
        const Config::WBQConfigDTF* dtf = _chart_config->getDTFConfig();
        min = dtf->getStart();
        max = dtf->getStop();
    } else if (const ZData::WBQ::DS::WBQRangeSliced* range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr) {
        min = range->getStart().mhz();
        max = range->getStop().mhz();
    }
}

void ZWBQChartView::applyAxes(bool with_titles)
{
    if (!_chart || !_axes_transformer || !_chart_config)
        return;
    const QSignalBlocker blocker(_chart);
    _axes_transformer->applyAxes(getChartType());
    if (with_titles)
        _axes_transformer->applyTitles();
}

void ZWBQChartView::slotGotScanChannelData(EWBQScanChannels)
{
    if (getChartType() >= EWBQChartType::END) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_chart_type_bad");
        return;
    }
    _redraw_throttle->request();
}

void ZWBQChartView::redrawLiveSeries()
{
    if (!_wbq_ds || !_wbq_ds->isRangeDataReady() || !_live_series || !_chart_config)
        return;
    const quint16 active = _wbq_ds->getActiveScanChannel();
    if (active != _scan_channel && active != quint16(EWBQScanChannels::BOTH))
        return;
    const EWBQChartType type = getChartType();
    _wbq_ds->copyProcessedPoints(_scan_channel, 0, _wbq_ds->getPointsCount(_scan_channel), _scan_buffer);
    _points_buffer.fill(QPointF(), _scan_buffer.size());
    _ds_processor->process(_scan_buffer, _points_buffer, type);
    WBQChartScanDataProcessor::toChartX(_points_buffer, type);
    _live_series->replace(_points_buffer);
    switch (type) {
    case EWBQChartType::LOSS: _axes_transformer->autoRangeLoss(); break;
    case EWBQChartType::UNWRAP_PHASE:
    case EWBQChartType::GROUP_DELAY: _axes_transformer->autoRangeY(); break;
    case EWBQChartType::IMP_ABS:
    case EWBQChartType::IMP_RE:
    case EWBQChartType::IMP_IM: _axes_transformer->autoRangeImpedance(); break;
    default: break;
    }
    updateSeriesExtrema(0);
    restoreSeriesDependent();
    if (_marks_table)
        _marks_table->updateMarksOnScan();
}

void ZWBQChartView::slotRangeChanged()
{
    const ZData::WBQ::DS::WBQRangeSliced* range = _wbq_ds ? _wbq_ds->getRangeSliced() : nullptr;
    if (!range || !_chart_config)
        return;
    if (!range->isZeroSpan()) {
        if (_restore_pending)
            _restore_pending = false;
        else
            _chart_config->getDTFConfig()->resetToScanRange();
    } else if (getChartType() == EWBQChartType::DTF) {
        setChartType(ZWBQChartConfig::chartTypesForChannel(_scan_channel).first());
        return;
    }
    applyAxes(true);
    if (_marks_table)
        _marks_table->resyncMarks();
    double min = 0.0;
    double max = 0.0;
    getVisibleXRange(min, max);
    emit signalAxesRangeChanged(min, max);
}

void ZWBQChartView::slotConfigChanged()
{
    applyAxes(true);
    updateLimitLine();
    if (_series_list->hasTraces())
        refreshTraceSeries();
    redrawLiveSeries();
    emit signalConfigChangesApplied();
}

void ZWBQChartView::relayoutMarks()
{
    if (!_marks_table)
        return;
    _marks_table->updateHeight();
    _marks_table->updatePos();
    if (_sweep_complete)
        _marks_table->updateMarksOnScan();
}

void ZWBQChartView::slotPlotAreaChanged()
{
    updateChartLayout();
    relayoutMarks();
}

void ZWBQChartView::resizeEvent(QResizeEvent* event)
{
    AChartView::resizeEvent(event);
    updateChartLayout();
    relayoutMarks();
}

void ZWBQChartView::slotLangLoaded()
{
    updateTitle();
    if (_axes_transformer)
        _axes_transformer->applyTitles();
}

void ZWBQChartView::updateTitle()
{
    if (!_chart || getChartType() >= EWBQChartType::END || _scan_channel > 2)
        return;
    _chart->setTitle(QStringLiteral("%1 (%2)").arg(ZCore::EnumPrinter<EWBQChartType>::toString(getChartType()),
                                                  channelText(_scan_channel)));
}

// The base gives the plot area a solid brush; the Smith and polar grid is
// the plot area's picture, drawn again for the new theme.
void ZWBQChartView::slotThemeChanged(int theme_index)
{
    AChartView::slotThemeChanged(theme_index);
    if (theme_index == 0 || theme_index == 1)
        _theme_index = theme_index;
    if (_marks_table)
        _marks_table->applyTheme(theme_index);
    updateChartLayout();
}

ZData::WBQ::TrM::WBQTracesStore* ZWBQChartView::tracesStore() const
{
    return _wbq_traces ? _wbq_traces->getTracesStore() : nullptr;
}

QtCharts::QLineSeries* ZWBQChartView::seriesAt(quint16 series_idx) const
{
    if (series_idx == 0)
        return _live_series;
    Z_ASSERT(series_idx <= _series_list->traceCount());
    return _series_list->series(series_idx, _scan_channel);
}

QPointF ZWBQChartView::chartPointAt(quint16 series_idx, int point_idx) const
{
    const QtCharts::QLineSeries* series = seriesAt(series_idx);
    if (!series || series->count() == 0)
        return QPointF(0.0, 0.0);
    return series->at(qBound(0, point_idx, series->count() - 1));
}

double ZWBQChartView::pointFrequencyMHz(quint16 series_idx, int point_idx) const
{
    return WBQNearestPoint::frequencyMHz(*this, series_idx, point_idx);
}

double ZWBQChartView::nearestPointValue(quint16 series_idx, const QPointF& scene_pos) const
{
    return WBQNearestPoint::value(*this, series_idx, scene_pos);
}

void ZWBQChartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QtCharts::QLineSeries* series = seriesAt(_mark_series_index);
    if (_marks_store && series && series->count() > 0 && event->button() == Qt::LeftButton) {
        _marks_store->createMark(nearestPointValue(_mark_series_index, mapToScene(event->pos())), true);
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void ZWBQChartView::mousePressEvent(QMouseEvent* event)
{
    AChartView::mousePressEvent(event);
    if (auto* mark = dynamic_cast<ZWBQMark*>(itemAt(event->pos())); mark && _marks_store)
        _marks_store->selectMark(mark);
}

void ZWBQChartView::slotLoadedTrace(int new_trace_data_index)
{
    if (!_traces_restored)
        return;
    ZData::WBQ::TrM::WBQTracesStore* traces_store = tracesStore();
    if (!Z_ASSERT_PTR(traces_store) || !traces_store->getTrace(new_trace_data_index))
        return;
    _series_list->appendTrace(traces_store->getTrace(new_trace_data_index));
    emit signalLoadedTrace(new_trace_data_index);
}

void ZWBQChartView::slotRemovingTrace(int removing_trace_data_index)
{
    if (!_traces_restored)
        return;
    // Only a series above the removed one moves down; new marks never
    // change the trace they read.
    _mark_series_index = quint16(
        Abstract::ChartSeriesMath::seriesIndexAfterRemoval(_mark_series_index, removing_trace_data_index + 1));
    emit signalRemovingTrace(removing_trace_data_index);
    _series_list->removeTrace(removing_trace_data_index);
    emit signalRemovedTrace(removing_trace_data_index);
}

void ZWBQChartView::slotClearedTraces()
{
    if (!_traces_restored)
        return;
    _mark_series_index = 0;
    emit signalClearingTraces();
    clearTraceSeries();
}

void ZWBQChartView::slotTracesRestoringSettings()
{
    slotClearedTraces();
    _traces_restored = false;
}

} // namespace WBQ
} // namespace ZChart
