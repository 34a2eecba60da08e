/*
 * Keeps a mark's stored value, its item position in the scene and its chain partners in step. The
 * constructor leaves the state and strategies null; init() must follow before other calls, since
 * nearly every method goes through the state. A user move runs through the move strategy, then a
 * position signal, then a chain notification; a mark that receives the notification moves without
 * posting again, which ends the round. The chart type chooses the move and process strategies and
 * the series index chooses the source strategy, so a change of either has to rebuild its part.
 */
#pragma once

#include "charts/abstract/AChartMark.h"
#include "core/common/EnumPrinter.h"
#include "core/common/IComponentSettings.h"
#include "core/common/ITaggable.h"
#include "core/common/TFrequency.h"
#include "core/common/ZAssert.h"
#include "core/managers/MNotify.h"
#include "core/managers/MSettings.h"
#include "core/managers/ntf/ANotificationListener.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "core/managers/stm/ZSettings.h"

#include <QCursor>
#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLineSeries>

#include <cmath>
#include <memory>

namespace ZChart {
namespace Abstract {

// A chart mark that sits on one point of one series of its view and knows
// both a frequency and a DTF position: its state, its move, process and
// source strategies, its chaining through the notification hub and its
// settings. Mark is the family's mark (it declares the signals
// signalUpdated, signalUpdatedSeriesIdx, signalChangedPos and
// signalRequestingRemove, and calls init() from its constructor); Family
// names the family's classes:
//   View, State, Move, Process, Source, MoveFreq, MoveDTF, ProcessFreq,
//   ProcessDTF, SourceScan, SourceTrace, ChainMove, SyncPosRequest,
//   static bool isDTF(const View&),
//   static QVector<mark type> markTypes(const View&),
//   static QString className()   the qualified class name, for the log.
template <typename Mark, typename Family>
class TChartMark : public AChartMark,
                   public ZCore::ITaggable,
                   public ZCore::IComponentSettings,
                   public ZCore::ANotificationListener {
public:
    using View = typename Family::View;
    using State = typename Family::State;
    using Move = typename Family::Move;
    using Process = typename Family::Process;
    using Source = typename Family::Source;

    // setChained(true) gives the notification hub a pointer to this object, so it must be
    // withdrawn before the object is gone.
    ~TChartMark() override { unsubscribeAll(); }

    QString tag() const override;

    State* state() const { return _state.get(); }
    Move* moveStrategy() const { return _move.get(); }
    Process* processStrategy() const { return _process.get(); }
    Source* sourceStrategy() const { return _source.get(); }
    View* chartView() const { return _chart_view; }

    // This and the getters below dereference the state without a check, so they need init() to
    // have run.
    QPointF getPos() const { return _state->getValuePos(); }
    bool isChained() const { return _state->isChained(); }
    quint16 getIndex() const { return _state->getIndex(); }
    quint16 getModType() const { return _state->getModType(); }
    quint16 getSeriesIndex() const { return _state->getSeriesIndex(); }
    auto getType() const { return _state->getType(); }
    // Null gives false, and a mark matches itself. The notification handlers therefore compare the
    // sender with self() as well.
    bool hasSameIndex(const Mark* other) const { return other && other->getIndex() == getIndex(); }

    void setValuePos(const QPointF& value_pos);
    // Refused, with a warning, for a series the view does not show.
    void setSeriesIndex(quint16 series_idx, bool emit_updated);
    // The cursor is chosen from the state's isMovable(), so it is set again once the state holds
    // the new type. The signal comes last, when listeners find strategies and cursor already
    // renewed.
    template <typename Type>
    void setType(Type type)
    {
        _state->setType(type);
        rebuildStrategies();
        updateCursor();
        emit self().signalUpdated(&self());
    }
    void setModType(quint16 mod_type);
    void setIndex(quint16 index);
    void setDeltaNumber(quint16 number);
    void setSelected(bool selected);
    void setChained(bool chained);
    void applyOutlineColor();
    void loadOutlineColors();
    void notifyChangedPos();
    void postChainMove();
    void postSyncPosRequest();
    // The delta read-out for a delta mark, the read-out otherwise.
    QString readoutText() const;

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

    void processNotification(const ZCore::NM::ZNotification& key,
                             std::unique_ptr<ZCore::TSome::Base>& payload) override;

protected:
    explicit TChartMark(View* chart_view);
    // The steps that need the whole mark: state, strategies, scene.
    void init();
    // The view's chart type changed: a type the chart does not offer
    // becomes the first it offers; the mark is placed again.
    void onChartTypeChanged();

    QColor currentOutlineColor() const override { return _state->getCurrentOutlineColor(); }
    bool isMovableByUser() const override { return _state->isMovable(); }
    void stepBy(int steps) override;
    void requestRemoval() override { emit self().signalRequestingRemove(&self()); }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // Valid once construction has reached Mark's own constructor, which is why the work that needs
    // the whole mark sits in init() and not in this class's constructor.
    Mark& self() { return static_cast<Mark&>(*this); }
    void rebuildStrategies();
    void updateCursor();
    void updateLabel();
    // A stored type the view's chart offers, or its first (with a warning).
    template <typename Type>
    Type offeredType(quint16 stored) const;
    void processChainMove(std::unique_ptr<ZCore::TSome::Base>& payload);
    void processSyncPosRequest(std::unique_ptr<ZCore::TSome::Base>& payload);

    // A key counts only when it holds a scalar.
    template <typename T>
    static T scalarOr(const ZCore::ZSettings& settings, const QString& key, const T& fallback)
    {
        // A missing key, a list or a group gives the fallback instead of reaching the conversion.
        // With series_index written as a list, for example, restoreSettings() gets 0.
        return settings.typeOf(key) == YAML::NodeType::Scalar ? settings.value<T>(key, fallback) : fallback;
    }

    // Called with an lvalue, Payload is deduced as a reference type. The decay gives the plain
    // type, which Derived needs for its stored value and key() needs for its lookup.
    template <typename Payload>
    static void post(Payload&& value)
    {
        std::unique_ptr<ZCore::TSome::Base> payload
            = std::make_unique<ZCore::TSome::Derived<std::decay_t<Payload>>>(std::forward<Payload>(value));
        ZCore::MNotify::instance()->notify(std::decay_t<Payload>::key(), payload);
    }

    // Not deleted by the mark. It may be null, and the methods that use the view check for that
    // first.
    View* _chart_view = nullptr;
    // Declared before the strategies, so it is destroyed after them: a strategy holds a pointer to
    // the mark and can still reach the state while it is being destroyed.
    std::unique_ptr<State> _state;
    std::unique_ptr<Move> _move;
    std::unique_ptr<Process> _process;
    // Stays null until the first accepted setSeriesIndex(); init() and rebuildStrategies() do not
    // make one.
    std::unique_ptr<Source> _source;
};

template <typename Mark, typename Family>
TChartMark<Mark, Family>::TChartMark(View* chart_view)
    : AChartMark(nullptr)
    , _chart_view(chart_view)
{
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::init()
{
    // Comes first because the colours, the Z value, the strategies and the cursor below all read
    // or write the state.
    _state.reset(new State(&self()));
    loadOutlineColors();
    // As QObject parent the view deletes a mark that is still alive when the view goes. The scene
    // owns its items too; Qt takes a destroyed mark out of both.
    setParent(_chart_view);
    setZValue(_state->getZValue());
    setFlags(flags() | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    if (_chart_view && _chart_view->scene())
        _chart_view->scene()->addItem(this);
    setSmoothOutlinePass(true);
    rebuildStrategies();
    updateCursor();
    // Passing this as the context object makes Qt drop the connection when the mark is destroyed,
    // so the lambda does not run on a dead mark.
    QObject::connect(ZCore::MSettings::instance(), &ZCore::MSettings::signalRestoreCurrentSettings, this, [this] {
        loadOutlineColors();
        applyOutlineColor();
    });
}

template <typename Mark, typename Family>
QString TChartMark<Mark, Family>::tag() const
{
    // Without a view the corner is -1, and a corner outside 0 to 3 is printed as a number instead
    // of going to the enum printer. A class A::B::C with index 2 and no view gives "C [ -1 ][ 2
    // ]".
    const int corner = _chart_view ? _chart_view->getChartArrange() : -1;
    const QString corner_text = corner >= 0 && corner <= 3
        ? ZCore::EnumPrinter<ZCommon::EChartArrangeCorners>::toString(ZCommon::EChartArrangeCorners(corner))
        : QString::number(corner);
    return QStringLiteral("%1 [ %2 ][ %3 ]")
        .arg(QString::fromLatin1(Mark::staticMetaObject.className()).split(QStringLiteral("::")).last(), corner_text)
        .arg(_state->getIndex());
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::setValuePos(const QPointF& value_pos)
{
    // The state takes the value before the chart is looked up, so a missing chart or live series
    // leaves the new value stored and the item where it was.
    _state->setValuePos(value_pos);
    QtCharts::QChart* target_chart = _chart_view ? _chart_view->chart() : nullptr;
    QtCharts::QLineSeries* main_series = _chart_view ? _chart_view->getLiveSeries() : nullptr;
    if (!Z_ASSERT_PTR(target_chart) || !Z_ASSERT_PTR(main_series))
        return;
    // The live series supplies the axes for the mapping, whichever series the mark sits on. The
    // result is in chart coordinates and has to be mapped to the scene before setPos().
    setPos(target_chart->mapToScene(target_chart->mapToPosition(value_pos, main_series)));
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::setSeriesIndex(quint16 series_idx, bool emit_updated)
{
    // A refused index leaves the state and the source strategy as they were, and no signal is
    // sent.
    if (!_chart_view || !_chart_view->isSeriesIndexValid(series_idx)) {
        qWarning().noquote() << tag() << ">> failed to set series idx: " + QString::number(series_idx);
        return;
    }
    _state->setSeriesIndex(series_idx);
    // The old source is destroyed before the new one is built, so the two never exist side by side
    // on one mark. Index 0 gets SourceScan; index 3, for example, gets SourceTrace.
    _source.reset();
    if (series_idx > 0)
        _source.reset(new typename Family::SourceTrace(&self()));
    else
        _source.reset(new typename Family::SourceScan(&self()));
    emit self().signalUpdatedSeriesIdx(&self());
    // restoreSettings() passes false here, because at that point the rest of the mark has not been
    // read yet.
    if (emit_updated)
        emit self().signalUpdated(&self());
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::setModType(quint16 mod_type)
{
    _state->setModType(mod_type);
    updateLabel();
    emit self().signalUpdated(&self());
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::setIndex(quint16 index)
{
    _state->setIndex(index);
    updateLabel();
    emit self().signalUpdated(&self());
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::setDeltaNumber(quint16 number)
{
    _state->setDeltaNumber(number);
    updateLabel();
    emit self().signalUpdated(&self());
}

// Chooses by the view's chart, not by the mark's type. Without a view the frequency pair is taken,
// so the move strategy is set whenever this has run. Pointers obtained earlier from moveStrategy()
// or processStrategy() are dangling afterwards.
template <typename Mark, typename Family>
void TChartMark<Mark, Family>::rebuildStrategies()
{
    const bool dtf = _chart_view && Family::isDTF(*_chart_view);
    _move.reset();
    if (dtf)
        _move.reset(new typename Family::MoveDTF(&self()));
    else
        _move.reset(new typename Family::MoveFreq(&self()));
    _process.reset();
    if (dtf)
        _process.reset(new typename Family::ProcessDTF(&self()));
    else
        _process.reset(new typename Family::ProcessFreq(&self()));
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::updateCursor()
{
    if (!_chart_view)
        return;
    // A circular chart lets the mark travel in both directions, hence the four-way cursor;
    // elsewhere it moves sideways.
    if (!_state->isMovable())
        unsetCursor();
    else
        setCursor(_chart_view->isCircularChart() ? Qt::SizeAllCursor : Qt::SizeHorCursor);
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::updateLabel()
{
    // The label depends on the modifier type, the index and the delta number together, so the
    // setter of each one calls this. An empty result trips the assertion and the previous label
    // stays.
    const QString text = labelFor(_state->getModType(), _state->getIndex(), _state->getDeltaNumber());
    if (text.isEmpty()) {
        Z_ASSERT(false);
        return;
    }
    setLabelText(text);
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::setSelected(bool selected)
{
    // Without this return a repeated call would set the focus and repaint again for no change.
    if (_state->isSelected() == selected)
        return;
    _state->setSelected(selected);
    setZValue(selected ? _state->getSelectedZValue() : _state->getZValue());
    applyOutlineColor();
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::applyOutlineColor()
{
    // The stored current colour is what currentOutlineColor() returns, so a change of the
    // selection or of a colour shows only after this has run.
    _state->setCurrentOutlineColor(outlineColorFor(
        _state->isSelected(), _state->getDefaultOutlineColor(), _state->getSelectedOutlineColor(),
        _state->isCustomOutlineColorsUsed(), _state->getCustomDefaultOutlineColor(),
        _state->getCustomSelectedOutlineColor()));
    // Qt sends key events to the focused item. Reloading the profile colours and restoring
    // settings also come through here, so a selected mark takes the focus then too.
    if (_state->isSelected())
        setFocus();
    update();
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::loadOutlineColors()
{
    // The present colours go in by reference, so one that the profile reader does not assign is
    // written back unchanged.
    QColor default_color = _state->getDefaultOutlineColor();
    QColor selected_color = _state->getSelectedOutlineColor();
    readProfileOutlineColors(default_color, selected_color);
    _state->setDefaultOutlineColor(default_color);
    _state->setSelectedOutlineColor(selected_color);
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::notifyChangedPos()
{
    emit self().signalChangedPos();
    postChainMove();
}

template <typename Mark, typename Family>
QString TChartMark<Mark, Family>::readoutText() const
{
    if (!_process)
        return Process::noValue();
    return _state->getModType() == MOD_DELTA ? _process->deltaReadout() : _process->readout();
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::stepBy(int steps)
{
    // The move has to come first: postChainMove() computes the fraction it sends from the mark's
    // value at that moment.
    _move->moveBySteps(steps);
    emit self().signalChangedPos();
    postChainMove();
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    // The comparison is exact, so a drag with left and right buttons held together does not move
    // the mark. The base handler is not called, which keeps Qt's own item dragging out.
    if (!_state->isMovable() || event->buttons() != Qt::LeftButton || !_chart_view)
        return;
    // The cursor position is turned into the value of the nearest point of the mark's series, so a
    // drag goes from point to point.
    _move->moveToValue(_chart_view->nearestPointValue(_state->getSeriesIndex(), event->scenePos()));
    emit self().signalChangedPos();
    postChainMove();
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::onChartTypeChanged()
{
    if (!_chart_view)
        return;
    const auto allowed = Family::markTypes(*_chart_view);
    // An empty list counts as no restriction and the type is kept. The strategies are rebuilt in
    // both branches, as the chart may have gone from DTF to frequency or back.
    if (allowed.isEmpty() || allowed.contains(_state->getType())) {
        rebuildStrategies();
    } else {
        _state->setType(allowed.first());
        rebuildStrategies();
        updateCursor();
        emit self().signalUpdated(&self());
    }
    // A move of zero steps places the mark through the new strategy without advancing it.
    _move->moveBySteps(0);
    updateCursor();
    emit self().signalUpdated(&self());
    // Asks the chain for its place instead of announcing this mark's own, so a change of chart in
    // one view does not pull the others along.
    if (_state->isChained())
        postSyncPosRequest();
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::setChained(bool chained)
{
    _state->setChained(chained);
    if (chained) {
        // ChainMove lets the mark follow its partners; SyncPosRequest lets it answer one that asks
        // for the place.
        ZCore::MNotify::instance()->addListener(Family::ChainMove::key(), this);
        ZCore::MNotify::instance()->addListener(Family::SyncPosRequest::key(), this);
    } else {
        unsubscribeAll();
    }
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::postChainMove()
{
    if (!_state->isChained() || !_chart_view)
        return;
    // Sends a fraction of the axis instead of a value. Each receiver converts it back with its own
    // move strategy, so the views need not share an axis range.
    post(typename Family::ChainMove{&self(), _move->valueToAxisFraction(), false});
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::postSyncPosRequest()
{
    if (!_state->isChained())
        return;
    post(typename Family::SyncPosRequest{&self(), false});
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::processNotification(const ZCore::NM::ZNotification& key,
                                                   std::unique_ptr<ZCore::TSome::Base>& payload)
{
    if (key == Family::ChainMove::key())
        processChainMove(payload);
    else if (key == Family::SyncPosRequest::key())
        processSyncPosRequest(payload);
}

// A payload of another type under these keys is not ours: ignored.
template <typename Mark, typename Family>
void TChartMark<Mark, Family>::processChainMove(std::unique_ptr<ZCore::TSome::Base>& payload)
{
    // Points into the payload itself, so setting handled below is seen by whoever reads the same
    // payload later.
    auto* move = ZCore::TSome::valueIf<typename Family::ChainMove>(payload.get());
    if (!move || !_chart_view || !move->sender || move->sender == &self() || !hasSameIndex(move->sender)
        || move->handled)
        return;
    // Example: a movable mark posts 0.25 and an automatic one with the same index stands at 0.6.
    // The automatic mark sets handled and posts 0.6, and the first mark moves there. Automatic
    // marks ignore each other because the sender must be movable, so two of them cannot answer
    // back and forth.
    if (_state->isMovable()) {
        _move->moveToValue(_move->axisFractionToValue(move->axis_fraction));
        emit self().signalChangedPos();
    } else if (move->sender->state()->isMovable()) {
        // An automatic mark pulls the chain to its own place.
        move->handled = true;
        postChainMove();
    }
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::processSyncPosRequest(std::unique_ptr<ZCore::TSome::Base>& payload)
{
    auto* request = ZCore::TSome::valueIf<typename Family::SyncPosRequest>(payload.get());
    if (!request || request->handled || !_chart_view || !request->sender)
        return;
    // The first partner to answer sets handled, so others reading this payload stay silent. The
    // answer is an ordinary chain move, which the asking mark follows if it is movable.
    if (request->sender != &self() && hasSameIndex(request->sender)) {
        request->handled = true;
        postChainMove();
    }
}

template <typename Mark, typename Family>
void TChartMark<Mark, Family>::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + Family::className() + "::saveSettings..";
    // Frequency and DTF position are both written whatever the chart shows, as restoreSettings()
    // reads both. The frequency is kept in whole hertz.
    settings.setValue(QStringLiteral("freq"), _state->getFrequency().wholeHz());
    settings.setValue(QStringLiteral("dtf"), _state->getDTFPosition());
    settings.setValue(QStringLiteral("type"), quint16(_state->getType()));
    settings.setValue(QStringLiteral("mod_type"), _state->getModType());
    settings.setValue(QStringLiteral("is_chained"), _state->isChained());
    settings.setValue(QStringLiteral("series_index"), _state->getSeriesIndex());
    settings.setValue(QStringLiteral("use_custom_outline_colors"), _state->isCustomOutlineColorsUsed());
    if (_state->isCustomOutlineColorsUsed()) {
        settings.setValue(QStringLiteral("custom_default_outline_color"),
                          _state->getCustomDefaultOutlineColor().name());
        settings.setValue(QStringLiteral("custom_selected_outline_color"),
                          _state->getCustomSelectedOutlineColor().name());
    }
}

// A type the chart does not offer reads nothing: the mark takes the chart's
// first type, as a change of the chart type does.
template <typename Mark, typename Family>
template <typename Type>
Type TChartMark<Mark, Family>::offeredType(quint16 stored) const
{
    // With types 2 and 3 offered, a stored 5 gives 2 and a warning. With nothing offered the
    // result is type 0, and the warning is left out if 0 was stored.
    const QVector<Type> offered = _chart_view ? Family::markTypes(*_chart_view) : QVector<Type>();
    if (offered.contains(Type(stored)))
        return Type(stored);
    const Type taken = offered.isEmpty() ? Type(0) : offered.first();
    if (offered.isEmpty() && stored == quint16(taken))
        return taken;
    qWarning().noquote() << tag()
                         << QStringLiteral(">> mark type %1 in the profile is not offered, %2 taken")
                                .arg(stored)
                                .arg(quint16(taken));
    return taken;
}

// A mark keeps a frequency and a DTF position: each is read and put on its
// axis, so switching between the DTF chart and the others finds both.
template <typename Mark, typename Family>
void TChartMark<Mark, Family>::restoreSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + Family::className() + "::restoreSettings..";
    // The series comes first, so the position steps below already work on the restored one.
    setSeriesIndex(scalarOr<quint16>(settings, QStringLiteral("series_index"), 0), false);
    _state->setFrequency(ZCore::TFrequency(double(scalarOr<quint64>(settings, QStringLiteral("freq"), 0))));
    // The move strategy in place fits only the current chart, so a temporary of each kind handles
    // its own value here and after the DTF position.
    typename Family::MoveFreq(&self()).syncToValue();
    const double dtf = scalarOr<double>(settings, QStringLiteral("dtf"), 0.0);
    // An infinite or NaN position would spread through the axis arithmetic, so 0 replaces it.
    if (!std::isfinite(dtf))
        qWarning().noquote() << tag() << QStringLiteral(">> dtf %1 in the profile is no position, 0 taken").arg(dtf);
    _state->setDTFPosition(std::isfinite(dtf) ? dtf : 0.0);
    typename Family::MoveDTF(&self()).syncToValue();
    using Type = std::decay_t<decltype(_state->getType())>;
    _state->setType(offeredType<Type>(scalarOr<quint16>(settings, QStringLiteral("type"), 0)));
    rebuildStrategies();
    updateCursor();
    emit self().signalUpdated(&self());
    _state->setModType(restoredModType(tag(), scalarOr<quint16>(settings, QStringLiteral("mod_type"), MOD_NONE)));
    updateLabel();
    emit self().signalUpdated(&self());
    // Needs the strategies rebuilt above for the restored type and chart.
    _move->updatePos();
    const bool use_custom = scalarOr<bool>(settings, QStringLiteral("use_custom_outline_colors"), false);
    _state->setCustomOutlineColorsUsed(use_custom);
    // When the flag is off the colour keys are not read and the state keeps its custom colours. An
    // absent or empty text likewise leaves that colour alone.
    if (use_custom) {
        const QString default_text = scalarOr<QString>(settings, QStringLiteral("custom_default_outline_color"), {});
        if (!default_text.isEmpty())
            _state->setCustomDefaultOutlineColor(QColor(default_text));
        const QString selected_text
            = scalarOr<QString>(settings, QStringLiteral("custom_selected_outline_color"), {});
        if (!selected_text.isEmpty())
            _state->setCustomSelectedOutlineColor(QColor(selected_text));
    }
    applyOutlineColor();
}

} // namespace Abstract
} // namespace ZChart
