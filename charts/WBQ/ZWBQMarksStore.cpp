#include "ZWBQMarksStore.h"

#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ntf/MarkSetChainedMode.h"
#include "charts/WBQ/ntf/MarkSyncChainedListRequest.h"
#include "core/managers/MNotify.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

namespace ZChart {
namespace WBQ {

ZWBQMarksStore::ZWBQMarksStore(ZWBQChartView* chart_view)
    : TMarksStore(chart_view)
{
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
    _wbq_tr = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_tr);
}

ZWBQMarksStore::~ZWBQMarksStore()
{
    unsubscribeAll();
    deleteAllMarks();
}

QString ZWBQMarksStore::tag() const
{
    return QStringLiteral("ZWBQMarksStore");
}

const QVector<QColor>& ZWBQMarksStore::palette()
{
    static const QVector<QColor> colors{{0, 153, 255},  {0, 200, 70},   {255, 165, 0},  {170, 70, 255},
                                        {255, 120, 220}, {80, 220, 220}, {220, 200, 40}, {168, 199, 26},
                                        {40, 160, 120},  {200, 141, 134}};
    return colors;
}

ZWBQMark* ZWBQMarksStore::createMark(double value, bool sync_chained)
{
    return addMark(value, [this, sync_chained](ZWBQMark* mark) { checkChainedIndex(mark, sync_chained); });
}

ZWBQMarkState* ZWBQMarksStore::stateOf(const ZWBQMark* mark)
{
    return mark->state();
}

void ZWBQMarksStore::setPaletteColor(ZWBQMark* mark, const QColor& color)
{
    ZWBQMarkState* state = mark->state();
    if (state->isCustomOutlineColorsUsed())
        return;
    state->setDefaultOutlineColor(color);
    state->setCurrentOutlineColor(color);
}

void ZWBQMarksStore::moveToValue(ZWBQMark* mark, double value)
{
    mark->moveStrategy()->moveToValue(value);
}

void ZWBQMarksStore::checkChainedIndex(ZWBQMark* target_mark, bool sync_chained)
{
    if (!_chained_indices.contains(target_mark->getIndex()))
        return;
    target_mark->setChained(true);
    if (sync_chained)
        target_mark->postSyncPosRequest();
}

// A mark's chain is its index's: a renumbered mark leaves the chain of its
// old index and joins that of its new one, at the chain's position.
void ZWBQMarksStore::reindexMarks()
{
    for (int i = 0; i < _marks.size(); ++i) {
        ZWBQMark* mark = _marks.at(i);
        mark->setIndex(quint16(i));
        const bool chained = _chained_indices.contains(quint16(i));
        if (mark->isChained() == chained)
            continue;
        mark->setChained(chained);
        if (chained)
            mark->postSyncPosRequest();
    }
}

void ZWBQMarksStore::markLeaving(ZWBQMark* mark)
{
    if (mark->isChained())
        setMarkChained(mark, false);
}

bool ZWBQMarksStore::switchOn()
{
    if (!ASwitchable::switchOn())
        return false;
    auto request = std::make_unique<ZCore::TSome::Derived<Ntf::MarkSyncChainedListRequest>>(
        Ntf::MarkSyncChainedListRequest{this, false, {}});
    std::unique_ptr<ZCore::TSome::Base> payload = std::move(request);
    ZCore::MNotify::instance()->notify(Ntf::MarkSyncChainedListRequest::key(), payload);
    for (ZWBQMark* mark : qAsConst(_marks)) {
        if (_chained_indices.contains(mark->getIndex())) {
            mark->setChained(true);
            mark->postSyncPosRequest();
        }
    }
    return true;
}

bool ZWBQMarksStore::switchOff()
{
    if (!ASwitchable::switchOff())
        return false;
    _chained_indices.clear();
    for (ZWBQMark* mark : qAsConst(_marks))
        mark->setChained(false);
    return true;
}

QVector<QMetaObject::Connection> ZWBQMarksStore::connectTracesStore()
{
    using Store = ZData::WBQ::TrM::WBQTracesStore;
    Store* traces_store = _wbq_tr ? _wbq_tr->getTracesStore() : nullptr;
    if (!traces_store)
        return {};
    return {connect(traces_store, &Store::signalRemovedTrace, this, &ZWBQMarksStore::slotRemovedTrace),
            connect(traces_store, &Store::signalClearingTraces, this, &ZWBQMarksStore::slotClearingTraces)};
}

bool ZWBQMarksStore::loadActiveConnections()
{
    ZCore::MNotify::instance()->addListener(Ntf::MarkSyncChainedListRequest::key(), this);
    ZCore::MNotify::instance()->addListener(Ntf::MarkSetChainedMode::key(), this);
    return TMarksStore::loadActiveConnections();
}

bool ZWBQMarksStore::unloadActiveConnections()
{
    unsubscribeAll();
    return TMarksStore::unloadActiveConnections();
}

void ZWBQMarksStore::setMarkChained(ZWBQMark* target_mark, bool on)
{
    if (!target_mark)
        return;
    const quint16 k = target_mark->getIndex();
    if (on && _chained_indices.contains(k))
        return;
    std::unique_ptr<ZCore::TSome::Base> payload
        = std::make_unique<ZCore::TSome::Derived<Ntf::MarkSetChainedMode>>(Ntf::MarkSetChainedMode{k, on});
    ZCore::MNotify::instance()->notify(Ntf::MarkSetChainedMode::key(), payload);
    if (on)
        target_mark->postChainMove();
}

void ZWBQMarksStore::applyChainedMode(quint16 mark_index, bool on)
{
    if (on)
        _chained_indices.insert(mark_index);
    else
        _chained_indices.remove(mark_index);
    if (ZWBQMark* mark = _marks.value(mark_index))
        mark->setChained(on);
}

void ZWBQMarksStore::processNotification(const ZCore::NM::ZNotification& key,
                                         std::unique_ptr<ZCore::TSome::Base>& payload)
{
    if (key == Ntf::MarkSyncChainedListRequest::key()) {
        auto* request = ZCore::TSome::valueIf<Ntf::MarkSyncChainedListRequest>(payload.get());
        if (!request)
            return;
        if (!request->answered) {
            request->answered = true;
            request->chained_indices = _chained_indices;
        } else if (request->sender == this) {
            _chained_indices = request->chained_indices;
        }
    } else if (key == Ntf::MarkSetChainedMode::key()) {
        if (const auto* mode = ZCore::TSome::valueIf<Ntf::MarkSetChainedMode>(payload.get()))
            applyChainedMode(mode->mark_index, mode->on);
    }
}

void ZWBQMarksStore::markRestored(ZWBQMark* mark, ZCore::ZSettings& settings)
{
    if (settings.value(QStringLiteral("is_chained")).IsScalar()
        && settings.value<bool>(QStringLiteral("is_chained"), false))
        setMarkChained(mark, true);
}

} // namespace WBQ

namespace Abstract {
template class TMarksStore<WBQ::ZWBQMarksStore, WBQ::ZWBQMark, WBQ::ZWBQChartView>;
}
} // namespace ZChart
