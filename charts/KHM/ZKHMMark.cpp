/*
 * Keeps one spectrum mark consistent across its state, its graphics item and three replaceable
 * helpers: a move strategy, a process strategy and a source. A change is written to the state
 * first, then the label, colour, cursor or position is derived from it, and a signal tells
 * listeners such as the marks table. Chart values are kept in the state and mapped to the scene
 * only for placing the item. Saving and restoring go through the same state, with the series
 * restored before the frequency and the frequency before the type.
 */
#include "ZKHMMark.h"

#include "charts/KHM/AKHMMarkMove.h"
#include "charts/KHM/AKHMMarkProcess.h"
#include "charts/KHM/AKHMMarkSource.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/mark_move/SKHMMarkMoveFreq.h"
#include "charts/KHM/mark_process/SKHMMarkProcessFreq.h"
#include "charts/KHM/mark_source/SKHMMarkSourceScan.h"
#include "charts/KHM/mark_source/SKHMMarkSourceTrace.h"
#include "charts/KHM/mark_source/SKHMMarkSourceTraceHolder.h"
#include "core/common/EChartArrangeCorners.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"

#include <QChart>
#include <QCursor>
#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLineSeries>

namespace ZChart {
namespace KHM {

namespace {

// The mark-series name of the trace holder, as the markers page lists it.
constexpr QLatin1String kHolderSeriesName("Holder");

// A missing, empty or unreadable entry keeps the current colour, so a bad profile cannot leave an
// invalid one. Text such as "#ff00c846" is read with the alpha first: opaque, red 0, green 200,
// blue 70.
QColor colorFrom(const ZCore::ZSettings& settings, const QString& key, const QColor& current)
{
    const QString text = settings.value<QString>(key, QString());
    const QColor color(text);
    return !text.isEmpty() && color.isValid() ? color : current;
}

} // namespace

// The markers page offers trace, minimum and maximum; any other stored
// type reads nothing for good, so the mark follows the trace instead.
EKHMMarkType ZKHMMark::offeredType(quint16 stored) const
{
    // Treats every number from 0 up to MAX_VALUE as offered, so a type added to the enum below
    // MAX_VALUE is accepted here without further checks.
    if (stored <= quint16(EKHMMarkType::MAX_VALUE))
        return EKHMMarkType(stored);
    qWarning().noquote() << tag()
                         << QStringLiteral(">> mark type %1 in the profile is not offered, %2 taken")
                                .arg(stored)
                                .arg(quint16(EKHMMarkType::TRACE));
    return EKHMMarkType::TRACE;
}

// The state is created in the initialiser list because everything in the body reads or writes it.
// The view becomes the QObject parent, while the scene, if there is one already, takes the
// graphics item.
ZKHMMark::ZKHMMark(ZKHMChartView* chart_view)
    : AChartMark(nullptr)
    , _chart_view(chart_view)
    , _state(new ZKHMMarkState(this))
{
    // Fills only the default and selected colours; the colour being painted stays at the state's
    // initial value until updateOutlineColor or the store's palette sets it.
    loadOutlineColors();
    setParent(_chart_view);
    setZValue(_state->getZValue());
    setFlags(flags() | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    if (_chart_view && _chart_view->scene())
        _chart_view->scene()->addItem(this);
    rebuildStrategies();
    // Every mark reads some series: the live scan until the store gives it
    // its own.
    setSource(0);
    updateCursor();
    if (_chart_view)
        connect(_chart_view, &ZKHMChartView::signalChangedChartType, this, &ZKHMMark::slotChangedChartType);
    // Passing the mark as context ends the connection with the mark, so the lambda never runs on a
    // deleted one.
    connect(ZCore::MSettings::instance(), &ZCore::MSettings::signalRestoreCurrentSettings, this, [this] {
        loadOutlineColors();
        updateOutlineColor();
    });
}

// Defaulted here because the header only forward-declares the strategies and the source, and
// unique_ptr needs their full types to delete them. Members go in reverse order, so the state
// outlives all three helpers.
ZKHMMark::~ZKHMMark() = default;

QString ZKHMMark::tag() const
{
    const int corner = _chart_view ? _chart_view->getChartArrange() : 0;
    return QStringLiteral("ZKHMMark [ %1 ][ %2 ]")
        .arg(ZCore::EnumPrinter<ZCommon::EChartArrangeCorners>::toString(ZCommon::EChartArrangeCorners(corner)))
        .arg(_state->getIndex());
}

QString ZKHMMark::getReadout() const
{
    // Without a process strategy there is nothing to format, so the same placeholder text is used
    // for delta and plain marks.
    if (!_process)
        return MarkProcess::SKHMMarkProcessFreq::noDataText();
    return _state->getModType() == ZKHMMarkState::MOD_DELTA ? _process->deltaReadout() : _process->readout();
}

// The label is rebuilt before the signal, so a listener that asks for getName() already gets the
// new text.
void ZKHMMark::setIndex(qint16 index)
{
    _state->setIndex(index);
    updateLabel();
    emit signalUpdated(this);
}

void ZKHMMark::setModType(quint16 mod_type)
{
    _state->setModType(mod_type);
    updateLabel();
    emit signalUpdated(this);
}

void ZKHMMark::setDeltaNumber(qint16 number)
{
    _state->setDeltaNumber(number);
    updateLabel();
    emit signalUpdated(this);
}

// Selecting raises the mark from Z value 40 to 42, above its unselected neighbours. Repeating the
// present value returns early and so does not take the keyboard focus again.
void ZKHMMark::setSelected(bool selected)
{
    if (_state->isSelected() == selected)
        return;
    _state->setSelected(selected);
    setZValue(selected ? _state->getSelectedZValue() : _state->getZValue());
    updateOutlineColor();
}

// The state comes first because setting the type there also decides whether the mark is movable,
// which updateCursor reads. The signal makes the marks table place a minimum or maximum mark at
// once.
void ZKHMMark::setType(EKHMMarkType type)
{
    _state->setType(type);
    rebuildStrategies();
    updateCursor();
    emit signalUpdated(this);
}

// Index 0 is the live scan. For any other index the view's mark series name decides between the
// trace holder and an ordinary trace. It does not check that the series exists; setSeriesIndex
// does that first. Pointers obtained earlier from getSource() are dead afterwards.
void ZKHMMark::setSource(quint16 series_idx)
{
    _state->setSeriesIndex(series_idx);
    _source.reset();
    if (series_idx == 0)
        _source.reset(new MarkSource::SKHMMarkSourceScan(this));
    else if (_chart_view && _chart_view->getMarkSeriesName() == kHolderSeriesName)
        _source.reset(new MarkSource::SKHMMarkSourceTraceHolder(this));
    else
        _source.reset(new MarkSource::SKHMMarkSourceTrace(this));
}

void ZKHMMark::setSeriesIndex(quint16 series_idx, bool emit_updated)
{
    if (!_chart_view || !_chart_view->hasSeries(series_idx)) {
        qWarning().noquote() << tag() << ">> failed to set series idx: " + QString::number(series_idx);
        return;
    }
    // A point index means nothing on another series, so the frequency is what carries over. It is
    // read before the switch, and the index is looked up from it only once the new source is in
    // place.
    const double freq_mhz = _state->getFreq().mhz();
    setSource(series_idx);
    _move->setIndex(_move->valueToIndex(freq_mhz));
    _move->updateValueFromIndex();
    _move->updatePos();
    emit signalUpdatedSeriesIdx(this);
    // restoreSettings passes false here, so that signalUpdated waits until the frequency and type
    // are loaded too.
    if (emit_updated)
        emit signalUpdated(this);
}

void ZKHMMark::setChartPos(const QPointF& chart_pos)
{
    _state->setPos(chart_pos);
    // The state must hold the new point by now, since chartToScenePos reads it from there. The
    // result suits setPos because the mark has no parent item, so its position is in scene
    // coordinates.
    setPos(chartToScenePos());
}

// The live series only lends its axes to the mapping, whatever series the mark itself reads. With
// no chart or no live series the result is the point (0, 0).
QPointF ZKHMMark::chartToScenePos() const
{
    QtCharts::QChart* target_chart = _chart_view ? _chart_view->chart() : nullptr;
    QtCharts::QLineSeries* main_series = _chart_view ? _chart_view->getLiveSeries() : nullptr;
    if (!Z_ASSERT_PTR(target_chart) || !Z_ASSERT_PTR(main_series))
        return QPointF();
    return target_chart->mapToScene(target_chart->mapToPosition(_state->getPos(), main_series));
}

void ZKHMMark::updateOutlineColor()
{
    _state->setOutlineColor(outlineColorFor(_state->isSelected(), _state->getDefaultOutlineColor(),
                                            _state->getSelectedOutlineColor(), _state->usesCustomOutlineColors(),
                                            _state->getCustomDefaultOutlineColor(),
                                            _state->getCustomSelectedOutlineColor()));
    // A selected mark takes the keyboard focus on each call, also when the colours are refreshed
    // after the current settings are restored.
    if (_state->isSelected())
        setFocus();
    update();
}

void ZKHMMark::updateLabel()
{
    const QString text = labelFor(_state->getModType(), _state->getIndex(), _state->getDeltaNumber());
    // An empty text means there is no label for this modifier, index and delta number; the old
    // label then stays.
    if (text.isEmpty()) {
        Z_ASSERT(false);
        return;
    }
    setLabelText(text);
}

// The present colours go in as starting values and the result is written back to the state.
// Nothing is repainted, so a visible change needs updateOutlineColor afterwards.
void ZKHMMark::loadOutlineColors()
{
    QColor default_color = _state->getDefaultOutlineColor();
    QColor selected_color = _state->getSelectedOutlineColor();
    readProfileOutlineColors(default_color, selected_color);
    _state->setDefaultOutlineColor(default_color);
    _state->setSelectedOutlineColor(selected_color);
}

// Each old strategy is destroyed before its successor is constructed, so the two never exist side
// by side. Pointers from getMove() and getProcess() must not be kept across this call.
void ZKHMMark::rebuildStrategies()
{
    _move.reset();
    _move.reset(new MarkMove::SKHMMarkMoveFreq(this));
    _process.reset();
    _process.reset(new MarkProcess::SKHMMarkProcessFreq(this));
}

void ZKHMMark::updateCursor()
{
    if (!_chart_view)
        return;
    if (_state->isMovable())
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void ZKHMMark::notifyChangedPos()
{
    emit signalChangedPos();
}

void ZKHMMark::slotChangedChartType()
{
    rebuildStrategies();
    // A move by zero steps lets the new strategy place the mark again without stepping away from
    // its point.
    _move->moveBySteps(0);
    updateCursor();
    emit signalUpdated(this);
}

// Emits signalChangedPos rather than signalUpdated: the table then only rewrites its text and does
// not place all marks again.
void ZKHMMark::stepBy(int steps)
{
    _move->moveBySteps(steps);
    emit signalChangedPos();
}

// The mark does not delete itself; whoever listens to the signal decides about its removal.
void ZKHMMark::requestRemoval()
{
    emit signalRequestingRemove(this);
}

void ZKHMMark::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    // The buttons are compared for equality, so a drag with the left and right buttons held
    // together moves nothing.
    if (!_state->isMovable() || event->buttons() != Qt::LeftButton || !_chart_view)
        return;
    // Only the x of the nearest point is used, as the mark moves along the frequency axis and
    // takes its level from the series.
    _move->moveToValue(_chart_view->findNearestPoint(_state->getSeriesIndex(), event->scenePos()).x());
    emit signalChangedPos();
}

void ZKHMMark::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::KHM::ZKHMMark::saveSettings..";
    // Stored as whole hertz, so a mark at 2.5 MHz is written as 2500000 and any fraction of a
    // hertz is lost.
    settings.setValue(QStringLiteral("freq"), _state->getFreq().wholeHz());
    settings.setValue(QStringLiteral("type"), quint16(_state->getType()));
    settings.setValue(QStringLiteral("mod_type"), _state->getModType());
    settings.setValue(QStringLiteral("series_index"), _state->getSeriesIndex());
    settings.setValue(QStringLiteral("use_custom_outline_colors"), _state->usesCustomOutlineColors());
    // Custom colours are written only while in use. HexArgb keeps the alpha, which the plain name
    // would drop: opaque red becomes "#ffff0000".
    if (_state->usesCustomOutlineColors()) {
        settings.setValue(QStringLiteral("custom_default_outline_color"),
                          _state->getCustomDefaultOutlineColor().name(QColor::HexArgb));
        settings.setValue(QStringLiteral("custom_selected_outline_color"),
                          _state->getCustomSelectedOutlineColor().name(QColor::HexArgb));
    }
}

void ZKHMMark::restoreSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::KHM::ZKHMMark::restoreSettings..";
    // The series comes first, so that the frequency restored next is matched against the right
    // points. A missing entry means the live scan, and a refused index leaves the present series.
    setSeriesIndex(quint16(settings.value<qint16>(QStringLiteral("series_index"), 0)), false);
    _state->setFreq(ZCore::TFrequency(double(settings.value<quint64>(QStringLiteral("freq"), 0))));
    // A temporary strategy does the matching, because the mark's own ones are rebuilt only after
    // the type is known.
    MarkMove::SKHMMarkMoveFreq(this).syncToValue();
    _state->setType(offeredType(settings.value<quint16>(QStringLiteral("type"), 0)));
    rebuildStrategies();
    updateCursor();
    emit signalUpdated(this);
    // Written as 0, 1 or 65535; -1 reads as none too.
    const int mod_type = settings.value<int>(QStringLiteral("mod_type"), -1);
    _state->setModType(mod_type == -1 ? MOD_NONE : restoredModType(tag(), mod_type));
    updateLabel();
    emit signalUpdated(this);
    _move->updatePos();
    // Without the flag the saved colours are not looked at and the mark keeps the colours it has.
    if (!settings.value<bool>(QStringLiteral("use_custom_outline_colors"), false))
        return;
    _state->setUseCustomOutlineColors(true);
    _state->setCustomDefaultOutlineColor(colorFrom(settings, QStringLiteral("custom_default_outline_color"),
                                                   _state->getCustomDefaultOutlineColor()));
    _state->setCustomSelectedOutlineColor(colorFrom(settings, QStringLiteral("custom_selected_outline_color"),
                                                    _state->getCustomSelectedOutlineColor()));
    updateOutlineColor();
}

} // namespace KHM
} // namespace ZChart
