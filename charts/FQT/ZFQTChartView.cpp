/*
 * Draws one channel of the FQT scan as a live line, log10 of the level over megahertz, between an
 * upper and a lower limit curve that are clicked in with the mouse or read from the profile. Each
 * signal of parsed scan data copies the channel's points, clamps them to the y axis and replaces
 * the whole line. The axes transformer sets the x range and the titles, at first and again after
 * each range update. Chart, axes and live series are made in setupChart(), so the methods that use
 * them test for them first. The limit curves are owned through _curves and are deleted in
 * removeCurve().
 */
#include "ZFQTChartView.h"

#include "charts/FQT/FQTChartAxesTransformer.h"
#include "charts/abstract/ChartViewGroup.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MLocalization.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/fqtest/FQTServices.h"
#include "core/services/fqtest/SFQTDataScan.h"
#include "core/services/fqtest/ds/FQTRangeSliced.h"

#include <QChart>
#include <QDebug>
#include <QFont>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace ZChart {
namespace FQT {

namespace {

using ZData::FQT::EFQTScanChannels;
using ZData::FQT::TFQTScanPoint;

// These keys are the names used in the profile: after renaming one, a value stored under the old
// name is no longer found and reads as missing.
const QString kScanChannel = QStringLiteral("scan_channel");
const QString kYMin = QStringLiteral("y_min");
const QString kYMax = QStringLiteral("y_max");
const QString kUpperCurve = QStringLiteral("upper_curve");
const QString kLowerCurve = QStringLiteral("lower_curve");
const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");

// What generateDefaultSettings() writes for one corner of the chart arrangement; the y bounds are
// log10 values, as on the axis.
struct TCornerDefaults {
    quint32 channel;
    double y_min;
    double y_max;
};

// UL, UR and BL; BR has no defaults of its own.
const TCornerDefaults kCornerDefaults[] = {{0, -2.3, -1.1}, {1, -2.2, -1.2}, {2, -1.8, -0.4}};

// An empty curve slot gives no points, so saving it clears the stored curve.
QVector<QPointF> seriesPoints(const QtCharts::QLineSeries* series)
{
    return series ? series->pointsVector() : QVector<QPointF>();
}

} // namespace

// Entry 0 belongs to the live line; a limit curve takes the entry one past its ECurve value.
const QVector<QColor>& ZFQTChartView::palette()
{
    static const QVector<QColor> colors = [] {
        QVector<QColor> out{QColor(0x38, 0xAD, 0x6B), QColor(0x2F, 0xAC, 0xE8), QColor(0xEB, 0x88, 0x17),
                            QColor(0xEC, 0x5E, 0xFF), QColor(0x00, 0xE5, 0xBB), QColor(0x85, 0x00, 0xE5),
                            QColor(0xFF, 0xFF, 0xFF)};
        // Starts at 1 so that the live line's colour stays opaque while the others are drawn at 60
        // percent.
        for (int i = 1; i < out.size(); ++i)
            out[i].setAlphaF(0.6);
        return out;
    }();
    return colors;
}

ZFQTChartView::ZFQTChartView(QWidget* parent)
    : AChartView(parent)
{
    initViewPolicies();
    linkServices();
}

ZFQTChartView::~ZFQTChartView()
{
    // A series still in its chart must not be deleted on its own.
    removeCurve(UPPER_CURVE);
    removeCurve(LOWER_CURVE);
    // The curves are out of the chart by now. Series and axes still added to it are owned by the
    // chart and go with it.
    delete _chart;
    delete _axes_transformer;
}

void ZFQTChartView::initViewPolicies()
{
    AChartView::initViewPolicies();
    // The palette itself is built once and shared.
    palette();
}

void ZFQTChartView::linkServices()
{
    _fqt_ds = ZData::FQT::Services::dataScan();
    Z_ASSERT_PTR(_fqt_ds);
    createHelper(_axes_transformer, this);
}

// The value is the index into the corner defaults; generateDefaultSettings() writes nothing for a
// value outside 0..2.
void ZFQTChartView::setChartArrange(int chart_arrange)
{
    _chart_arrange = chart_arrange;
}

// ---- life cycle ----

// The curve slots are empty until a restore fills them.
void ZFQTChartView::loadResources() {}

void ZFQTChartView::unloadResources()
{
    removeCurve(UPPER_CURVE);
    removeCurve(LOWER_CURVE);
    // The flags go with the curves: left on, they would make mousePressEvent() swallow clicks that
    // have no curve to go to.
    _drawing_upper = false;
    _drawing_lower = false;
}

bool ZFQTChartView::loadConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::FQT::ZFQTChartView::loadConnections..";
    // Dropping the old connections first lets this run twice without a request being answered
    // twice.
    disconnectAll(_connections);
    _connections << connectViewRequests(this);
    return true;
}

