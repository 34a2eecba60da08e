/*
 * Runs one chart view as a template over a Family class, which supplies the services, the chart
 * type enum, the store types and the policy functions. Scan data reaches the screen through
 * requestRedraw and the redraw throttle, whose callback redrawLiveSeries converts the points,
 * refits the Y axis for the types that need it and then updates extrema and marks. Range,
 * configuration, theme and size changes arrive through their own slots, which reapply the axes or
 * the layout. Series index 0 is the live series, and trace n of the traces store is series n + 1.
 * Two flags put work off until its inputs exist: _traces_restored makes the trace slots ignore the
 * store until restoreTraces has run, and _marks_restored leaves the stored marks to the first
 * redraw.
 */
#pragma once

// The definitions of TVnaChartView, included by the one source of each
// family view that instantiates it, where the family's classes are known.

#include "charts/WBQ/WBQChartAxesTransformer.h"
#include "charts/WBQ/WBQCircularLayout.h"
#include "charts/WBQ/WBQNearestPoint.h"
#include "charts/WBQ/config/WBQConfigSWR.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/abstract/ChartRedrawThrottle.h"
#include "charts/abstract/ChartSeriesMath.h"
#include "charts/abstract/ChartViewGroup.h"
#include "charts/abstract/TChartViewKeys.h"
#include "charts/abstract/TVnaChartView.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/abstract/ARangeSliced.h"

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

#include <exception>

