#include "ZWBQMark.h"

#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/WBQ/AWBQMarkSource.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/mark_move/SWBQMarkMoveDTF.h"
#include "charts/WBQ/mark_move/SWBQMarkMoveFreq.h"
#include "charts/WBQ/mark_process/SWBQMarkProcessDTF.h"
#include "charts/WBQ/mark_process/SWBQMarkProcessFreq.h"
#include "charts/WBQ/mark_source/SWBQMarkSourceScan.h"
#include "charts/WBQ/mark_source/SWBQMarkSourceTrace.h"
#include "charts/WBQ/ntf/MarkChainMove.h"
#include "charts/WBQ/ntf/MarkSyncPosRequest.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ZAssert.h"
#include "core/managers/MNotify.h"
#include "core/managers/MSettings.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "core/managers/stm/ZSettings.h"

#include <QCursor>
#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLineSeries>

namespace ZChart {
namespace WBQ {

namespace {

// A key counts only when it holds a scalar.
template <typename T>
T scalarOr(const ZCore::ZSettings& settings, const QString& key, const T& fallback)
{
    return settings.value(key).IsScalar() ? settings.value<T>(key, fallback) : fallback;
}

void post(const ZCore::NM::ZNotification& key, std::unique_ptr<ZCore::TSome::Base> payload)
{
    ZCore::MNotify::instance()->notify(key, payload);
}

} // namespace

ZWBQMark::ZWBQMark(ZWBQChartView* chart_view)
    : AChartMark(nullptr)
    , _chart_view(chart_view)
    , _state(new ZWBQMarkState(this))
{
    loadOutlineColors();
    setParent(_chart_view);
    setZValue(_state->getZValue());
    setFlags(flags() | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    if (_chart_view && _chart_view->scene())
        _chart_view->scene()->addItem(this);
    setSmoothOutlinePass(true);
    rebuildStrategies();
    updateCursor();
    if (_chart_view) {
        connect(_chart_view, &ZWBQChartView::signalChangedScanChannel, this, &ZWBQMark::slotChangedScanChannel);
        connect(_chart_view, &ZWBQChartView::signalChangedChartType, this, &ZWBQMark::slotChangedScanChannel);
    }
    connect(ZCore::MSettings::instance(), &ZCore::MSettings::signalRestoreCurrentSettings, this,
            &ZWBQMark::onRestoreCurrentSettings);
}

ZWBQMark::~ZWBQMark()
{
    unsubscribeAll();
}

QString ZWBQMark::tag() const
{
    const int corner = _chart_view ? _chart_view->getChartArrange() : -1;
    const QString corner_text = corner >= 0 && corner <= 3
        ? ZCore::EnumPrinter<ZCommon::EChartArrangeCorners>::toString(ZCommon::EChartArrangeCorners(corner))
        : QString::number(corner);
    return QStringLiteral("ZWBQMark [ %1 ][ %2 ]").arg(corner_text).arg(_state->getIndex());
}

void ZWBQMark::setValuePos(const QPointF& value_pos)
{
    _state->setValuePos(value_pos);
    QtCharts::QChart* target_chart = _chart_view ? _chart_view->chart() : nullptr;
    QtCharts::QLineSeries* main_series = _chart_view ? _chart_view->getLiveSeries() : nullptr;
    if (!Z_ASSERT_PTR(target_chart) || !Z_ASSERT_PTR(main_series))
        return;
    setPos(target_chart->mapToScene(target_chart->mapToPosition(value_pos, main_series)));
}

void ZWBQMark::setSeriesIndex(quint16 series_idx, bool emit_updated)
{
    if (!_chart_view || !_chart_view->isSeriesIndexValid(series_idx)) {
        qWarning().noquote() << tag() << ">> failed to set series idx: " + QString::number(series_idx);
        return;
    }
    _state->setSeriesIndex(series_idx);
    _source.reset();
    if (series_idx > 0)
        _source.reset(new MarkSource::SWBQMarkSourceTrace(this));
    else
        _source.reset(new MarkSource::SWBQMarkSourceScan(this));
    emit signalUpdatedSeriesIdx(this);
    if (emit_updated)
        emit signalUpdated(this);
}

void ZWBQMark::setType(EWBQMarkType type)
{
    _state->setType(type);
    rebuildStrategies();
    updateCursor();
    emit signalUpdated(this);
}

void ZWBQMark::setModType(quint16 mod_type)
{
    _state->setModType(mod_type);
    updateLabel();
    emit signalUpdated(this);
}

void ZWBQMark::setIndex(quint16 index)
{
    _state->setIndex(index);
    updateLabel();
    emit signalUpdated(this);
}

void ZWBQMark::setDeltaNumber(quint16 number)
{
    _state->setDeltaNumber(number);
    updateLabel();
    emit signalUpdated(this);
}

void ZWBQMark::rebuildStrategies()
{
    const bool dtf = _chart_view && _chart_view->getChartType() == EWBQChartType::DTF;
    _move.reset();
    if (dtf)
        _move.reset(new MarkMove::SWBQMarkMoveDTF(this));
    else
        _move.reset(new MarkMove::SWBQMarkMoveFreq(this));
    _process.reset();
    if (dtf)
        _process.reset(new MarkProcess::SWBQMarkProcessDTF(this));
    else
        _process.reset(new MarkProcess::SWBQMarkProcessFreq(this));
}

void ZWBQMark::updateCursor()
{
    if (!_chart_view)
        return;
    if (!_state->isMovable())
        unsetCursor();
    else
        setCursor(_chart_view->isCircularChart() ? Qt::SizeAllCursor : Qt::SizeHorCursor);
}

void ZWBQMark::updateLabel()
{
    const QString text = labelFor(_state->getModType(), _state->getIndex(), _state->getDeltaNumber());
    if (text.isEmpty()) {
        Z_ASSERT(false);
        return;
    }
    setLabelText(text);
}

void ZWBQMark::setSelected(bool selected)
{
    if (_state->isSelected() == selected)
        return;
    _state->setSelected(selected);
    setZValue(selected ? _state->getSelectedZValue() : _state->getZValue());
    applyOutlineColor();
}

void ZWBQMark::applyOutlineColor()
{
    _state->setCurrentOutlineColor(outlineColorFor(
        _state->isSelected(), _state->getDefaultOutlineColor(), _state->getSelectedOutlineColor(),
        _state->isCustomOutlineColorsUsed(), _state->getCustomDefaultOutlineColor(),
        _state->getCustomSelectedOutlineColor()));
    if (_state->isSelected())
        setFocus();
    update();
}

void ZWBQMark::loadOutlineColors()
{
    QColor default_color = _state->getDefaultOutlineColor();
    QColor selected_color = _state->getSelectedOutlineColor();
    readProfileOutlineColors(default_color, selected_color);
    _state->setDefaultOutlineColor(default_color);
    _state->setSelectedOutlineColor(selected_color);
}

void ZWBQMark::onRestoreCurrentSettings()
{
    loadOutlineColors();
    applyOutlineColor();
}

void ZWBQMark::notifyChangedPos()
{
    emit signalChangedPos();
    postChainMove();
}

QString ZWBQMark::readoutText() const
{
    if (!_process)
        return MarkProcess::noValueText();
    return _state->getModType() == ZWBQMarkState::MOD_DELTA ? _process->deltaReadout() : _process->readout();
}

void ZWBQMark::stepBy(int steps)
{
    _move->moveBySteps(steps);
    emit signalChangedPos();
    postChainMove();
}

void ZWBQMark::requestRemoval()
{
    emit signalRequestingRemove(this);
}

void ZWBQMark::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    if (!_state->isMovable() || event->buttons() != Qt::LeftButton || !_chart_view)
        return;
    _move->moveToValue(_chart_view->nearestPointValue(_state->getSeriesIndex(), event->scenePos()));
    emit signalChangedPos();
    postChainMove();
}

void ZWBQMark::slotChangedScanChannel()
{
    if (!_chart_view)
        return;
    const QVector<EWBQMarkType> allowed = ZWBQChartConfig::markTypesForChartType(_chart_view->getChartType());
    if (allowed.isEmpty() || allowed.contains(_state->getType())) {
        rebuildStrategies();
    } else {
        _state->setType(allowed.first());
        rebuildStrategies();
        updateCursor();
        emit signalUpdated(this);
    }
    _move->moveBySteps(0);
    updateCursor();
    emit signalUpdated(this);
    if (_state->isChained())
        postSyncPosRequest();
}

void ZWBQMark::setChained(bool chained)
{
    _state->setChained(chained);
    if (chained) {
        ZCore::MNotify::instance()->addListener(Ntf::MarkChainMove::key(), this);
        ZCore::MNotify::instance()->addListener(Ntf::MarkSyncPosRequest::key(), this);
    } else {
        unsubscribeAll();
    }
}

void ZWBQMark::postChainMove()
{
    if (!_state->isChained() || !_chart_view)
        return;
    post(Ntf::MarkChainMove::key(), std::make_unique<ZCore::TSome::Derived<Ntf::MarkChainMove>>(
                                        Ntf::MarkChainMove{this, _move->valueToAxisFraction(), false}));
}

void ZWBQMark::postSyncPosRequest()
{
    if (!_state->isChained())
        return;
    post(Ntf::MarkSyncPosRequest::key(),
         std::make_unique<ZCore::TSome::Derived<Ntf::MarkSyncPosRequest>>(Ntf::MarkSyncPosRequest{this, false}));
}

void ZWBQMark::processNotification(const ZCore::NM::ZNotification& key, std::unique_ptr<ZCore::TSome::Base>& payload)
{
    if (key == Ntf::MarkChainMove::key())
        processChainMove(payload);
    else if (key == Ntf::MarkSyncPosRequest::key())
        processSyncPosRequest(payload);
}

void ZWBQMark::processChainMove(std::unique_ptr<ZCore::TSome::Base>& payload)
{
    Ntf::MarkChainMove* move = ZCore::TSome::valueIf<Ntf::MarkChainMove>(payload.get());
    if (!move || !_chart_view || !move->sender || move->sender == this || !hasSameIndex(move->sender) || move->handled)
        return;
    if (_state->isMovable()) {
        _move->moveToValue(_move->axisFractionToValue(move->axis_fraction));
        emit signalChangedPos();
    } else if (move->sender->state()->isMovable()) {
        // An automatic mark pulls the chain to its own place.
        move->handled = true;
        postChainMove();
    }
}

void ZWBQMark::processSyncPosRequest(std::unique_ptr<ZCore::TSome::Base>& payload)
{
    Ntf::MarkSyncPosRequest* request = ZCore::TSome::valueIf<Ntf::MarkSyncPosRequest>(payload.get());
    if (!request || request->handled || !_chart_view || !request->sender)
        return;
    if (request->sender != this && hasSameIndex(request->sender)) {
        request->handled = true;
        postChainMove();
    }
}

void ZWBQMark::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMark::saveSettings..";
    settings.setValue(QStringLiteral("freq"), quint64(_state->getFrequency().hz()));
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

void ZWBQMark::restoreSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> ZChart::WBQ::ZWBQMark::restoreSettings..";
    setSeriesIndex(scalarOr<quint16>(settings, QStringLiteral("series_index"), 0), false);
    _state->setFrequency(ZCore::TFrequency(double(scalarOr<quint64>(settings, QStringLiteral("freq"), 0))));
    MarkMove::SWBQMarkMoveFreq(this).syncToValue();
    _state->setDTFPosition(scalarOr<double>(settings, QStringLiteral("dtf"), 0.0));
    MarkMove::SWBQMarkMoveDTF(this).syncToValue();
    _state->setType(EWBQMarkType(scalarOr<quint16>(settings, QStringLiteral("type"), 0)));
    rebuildStrategies();
    updateCursor();
    emit signalUpdated(this);
    _state->setModType(scalarOr<quint16>(settings, QStringLiteral("mod_type"), ZWBQMarkState::NONE));
    updateLabel();
    emit signalUpdated(this);
    _move->updatePos();
    const bool use_custom = scalarOr<bool>(settings, QStringLiteral("use_custom_outline_colors"), false);
    _state->setCustomOutlineColorsUsed(use_custom);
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

} // namespace WBQ
} // namespace ZChart