bool ZFQTChartView::unloadConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::FQT::ZFQTChartView::unloadConnections..";
    disconnectAll(_connections);
    // The range connection ends here and not in unloadActiveConnections(). Once disconnected it
    // tests as false, so the next loadActiveConnections() makes it anew.
    disconnect(_range_connection);
    return true;
}

bool ZFQTChartView::loadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::FQT::ZFQTChartView::loadActiveConnections..";
    disconnectAll(_active_connections);
    if (!_fqt_ds)
        return true;
    _active_connections << connect(_fqt_ds, &ZData::FQT::SFQTDataScan::signalParsedScanData, this,
                                   &ZFQTChartView::slotGotScanChannelData);
    // Kept while switched off: the x axis follows every range.
    ZData::FQT::DS::FQTRangeSliced* range = _fqt_ds->getRangeSliced();
    // The connection may have outlived an earlier switching off; connecting again would run
    // slotRangeUpdated() twice for one update.
    if (range && !_range_connection) {
        _range_connection = connect(range, &ZData::FQT::DS::FQTRangeSliced::signalUpdated, this,
                                    &ZFQTChartView::slotRangeUpdated);
    }
    return true;
}

// Stops the live line only; the last points stay on the chart.
bool ZFQTChartView::unloadActiveConnections()
{
    qDebug().noquote() << tag() << ">> ZChart::FQT::ZFQTChartView::unloadActiveConnections..";
    disconnectAll(_active_connections);
    return true;
}

void ZFQTChartView::initComponents()
{
    AChartView::initComponents();
    applyAxesAndTitles();
}

void ZFQTChartView::setupChart()
{
    prepareOwnChart(_chart);
    QMargins margins = _chart->margins();
    margins.setBottom(35);
    _chart->setMargins(margins);

    _live_series = new QtCharts::QLineSeries();
    _chart->legend()->hide();
    _chart->addSeries(_live_series);

    addValueAxes(_chart, _axis_x, _axis_y, 5, 7);
    // A series can be attached to an axis only after both are in the chart, hence addSeries() and
    // addValueAxes() before this.
    _live_series->attachAxis(_axis_x);
    _live_series->attachAxis(_axis_y);
    _live_series->setColor(palette().at(0));
}

void ZFQTChartView::releaseChart()
{
    if (!_chart)
        return;
    releaseSeries(_chart, {&_live_series});
    releaseAxes(_chart, {&_axis_x, &_axis_y});
}

void ZFQTChartView::resizeEvent(QResizeEvent* event)
{
    AChartView::resizeEvent(event);
    if (_chart)
        _chart->resize(event->size());
}

void ZFQTChartView::applyAxesAndTitles()
{
    if (!_chart || !_axes_transformer)
        return;
    // Silences the signals of the chart object itself while several axis properties change; the
    // axes still send their own.
    const QSignalBlocker blocker(_chart);
    _axes_transformer->applyAxes();
    _axes_transformer->applyTitles();
}

void ZFQTChartView::updateChartTitle()
{
    // A channel value past the last one leaves the title as it was.
    if (_chart && _scan_channel <= EFQTScanChannels::Transmitted)
        _chart->setTitle(ZCore::EnumPrinter<EFQTScanChannels>::toString(_scan_channel));
}

void ZFQTChartView::slotRangeUpdated()
{
    applyAxesAndTitles();
}

void ZFQTChartView::slotLangLoaded()
{
    updateChartTitle();
    if (_chart && _axes_transformer) {
        const QSignalBlocker blocker(_chart);
        _axes_transformer->applyTitles();
    }
}

// ---- the live line ----

QPointF ZFQTChartView::chartPoint(quint64 frequency_hz, float level, double y_min, double y_max)
{
    // The integer division drops what is below one megahertz: 1234567890 Hz is drawn at x = 1234.
    const double x = double(frequency_hz / 1000000u);
    // Written as a negation so that NaN is caught along with zero and negative levels. None of
    // them has a usable logarithm, so they are put on the bottom edge.
    if (!(level > 0.0f))
        return QPointF(x, y_min);
    const double y = double(std::log10(level));
    // Values outside the axis are held at its edge. With -2.3 .. -1.1, a level of 0.01 stays at
    // -2, 0.001 (-3) is drawn at -2.3 and 0.1 (-1) at -1.1.
    return QPointF(x, std::min(std::max(y, y_min), y_max));
}