namespace ZChart {
namespace Abstract {

namespace VnaChartViewDetail {

// Takes the pointer by reference and leaves it null, so a second call does nothing. The item is
// taken out of its scene before the delete because a QGraphicsScene owns the items it holds.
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

} // namespace VnaChartViewDetail

// The throttle gets a callback into redrawLiveSeries, so requestRedraw merely asks and the drawing
// happens when the throttle fires. The helpers come later, in linkServices and loadResources,
// which is why many methods test their pointers before use.
template <typename Family>
TVnaChartView<Family>::TVnaChartView(View* view, QWidget* parent)
    : AChartView(parent)
    , _view(view)
    , _series_list(new SeriesList(view))
    , _redraw_throttle(new ChartRedrawThrottle([this] { redrawLiveSeries(); }, this))
{
}

template <typename Family>
TVnaChartView<Family>::~TVnaChartView() = default;

// Frees the objects this view owns; the services fetched in linkServices are left alone. Each
// pointer is nulled after its delete so that later null tests see it gone, and destroyMarks does
// nothing if destroyComponents has already called it.
template <typename Family>
void TVnaChartView<Family>::releaseView()
{
    delete _series_list;
    _series_list = nullptr;
    destroyMarks();
    delete _chart;
    _chart = nullptr;
    delete _ds_processor;
    _ds_processor = nullptr;
    delete _mark_processor;
    _mark_processor = nullptr;
    delete _axes_transformer;
    _axes_transformer = nullptr;
    delete _chart_config;
    _chart_config = nullptr;
}

template <typename Family>
QString TVnaChartView<Family>::tag() const
{
    return viewTag(Family::TAG);
}

template <typename Family>
void TVnaChartView<Family>::initViewPolicies()
{
    AChartView::initViewPolicies();
    // Without tracking, Qt sends move events only while a button is held. The viewport is set as
    // well because it is the widget that receives the mouse in a graphics view.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

// The calibration, data scan and traces pointers are borrowed from the Family, while the three
// helpers are created here for _view and deleted in releaseView.
template <typename Family>
void TVnaChartView<Family>::linkServices()
{
    _calib = Family::calibration();
    Z_ASSERT_PTR(_calib);
    _ds = Family::dataScan();
    Z_ASSERT_PTR(_ds);
    _traces = Family::traces();
    Z_ASSERT_PTR(_traces);
    createHelper(_axes_transformer, _view);
    createHelper(_ds_processor, _view);
    createHelper(_mark_processor, _view);
}

template <typename Family>
void TVnaChartView<Family>::setChartArrange(int chart_arrange)
{
    // A static local of a template member exists once per Family, so all views of one family share
    // it: the first call among them logs at info level and the later ones at debug level.
    static bool first_call = true;
    const QString corner = cornerTextOf(chart_arrange);
    if (first_call)
        qInfo().noquote() << tag() << ">> first setChartArrange(" + corner + ")";
    else
        qDebug().noquote() << tag() << ">> setChartArrange(" + corner + ")";
    first_call = false;
    _chart_arrange = chart_arrange;
}

template <typename Family>
void TVnaChartView<Family>::loadResources()
{
    _series_list->resetLive();
    // An existing configuration is kept, so loading again without an unload in between does not
    // lose its settings.
    if (!_chart_config)
        _chart_config = new Config();
}

template <typename Family>
void TVnaChartView<Family>::unloadResources()
{
    delete _chart_config;
    _chart_config = nullptr;
    // The next configuration starts with no window: it is fitted to whatever
    // range comes first.
    _restore_pending = false;
    // No range with points in it has a count of zero, so windowRangeMoved reports a move for the
    // next such range even if its start and stop are unchanged.
    _window_range_points = 0;
    // A unit extent stands in until updateBackgroundImage works one out from a real plot area.
    _circular_extent = QSizeF(1.0, 1.0);
    // From here on the trace slots return at once, until restoreTraces sets the flag again.
    _traces_restored = false;
    _series_list->clearAll();
}

// The traces-store connections go too: a reload that finds the same store
// would otherwise run each slot twice.
template <typename Family>
bool TVnaChartView<Family>::loadConnections()
{
    qDebug().noquote() << tag() << QStringLiteral(">> %1::loadConnections..").arg(QLatin1String(Family::NAME));
    unloadConnections();
    _connections << connectViewRequests(this);
    if (_traces)
        _connections << connect(_traces, &Family::Traces::signalRestoringSettings, this,
                                &TVnaChartView::slotTracesRestoringSettings);
    _connections << connectFamily();
    typename Family::TracesStore* traces_store = tracesStore();
    if (Z_ASSERT_PTR(traces_store)) {
        using Store = typename Family::TracesStore;
        _connections << connect(traces_store, &Store::signalLoadedTrace, this, &TVnaChartView::slotLoadedTrace);
        _connections << connect(traces_store, &Store::signalRemovingTrace, this, &TVnaChartView::slotRemovingTrace);
        _connections << connect(traces_store, &Store::signalClearedTraces, this, &TVnaChartView::slotClearedTraces);
    }
    return true;
}

template <typename Family>
bool TVnaChartView<Family>::unloadConnections()
{
    qDebug().noquote() << tag() << QStringLiteral(">> %1::unloadConnections..").arg(QLatin1String(Family::NAME));
    disconnectAll(_connections);
    return true;
}

template <typename Family>
void TVnaChartView<Family>::initComponents()
{
    AChartView::initComponents();
    const QPen pen(QBrush(Qt::red), 2);
    _limit_line = new QGraphicsLineItem();
    _limit_line->setPen(pen);
    _limit_circle = new QGraphicsEllipseItem();
    _limit_circle->setPen(pen);
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(_limit_line), static_cast<QGraphicsItem*>(_limit_circle)}) {
        // Both limit shapes start hidden above the items with a lower Z value; updateLimitLine
        // decides which of them to show. Adding them to the scene hands over ownership, so
        // destroyComponents takes them out again before deleting them.
        item->setZValue(2);
        item->hide();
        scene()->addItem(item);
    }
    _marks_store = new MarksStore(_view);
    _marks_table = new MarksTable(_view);
    _marks_table_item = scene()->addWidget(_marks_table);
    _marks_table_item->setZValue(AMarksTable::Z_VALUE);
    applyAxes(true);
    updateChartLayout();
}

template <typename Family>
void TVnaChartView<Family>::destroyComponents()
{
    AChartView::destroyComponents();
    VnaChartViewDetail::deleteSceneItem(_limit_line);
    VnaChartViewDetail::deleteSceneItem(_limit_circle);
    destroyMarks();
}

template <typename Family>
void TVnaChartView<Family>::destroyMarks()
{
    // The proxy owns the marks table.
    VnaChartViewDetail::deleteSceneItem(_marks_table_item);
    _marks_table = nullptr;
    delete _marks_store;
    _marks_store = nullptr;
}

template <typename Family>
void TVnaChartView<Family>::setupChart()
{
    prepareOwnChart(_chart);

    // The series joins the chart before the axes are made, because Qt attaches an axis only to a
    // series that already belongs to the chart.
    _live_series = new QtCharts::QLineSeries();
    _chart->addSeries(_live_series);

    WBQ::WBQChartAxesTransformer::createAxes(_chart, _live_series, _x_axis, _y_axis);
}

// The live series and the axes go, but the chart object itself stays until releaseView deletes it.
template <typename Family>
void TVnaChartView<Family>::releaseChart()
{
    if (!_chart)
        return;
    releaseSeries(_chart, {&_live_series});
    releaseAxes(_chart, {&_x_axis, &_y_axis});
}

template <typename Family>
bool TVnaChartView<Family>::switchOn()
{
    // Read before the base call changes the state, so countDataUser gets both the old and the new
    // one and can tell a real switch from a repeated call.
    const bool was_on = isSwitched();
    ASwitchable::switchOn();
    if (Z_ASSERT_PTR(_marks_store))
        _marks_store->switchOn();
    countDataUser(was_on, true);
    // A view switched off heard none of the range changes since its restore:
    // its DTF window follows the range in use now if that moved, and stays
    // as restored or set otherwise (a start-up restores the window before
    // the arrangement switches the views on); a window never opened is
    // fitted to the range in use.
    if (windowRangeMoved())
        _restore_pending = false;
    // Called directly so that axes, marks and window catch up with the range in use. The test
    // above has to come first: this call records the current range as the window's, after which a
    // move no longer shows.
    slotRangeChanged();
    updateChartLayout();
    relayoutMarks();
    return true;
}

template <typename Family>
bool TVnaChartView<Family>::switchOff()
{
    const bool was_on = isSwitched();
    ASwitchable::switchOff();
    countDataUser(was_on, false);
    // With the flag down, relayoutMarks still moves the marks table but leaves the mark values
    // alone.
    _sweep_complete = false;
    // A redraw already asked for must not run on a view that is switched off.
    _redraw_throttle->cancel();
    if (Z_ASSERT_PTR(_marks_store))
        _marks_store->switchOff();
    return true;
}

// These connections are kept in a list of their own, so they can be dropped and made again without
// touching the store and request connections of loadConnections. Unloading first keeps a repeated
// call from connecting a slot twice.
template <typename Family>
bool TVnaChartView<Family>::loadActiveConnections()
{
    qDebug().noquote() << tag() << QStringLiteral(">> %1::loadActiveConnections..").arg(QLatin1String(Family::NAME));
    unloadActiveConnections();
    if (_ds) {
        _active_connections << connectDataScan();
        if (auto* range = Family::rangeOf(_ds))
            _active_connections << connect(range, &ZData::Abstract::ARangeSliced::signalRangeChanged, this,
                                           &TVnaChartView::slotRangeChanged);
    }
    if (_chart_config)
        _active_connections << connect(_chart_config, &Config::signalConfigChanged, this,
                                       &TVnaChartView::slotConfigChanged);
    if (_chart)
        _active_connections << connect(_chart, &QtCharts::QChart::plotAreaChanged, this,
                                       &TVnaChartView::slotPlotAreaChanged);
    return true;
}

template <typename Family>
bool TVnaChartView<Family>::unloadActiveConnections()
{
    qDebug().noquote() << tag()
                       << QStringLiteral(">> %1::unloadActiveConnections..").arg(QLatin1String(Family::NAME));
    disconnectAll(_active_connections);
    return true;
}

// ---------------------------------------------------------------- settings

template <typename Family>
void TVnaChartView<Family>::generateDefaultSettings()
{
    qInfo().noquote() << tag() << QStringLiteral(">> %1::generateDefaultSettings..").arg(QLatin1String(Family::NAME));
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_default_settings");
    if (!settings)
        return;
    // The group object is held for its scope and must exist before the first write, so that the
    // keys below land under this view's corner.
    const ChartViewGroup group(*settings, cornerText());
    // A default-constructed Keys carries the defaults, whereas saveSettings writes the current
    // values through currentKeys.
    Keys().write(*settings);
    if (_marks_store)
        _marks_store->generateDefaultSettings(*settings);
    if (_marks_table)
        _marks_table->generateDefaultSettings(*settings);
}

template <typename Family>
void TVnaChartView<Family>::saveSettings()
{
    qInfo().noquote() << tag() << QStringLiteral(">> %1::saveSettings..").arg(QLatin1String(Family::NAME));
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_settings");
    if (!settings)
        return;
    const ChartViewGroup group(*settings, cornerText());
    currentKeys().write(*settings);
    if (_chart_config)
        _chart_config->saveSettings(*settings);
    // Marks not restored since the last restore (no redraw yet, or a view
    // the arrangement hides) are still the profile's.
    if (_marks_store && _marks_restored)
        _marks_store->saveSettings(*settings);
    else if (_marks_store)
        _marks_store->saveKeepingStoredMarks(*settings);
    if (_marks_table)
        _marks_table->saveSettings(*settings);
    _series_list->save(*settings, tracesStore());
}

// Runs one restore step and turns a std::exception into a logged warning, so one bad section of
// the settings does not stop the others: if the marks table throws, the layout and the traces are
// still restored. Exceptions not derived from std::exception pass through.
template <typename Family>
template <typename Restore>
void TVnaChartView<Family>::restoreLogged(const char* what, Restore restore)
{
    try {
        restore();
    } catch (const std::exception& error) {
        qWarning().noquote() << tag() << QStringLiteral(">> ") + QLatin1String(what) + QString::fromStdString(error.what());
    }
}

template <typename Family>
void TVnaChartView<Family>::restoreSettings()
{
    qInfo().noquote() << tag() << QStringLiteral(">> %1::restoreSettings..").arg(QLatin1String(Family::NAME));
    ZCore::ZSettings settings;
    // If the settings cannot be copied, the view stays exactly as it was, and the restore flags
    // keep their values too.
    if (!copyCurrentSettings(settings))
        return;
    const ChartViewGroup group(settings, cornerText());
    const Keys keys = Keys::read(settings);
    // The alternative tick counts are stored before the switches below, because setXAltTicksUsed
    // and setYAltTicksUsed apply the tick counts to the axes at once.
    if (_chart_config) {
        _chart_config->setXAltTickCount(keys.x_alt_ticks);
        _chart_config->setYAltTickCount(keys.y_alt_ticks);
    }
    setXAltTicksUsed(keys.x_use_alt_ticks);
    setYAltTicksUsed(keys.y_use_alt_ticks);
    restoreKeys(keys);
    restoreLogged("chart configuration not restored, kept as it was: ", [&] {
        if (_chart_config)
            _chart_config->restoreSettings(settings);
    });
    restoreLogged("marks table not restored: ", [&] {
        if (_marks_table)
            _marks_table->restoreSettings(settings);
    });
    // The next range change keeps the restored DTF window; the next redraw
    // recreates the marks.
    _restore_pending = true;
    // Remembers which range the restored window goes with. switchOn compares against it to find
    // out whether the range moved while the view was off.
    takeWindowRange();
    _marks_restored = false;
    updateChartLayout();
    relayoutMarks();
    restoreTraces(settings);
}

// The traces service restores first, while the view ignores its store: the
// view then builds all its trace series at once.
template <typename Family>
void TVnaChartView<Family>::restoreTraces(ZCore::ZSettings& settings)
{
    // Traces left from an earlier restore are dropped first, otherwise the loop below would append
    // each of them a second time. The mark index returns to the live series and the signal goes
    // out while the trace series still exist.
    if (_series_list->hasTraces()) {
        _mark_series_index = 0;
        emit _view->signalClearingTraces();
        clearTraceSeries();
    }
    // Must be set before the loop, since slotLoadedTrace returns at once while the flag is false.
    _traces_restored = true;
    const typename Family::TracesStore* traces_store = tracesStore();
    // Replays the traces already in the store through the slot that handles newly loaded ones, so
    // both take the same path and emit the same signal.
    for (int i = 0; traces_store && i < traces_store->getTracesCount(); ++i)
        slotLoadedTrace(i);
    // Comes after the loop so that the series the settings apply to already exist.
    if (_traces)
        _series_list->restore(settings, Family::unreadTraceIndices(_traces));
}

// The marks of the profile need the series: restored by the first redraw.
template <typename Family>
void TVnaChartView<Family>::restoreSeriesDependent()
{
    if (_marks_restored)
        return;
    qInfo().noquote() << tag() << QStringLiteral(">> %1::restoreSeriesDependent..").arg(QLatin1String(Family::NAME));
    // Set before the work is done, so a failed read or restore is not tried again on each redraw.
    // restoreSettings clears it to ask for another attempt.
    _marks_restored = true;
    ZCore::ZSettings settings;
    if (!copyCurrentSettings(settings))
        return;
    const ChartViewGroup group(settings, cornerText());
    restoreLogged("marks not restored: ", [&] {
        if (_marks_store)
            _marks_store->restoreSettings(settings);
    });
}

// ---------------------------------------------------------------- chart type and layout

template <typename Family>
typename Family::ChartType TVnaChartView<Family>::getChartType() const
{
    // Without a configuration the type is NONE, so code that has matched a specific type such as
    // DTF can rely on a configuration being there.
    return _chart_config ? _chart_config->getChartType() : ChartType::NONE;
}

template <typename Family>
void TVnaChartView<Family>::setChartType(ChartType new_type)
{
    Family::assertChartType(new_type);
    // The enum printer is used only for values below END; a value outside that range is logged as
    // a plain number.
    const QString type_text = new_type < ChartType::END ? ZCore::EnumPrinter<ChartType>::toString(new_type)
                                                        : QString::number(quint16(new_type));
    // Choosing the current type again changes nothing and emits no signal.
    if (new_type == getChartType()) {
        qDebug().noquote() << tag() << ">> tried to set same chart type: " + type_text;
        return;
    }
    if (!_chart_config || !offeredChartTypes().contains(new_type)) {
        qWarning().noquote() << tag()
                             << ">> somehow managed to set incorrect chart type '" + type_text + "'"
                                    + rejectedTypeDetail();
        return;
    }
    // The type is stored first because the title, layout, axes and redraw below all read it back
    // through getChartType.
    _chart_config->setChartTypeValue(new_type);
    // The other types leave the old file name in place, which does no harm to them: the picture is
    // drawn only when the chart is circular.
    if (new_type == ChartType::SMITH)
        _chart_bg_file = QStringLiteral(":/images/smith_chart.svg");
    else if (new_type == ChartType::POLAR)
        _chart_bg_file = QStringLiteral(":/images/polar_chart.svg");
    if (isCircularChart())
        Z_ASSERT(QFile::exists(_chart_bg_file));
    updateTitle();
    updateChartLayout();
    // updateChartLayout applies the axes only for circular charts and without titles, so this call
    // sets the axes of the other types and the titles of all.
    applyAxes(true);
    // Listeners see the new type, layout and axes here, but the live series still holds the points
    // of the old type until the next call.
    emit _view->signalChangedChartType();
    // Redraws at once instead of through the throttle, because the points on screen were computed
    // for the previous type and no new scan data need arrive.
    redrawLiveSeries();
    refreshTraceSeries();
}

// On Smith and polar charts the grid is part of the background picture, so the decor of the value
// axes is hidden there while the axes go on scaling the series.
template <typename Family>
void TVnaChartView<Family>::setAxesDecorVisible(bool visible)
{
    for (QtCharts::QValueAxis* axis : {_x_axis, _y_axis}) {
        axis->setGridLineVisible(visible);
        axis->setLabelsVisible(visible);
        axis->setLineVisible(visible);
        axis->setTitleVisible(visible);
    }
}

template <typename Family>
void TVnaChartView<Family>::updateChartLayout()
{
    // Both axes are made by the same createAxes call, so testing the X axis stands for both.
    if (!_chart || !_x_axis)
        return;
    // Changing the axes or their decor can move the plot area. Its plotAreaChanged signal is
    // connected to slotPlotAreaChanged, which calls this method again, so without the blocker one
    // layout could set off another.
    const QSignalBlocker blocker(_chart);
    if (isCircularChart()) {
        // Goes first because it renews _circular_extent; anything that reads the extent while the
        // axes are applied then gets the one for the current plot area and zoom.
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

template <typename Family>
void TVnaChartView<Family>::updateBackgroundImage()
{
    if (!_chart || _chart_bg_file.isEmpty())
        return;
    const QRectF plot = _chart->plotArea();
    // A chart not laid out yet can have an empty plot area; the extent and the brush then stay as
    // they are. The negated form also returns for a width that is not a number.
    if (!(plot.width() > 0.0))
        return;
    const double zoom = circularZoomFactor();
    _circular_extent = WBQ::WBQCircularLayout::circularExtent(plot, zoom);
    _chart->setPlotAreaBackgroundBrush(QBrush(
        WBQ::WBQCircularLayout::backgroundImage(_chart_bg_file, size(), plot, zoom, plotAreaColor(_theme_index))));
}

template <typename Family>
void TVnaChartView<Family>::updateLimitLine()
{
    if (!_limit_line || !_limit_circle || !_chart_config)
        return;
    // Both shapes are hidden before any test, so each early return below leaves no limit from a
    // previous type or setting on screen.
    _limit_line->hide();
    _limit_circle->hide();
    const ChartType type = getChartType();
    if (type != ChartType::SMITH && type != ChartType::POLAR && type != ChartType::SWR)
        return;
    const WBQ::Config::WBQConfigSWR* swr = _chart_config->getSWRConfig(type);
    if (!swr || !swr->isLimitLineEnabled())
        return;
    const double limit = swr->getLimitLineValue();
    // On the SWR chart a limit is a constant Y value, hence a straight line.
    if (type == ChartType::SWR) {
        _limit_line->setLine(WBQ::WBQChartAxesTransformer::horizontalLine(_chart, _live_series, limit));
        _limit_line->show();
        return;
    }
    // On the circular charts a constant SWR is a circle about the centre: an SWR of 2 means a
    // reflection magnitude of (2 - 1) / (2 + 1), about 0.33 of the unit circle. The zoom factor
    // scales it together with the picture.
    const QRectF circle = WBQ::WBQCircularLayout::swrCircleRect(_chart->plotArea(), circularZoomFactor(), limit);
    // The circle is a direct item of the scene and not a child of the chart, so its rectangle has
    // to be in scene coordinates.
    _limit_circle->setRect(_chart->mapRectToScene(circle));
    _limit_circle->show();
}

// Falls back to 1.0, meaning no zoom, for charts that are not circular and when there is no
// circular configuration.
template <typename Family>
double TVnaChartView<Family>::circularZoomFactor() const
{
    if (!isCircularChart() || !_chart_config)
        return 1.0;
    const WBQ::Config::WBQConfigSWRCircular* swr_circular_config = _chart_config->getSWRCircularConfig(getChartType());
    return Z_ASSERT_PTR(swr_circular_config) ? swr_circular_config->getZoomFactor() : 1.0;
}

template <typename Family>
void TVnaChartView<Family>::setCircularZoom(double factor)
{
    if (!isCircularChart())
        return;
    WBQ::Config::WBQConfigSWRCircular* swr_circular_config = _chart_config->getSWRCircularConfig(getChartType());
    if (!Z_ASSERT_PTR(swr_circular_config))
        return;
    // Zoom changes the scale and not the point values, so renewing the layout and the marks is
    // enough and no redraw follows.
    swr_circular_config->setZoomFactor(factor);
    updateChartLayout();
    updateMarks();
}

template <typename Family>
void TVnaChartView<Family>::applyTickCounts()
{
    if (_chart_config && _x_axis)
        TChartViewKeys::applyTickCounts(*_chart_config, _x_axis, _y_axis);
}

template <typename Family>
void TVnaChartView<Family>::setXAltTicksUsed(bool used)
{
    if (_chart_config)
        _chart_config->setXAltTicksUsed(used);
    applyTickCounts();
}

template <typename Family>
void TVnaChartView<Family>::setYAltTicksUsed(bool used)
{
    if (_chart_config)
        _chart_config->setYAltTicksUsed(used);
    applyTickCounts();
}

template <typename Family>
bool TVnaChartView<Family>::isXAltTicksUsed() const
{
    return _chart_config && _chart_config->isXAltTicksUsed();
}

template <typename Family>
bool TVnaChartView<Family>::isYAltTicksUsed() const
{
    return _chart_config && _chart_config->isYAltTicksUsed();
}

template <typename Family>
WBQ::EWBQChartTargetUnits TVnaChartView<Family>::getTargetUnits() const
{
    // Also the way out when there is no configuration, since the type is then NONE; the
    // dereference below is reached only for DTF.
    if (getChartType() != ChartType::DTF)
        return TargetUnits::FREQUENCY;
    return _chart_config->getDTFConfig()->getDomain() == WBQ::EWBQDTFDomain::TIME ? TargetUnits::TIME
                                                                                 : TargetUnits::DISTANCE;
}

// The unit depends on the chart type: DTF gives its window in the units named by getTargetUnits,
// the other types give the sweep range in MHz. With no range to read, both ends are 0.
template <typename Family>
void TVnaChartView<Family>::getVisibleXRange(double& min, double& max) const
{
    min = 0.0;
    max = 0.0;
    if (getChartType() == ChartType::DTF) {
        const auto* dtf = _chart_config->getDTFConfig();
        min = dtf->getStart();
        max = dtf->getStop();
    } else if (const auto* range = _ds ? Family::rangeOf(_ds) : nullptr) {
        min = range->getStart().mhz();
        max = range->getStop().mhz();
    }
}

template <typename Family>
void TVnaChartView<Family>::applyAxes(bool with_titles)
{
    if (!_chart || !_axes_transformer || !_chart_config)
        return;
    // As in updateChartLayout, this keeps a plot area change caused by the new axes from coming
    // back through slotPlotAreaChanged.
    const QSignalBlocker blocker(_chart);
    _axes_transformer->applyAxes(getChartType());
    if (with_titles)
        _axes_transformer->applyTitles();
}

// ---------------------------------------------------------------- scan road

template <typename Family>
void TVnaChartView<Family>::requestRedraw()
{
    // A type at or past END has no way to be drawn, so the request is logged and dropped before it
    // reaches the throttle.
    if (getChartType() >= ChartType::END) {
        qCritical().noquote() << tag() << ">> " + qtTrId("ql_err_chart_type_bad");
        return;
    }
    _redraw_throttle->request();
}

template <typename Family>
bool TVnaChartView<Family>::isRedrawPending() const
{
    return _redraw_throttle->isPending();
}

template <typename Family>
void TVnaChartView<Family>::redrawLiveSeries()
{
    // On each early return here and below the series keeps its last points, so the previous curve
    // stays visible.
    if (!_ds || !_ds->isRangeDataReady() || !_live_series || !_chart_config || !_ds_processor)
        return;
    if (!copyLivePoints(_scan_buffer))
        return;
    const ChartType type = getChartType();
    // Gives the output one point per scan entry and clears the values of the last run before the
    // processor fills it in. Both buffers are members, so their storage can be reused between
    // redraws.
    _points_buffer.fill(QPointF(), _scan_buffer.size());
    _ds_processor->process(_scan_buffer, _points_buffer, type);
    ScanProcessor::toChartX(_points_buffer, type);
    // replace swaps in all points with one signal, whereas clearing and appending would update the
    // chart repeatedly. The Y fit follows it, so it works with the new points in place.
    _live_series->replace(_points_buffer);
    if (type == ChartType::LOSS)
        _axes_transformer->autoRangeLoss();
    else if (type == ChartType::IMP_ABS || type == ChartType::IMP_RE || type == ChartType::IMP_IM)
        _axes_transformer->autoRangeImpedance();
    else if (Family::fitsYToSeries(type))
        _axes_transformer->autoRangeY();
    updateSeriesExtrema(0);
    // Marks can be restored only now that the series has points, and this comes before updateMarks
    // so that restored marks are updated in the same pass.
    restoreSeriesDependent();
    updateMarks();
}

template <typename Family>
void TVnaChartView<Family>::updateSeriesExtrema(quint16 series_idx)
{
    _series_list->updateExtrema(series_idx);
}

template <typename Family>
const QVector<QVector<int>>& TVnaChartView<Family>::peakIndicesList() const
{
    return _series_list->peaks();
}

template <typename Family>
const QVector<QPair<int, int>>& TVnaChartView<Family>::minMaxIndicesList() const
{
    return _series_list->extrema();
}

template <typename Family>
void TVnaChartView<Family>::slotRangeChanged()
{
    const auto* range = _ds ? Family::rangeOf(_ds) : nullptr;
    if (!range || !_chart_config)
        return;
    // A zero span sweep has no frequency width to derive a distance from, so the window is left
    // untouched and a DTF chart is switched to another type.
    if (!range->isZeroSpan()) {
        // The restored window survives the first change; after that the
        // window is refitted only to a range that moved, so the echo of an
        // unchanged range (a link coming up) keeps the user's window. A
        // window that was never opened (a profile without one, read while
        // there was no sweep) has nothing to keep.
        auto* dtf = _chart_config->getDTFConfig();
        // After a restore, the first change keeps the window because _restore_pending is set. The
        // same range reported again keeps it because nothing moved. If the stop then goes from
        // 1000 to 2000 MHz, the range has moved and the window is refitted.
        const bool keep = dtf->hasWindow() && (_restore_pending || !windowRangeMoved());
        _restore_pending = false;
        if (!keep)
            dtf->resetToScanRange();
        // Recorded after keep is worked out; done earlier, windowRangeMoved would compare the
        // range with itself and never see a move.
        takeWindowRange();
    } else if (getChartType() == ChartType::DTF) {
        // setChartType applies the layout and axes and redraws by itself, so the rest of this slot
        // is skipped.
        setChartType(offeredChartTypes().first());
        return;
    }
    applyAxes(true);
    if (_marks_table)
        _marks_table->resyncMarks();
    double min = 0.0;
    double max = 0.0;
    getVisibleXRange(min, max);
    emit _view->signalAxesRangeChanged(min, max);
}

template <typename Family>
void TVnaChartView<Family>::takeWindowRange()
{
    const auto* range = _ds ? Family::rangeOf(_ds) : nullptr;
    if (!range)
        return;
    // The point count is kept beside the two ends because it also sets how far a DTF result
    // reaches: going from 201 to 401 points over the same span counts as a move. Without a range
    // the previous record stays.
    _window_range_start = range->getStart().hz();
    _window_range_stop = range->getStop().hz();
    _window_range_points = range->getPoints();
}

template <typename Family>
bool TVnaChartView<Family>::windowRangeMoved() const
{
    const auto* range = _ds ? Family::rangeOf(_ds) : nullptr;
    // With no range to compare, the answer is that it moved.
    return !range || range->getStart().hz() != _window_range_start || range->getStop().hz() != _window_range_stop
        || range->getPoints() != _window_range_points;
}

template <typename Family>
void TVnaChartView<Family>::slotConfigChanged()
{
    applyAxes(true);
    updateLimitLine();
    // Trace series are converted by the same configuration as the live one, so both are computed
    // again, and listeners are told only after that.
    if (_series_list->hasTraces())
        refreshTraceSeries();
    redrawLiveSeries();
    emit _view->signalConfigChangesApplied();
}

template <typename Family>
void TVnaChartView<Family>::updateMarks()
{
    if (_marks_table)
        _marks_table->updateMarks();
}

template <typename Family>
void TVnaChartView<Family>::relayoutMarks()
{
    if (!_marks_table)
        return;
    _marks_table->updateHeight();
    _marks_table->updatePos();
    // Before a sweep has completed the table is only sized and placed; its values are left for the
    // first full set of data.
    if (_sweep_complete)
        _marks_table->updateMarks();
}

template <typename Family>
void TVnaChartView<Family>::slotPlotAreaChanged()
{
    updateChartLayout();
    relayoutMarks();
}

template <typename Family>
void TVnaChartView<Family>::resizeEvent(QResizeEvent* event)
{
    // The base handles the new size first, because the background picture is drawn from the view
    // size and the plot area.
    AChartView::resizeEvent(event);
    updateChartLayout();
    relayoutMarks();
}

template <typename Family>
void TVnaChartView<Family>::slotLangLoaded()
{
    updateTitle();
    // A language change affects the texts alone, so the titles are set again without touching the
    // axis ranges.
    if (_axes_transformer)
        _axes_transformer->applyTitles();
}

// The base gives the plot area a solid brush; the Smith and polar grid is
// the plot area's picture, drawn again for the new theme.
template <typename Family>
void TVnaChartView<Family>::slotThemeChanged(int theme_index)
{
    AChartView::slotThemeChanged(theme_index);
    // The index is remembered for the colour behind the circular grid. A value other than 0 or 1
    // keeps the previous one, so plotAreaColor never gets an unknown index from here.
    if (theme_index == 0 || theme_index == 1)
        _theme_index = theme_index;
    if (_marks_table)
        _marks_table->applyTheme(theme_index);
    updateChartLayout();
}

// ---------------------------------------------------------------- series

template <typename Family>
typename Family::TracesStore* TVnaChartView<Family>::tracesStore() const
{
    // Null when there is no traces service, so callers have to test the result.
    return _traces ? _traces->getTracesStore() : nullptr;
}

template <typename Family>
QtCharts::QLineSeries* TVnaChartView<Family>::seriesAt(quint16 series_idx) const
{
    // Index 0 is the live series even when it is null; indices from 1 up to the trace count go to
    // the series list for the current channel.
    if (series_idx == 0)
        return _live_series;
    Z_ASSERT(series_idx <= _series_list->traceCount());
    return _series_list->series(series_idx, seriesChannel());
}

template <typename Family>
bool TVnaChartView<Family>::isSeriesIndexValid(quint16 series_idx) const
{
    // The upper end is included because the live series takes index 0: with three traces, 0 to 3
    // are valid.
    return series_idx <= _series_list->traceCount();
}

template <typename Family>
QPointF TVnaChartView<Family>::chartPointAt(quint16 series_idx, int point_idx) const
{
    const QtCharts::QLineSeries* series = seriesAt(series_idx);
    // A missing or empty series gives the origin. Otherwise the index is clamped, so in a series
    // of 201 points -5 reads point 0 and 500 reads point 200.
    if (!series || series->count() == 0)
        return QPointF(0.0, 0.0);
    return series->at(qBound(0, point_idx, series->count() - 1));
}

template <typename Family>
double TVnaChartView<Family>::nearestPointValue(quint16 series_idx, const QPointF& scene_pos) const
{
    QtCharts::QLineSeries* series = seriesAt(series_idx);
    if (!series || !_chart)
        return 0.0;
    // The position goes from scene to chart coordinates and then to axis values, so it can be
    // compared with the points of the series.
    const QPointF target = _chart->mapToValue(_chart->mapFromScene(scene_pos), series);
    const int index = WBQ::WBQNearestPoint::indexOf(series->pointsVector(), target, isCircularChart());
    // On a circular chart X is a coordinate in the plane and says nothing about frequency, so the
    // frequency is looked up by point index. On the others the X of the nearest point is the value
    // itself.
    if (isCircularChart())
        return pointFrequencyMHz(series_idx, index);
    return chartPointAt(series_idx, index).x();
}

template <typename Family>
typename Family::TraceSeriesStore* TVnaChartView<Family>::traceSeriesStore(int index) const
{
    return _series_list->store(index);
}

template <typename Family>
int TVnaChartView<Family>::traceSeriesCount() const
{
    return _series_list->traceCount();
}

template <typename Family>
void TVnaChartView<Family>::setTracesVisible(bool visible)
{
    _series_list->setTracesVisible(seriesChannel(), visible);
}

template <typename Family>
void TVnaChartView<Family>::recolorTraceSeries()
{
    _series_list->recolor(seriesChannel());
}

template <typename Family>
void TVnaChartView<Family>::refreshTraceSeries()
{
    _series_list->refreshTraces(seriesChannel());
}

template <typename Family>
void TVnaChartView<Family>::clearTraceSeries()
{
    _series_list->clearTraces();
}

template <typename Family>
void TVnaChartView<Family>::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QtCharts::QLineSeries* series = seriesAt(_mark_series_index);
    // A mark needs a point to sit on, so a double click on a missing or empty series, or with
    // another button, takes the default handling.
    if (_marks_store && series && series->count() > 0 && event->button() == Qt::LeftButton) {
        _marks_store->createMark(nearestPointValue(_mark_series_index, mapToScene(event->pos())), true);
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

template <typename Family>
void TVnaChartView<Family>::mousePressEvent(QMouseEvent* event)
{
    AChartView::mousePressEvent(event);
    // itemAt gives the topmost item under the cursor or null, and the cast yields null for both an
    // empty spot and an item that is not a mark.
    if (auto* mark = dynamic_cast<typename Family::Mark*>(itemAt(event->pos())); mark && _marks_store)
        _marks_store->selectMark(mark);
}

template <typename Family>
void TVnaChartView<Family>::slotLoadedTrace(int new_trace_data_index)
{
    // While the traces service is restoring, its loads are ignored here; restoreTraces picks them
    // up afterwards in one pass.
    if (!_traces_restored)
        return;
    typename Family::TracesStore* traces_store = tracesStore();
    if (!Z_ASSERT_PTR(traces_store) || !traces_store->getTrace(new_trace_data_index))
        return;
    _series_list->appendTrace(traces_store->getTrace(new_trace_data_index), seriesChannel());
    // Sent after the series is appended, so a listener can already find it.
    emit _view->signalLoadedTrace(new_trace_data_index);
}

// Removing trace 1 removes series 2, hence the + 1 below: a mark index of 3 becomes 2, while 1
// stays as it is.
template <typename Family>
void TVnaChartView<Family>::slotRemovingTrace(int removing_trace_data_index)
{
    if (!_traces_restored)
        return;
    // Only a series above the removed one moves down; new marks never
    // change the trace they read.
    _mark_series_index
        = quint16(ChartSeriesMath::seriesIndexAfterRemoval(_mark_series_index, removing_trace_data_index + 1));
    // Two signals surround the removal: at this one the series still exists and the old indices
    // hold, while at signalRemovedTrace the list has already closed up.
    emit _view->signalRemovingTrace(removing_trace_data_index);
    _series_list->removeTrace(removing_trace_data_index, seriesChannel());
    emit _view->signalRemovedTrace(removing_trace_data_index);
}

template <typename Family>
void TVnaChartView<Family>::slotClearedTraces()
{
    if (!_traces_restored)
        return;
    // No trace series will be left, so new marks go back to reading the live series.
    _mark_series_index = 0;
    emit _view->signalClearingTraces();
    clearTraceSeries();
}

template <typename Family>
void TVnaChartView<Family>::slotTracesRestoringSettings()
{
    // The order matters: slotClearedTraces returns at once when the flag is false, so lowering it
    // first would leave the old trace series in the chart.
    slotClearedTraces();
    _traces_restored = false;
}

} // namespace Abstract
} // namespace ZChart