void ZFQTChartView::slotGotScanChannelData()
{
    if (!_fqt_ds || !_live_series || !_axis_y || !_fqt_ds->isRangeDataReady())
        return;
    // One repaint per slice, after the whole line is in.
    setUpdatesEnabled(false);
    QVector<TFQTScanPoint> levels;
    _fqt_ds->copyChannelPoints(_scan_channel, 0, _fqt_ds->getChannelLength(_scan_channel), levels);
    const double y_min = _axis_y->min();
    const double y_max = _axis_y->max();
    _points.resize(levels.size());
    for (int i = 0; i < levels.size(); ++i)
        _points[i] = chartPoint(levels.at(i).frequency, levels.at(i).level, y_min, y_max);
    // One replace() makes the series announce a single change, where appending would announce
    // every point.
    _live_series->replace(_points);
    // Must be reached whenever updates were switched off above: a return in between would leave
    // the view without repaints.
    setUpdatesEnabled(true);
}

// ---- limit curves ----

void ZFQTChartView::startDrawingUpperCurve()
{
    if (QtCharts::QLineSeries* curve = _curves[UPPER_CURVE])
        curve->clear();
    // Setting one flag clears the other, so at most one is on and mousePressEvent() can choose the
    // curve by _drawing_upper alone.
    _drawing_upper = true;
    _drawing_lower = false;
}

void ZFQTChartView::startDrawingLowerCurve()
{
    if (QtCharts::QLineSeries* curve = _curves[LOWER_CURVE])
        curve->clear();
    _drawing_lower = true;
    _drawing_upper = false;
}

// Ends the drawing only; the points clicked so far stay in the curve.
void ZFQTChartView::endDrawingCurve()
{
    _drawing_upper = false;
    _drawing_lower = false;
}

void ZFQTChartView::mousePressEvent(QMouseEvent* event)
{
    if (!_drawing_upper && !_drawing_lower) {
        AChartView::mousePressEvent(event);
        return;
    }
    // A click while drawing adds a point; it does not select the view.
    event->accept();
    QtCharts::QLineSeries* curve = _curves[_drawing_upper ? UPPER_CURVE : LOWER_CURVE];
    if (!curve || !_chart || !_live_series)
        return;
    // From view pixels to the scene, then to the chart, then to axis values. The live series only
    // names the axes to measure against, which the limit curves share. Points are kept in the
    // order of the clicks, not sorted by frequency.
    curve->append(_chart->mapToValue(_chart->mapFromScene(mapToScene(event->pos())), _live_series));
}

void ZFQTChartView::removeCurve(ECurve curve)
{
    // A reference to the slot, so that the nullptr below lands in _curves and a second call finds
    // nothing to delete.
    QtCharts::QLineSeries*& series = _curves[size_t(curve)];
    if (!series)
        return;
    // removeSeries() hands the ownership back from the chart, which makes the delete below ours to
    // do.
    if (_chart && series->chart() == _chart)
        _chart->removeSeries(series);
    delete series;
    series = nullptr;
}

void ZFQTChartView::setCurve(ECurve curve, const QVector<QPointF>& points)
{
    // The old curve goes even when there is no chart to take a new one; the slot is then left
    // empty.
    removeCurve(curve);
    if (!_chart || !_live_series)
        return;
    auto* series = new QtCharts::QLineSeries();
    series->replace(points);
    _chart->addSeries(series);
    series->setColor(palette().at(int(curve) + 1));
    series->attachAxis(_axis_x);
    series->attachAxis(_axis_y);
    _curves[size_t(curve)] = series;
    // The live line is drawn above the curves.
    _chart->removeSeries(_live_series);
    // Taking the live series out has detached it from its axes, so both must be attached again
    // after it is back, or it would not follow their ranges.
    _chart->addSeries(_live_series);
    _live_series->setColor(palette().at(0));
    _live_series->attachAxis(_axis_x);
    _live_series->attachAxis(_axis_y);
}

// ---- settings ----

void ZFQTChartView::writeCurve(ZCore::ZSettings& settings, const QString& key, const QVector<QPointF>& points) const
{
    // A shorter curve leaves no points of a longer one behind.
    settings.remove(key);
    settings.beginWriteArray(key);
    for (int i = 0; i < points.size(); ++i) {
        settings.setArrayIndex(unsigned(i));
        settings.setValue(kX, points.at(i).x());
        settings.setValue(kY, points.at(i).y());
    }
    settings.endArray();
}

QVector<QPointF> ZFQTChartView::readCurve(ZCore::ZSettings& settings, const QString& key)
{
    QVector<QPointF> points;
    const int n = settings.beginReadArray(key);
    int refused = 0;
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(unsigned(i));
        // A missing coordinate reads as 0. Values are saved as double but read as float, so 0.1
        // comes back as about 0.100000001.
        const QPointF point(double(settings.value<float>(kX, 0.0f)), double(settings.value<float>(kY, 0.0f)));
        // A point that is no number has no place on the curve.
        if (std::isfinite(point.x()) && std::isfinite(point.y()))
            points.append(point);
        else
            ++refused;
    }
    settings.endArray();
    // One warning for each curve with the number of points left out, however many there are.
    if (refused > 0)
        qWarning().noquote() << QStringLiteral("ZFQTChartView >> %1 points of %2 in the profile are no numbers, left out")
                                    .arg(refused)
                                    .arg(key);
    return points;
}

void ZFQTChartView::generateDefaultSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::FQT::ZFQTChartView::generateDefaultSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_default_settings");
    // The bounds check guards the index into the three-entry table. A corner outside it gets no
    // stored defaults, and on restoring without stored values it falls back to channel 2 and -1 ..
    // 0.
    if (!settings || _chart_arrange < 0 || _chart_arrange > 2)
        return;
    const TCornerDefaults& defaults = kCornerDefaults[_chart_arrange];
    const Abstract::ChartViewGroup group(*settings, cornerText());
    settings->setValue(kScanChannel, defaults.channel);
    settings->setValue(kYMin, defaults.y_min);
    settings->setValue(kYMax, defaults.y_max);
    writeCurve(*settings, kUpperCurve, {QPointF(1, 2)});
    writeCurve(*settings, kLowerCurve, {QPointF(3, 4)});
}

// Writes the channel and both curves. The y bounds are not among them; they are written by
// generateDefaultSettings().
void ZFQTChartView::saveSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::FQT::ZFQTChartView::saveSettings..";
    ZCore::ZSettings* settings = writableSettings("ql_err_cant_write_settings");
    if (!settings)
        return;
    const Abstract::ChartViewGroup group(*settings, cornerText());
    settings->setValue(kScanChannel, quint32(_scan_channel));
    writeCurve(*settings, kUpperCurve, seriesPoints(_curves[UPPER_CURVE]));
    writeCurve(*settings, kLowerCurve, seriesPoints(_curves[LOWER_CURVE]));
}

void ZFQTChartView::restoreSettings()
{
    qInfo().noquote() << tag() << ">> ZChart::FQT::ZFQTChartView::restoreSettings..";
    ZCore::ZSettings settings;
    if (!copyCurrentSettings(settings))
        return;
    try {
        // Values are applied as they are read, so an exception half way keeps what came before it:
        // the channel may be new while the curves are still the old ones.
        restoreFrom(settings);
    } catch (const std::exception& error) {
        qWarning().noquote() << tag() << ">> settings not restored: " + QString::fromStdString(error.what());
    }
}

void ZFQTChartView::restoreFrom(ZCore::ZSettings& settings)
{
    const Abstract::ChartViewGroup group(settings, cornerText());
    // A missing channel reads as the transmitted one; a stored number that
    // is no channel is told.
    const quint32 missing = std::numeric_limits<quint32>::max();
    const quint32 stored = settings.value<quint32>(kScanChannel, missing);
    if (stored > 2 && stored != missing)
        qWarning().noquote() << tag()
                             << QStringLiteral(">> scan_channel %1 in the profile is not offered, 2 taken").arg(stored);
    // Both odd cases end at 2: a stored 7 after the warning, the marker for a missing value,
    // 4294967295, without one.
    const EFQTScanChannels channel = EFQTScanChannels(std::min<quint32>(stored, 2));
    if (channel != _scan_channel) {
        _scan_channel = channel;
        updateChartTitle();
        // Redraws from the points already gathered, so the new channel shows without waiting for
        // the next slice.
        slotGotScanChannelData();
    }
    float y_min = settings.value<float>(kYMin, -1.0f);
    float y_max = settings.value<float>(kYMax, 0.0f);
    // The axis needs two finite bounds, the lower one first.
    if (!std::isfinite(y_min) || !std::isfinite(y_max) || !(y_min < y_max)) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> y_min %1 .. y_max %2 in the profile is no range, -1 .. 0 taken")
                                    .arg(double(y_min))
                                    .arg(double(y_max));
        // Both bounds are replaced together, even if one was good: 0.5 with NaN gives -1 .. 0, and
        // so do two equal bounds.
        y_min = -1.0f;
        y_max = 0.0f;
    }
    if (_axis_y)
        _axis_y->setRange(double(y_min), double(y_max));
    // The points are read in full before setCurve() removes the old curve, so a failure while
    // reading leaves that curve in place.
    setCurve(UPPER_CURVE, readCurve(settings, kUpperCurve));
    setCurve(LOWER_CURVE, readCurve(settings, kLowerCurve));
}

} // namespace FQT
} // namespace ZChart
