#pragma once

#include "charts/abstract/TMarksStore.h"
#include "core/managers/MNotify.h"
#include "core/managers/ntf/ANotificationListener.h"
#include "core/managers/ntf/TSomeDerived.h"

#include <QColor>
#include <QSet>
#include <QVector>

#include <memory>

namespace ZChart {
namespace Abstract {

// A marks store whose marks can be chained: marks of one index in the
// stores of all switched-on views of the family follow each other through
// the notification hub. Switched on, the store asks the others for the
// chained indices (ListRequest) and follows every change of the chained
// mode (SetMode). Mark has state(), moveStrategy(), setChained and
// postChainMove/postSyncPosRequest; Store declares the signals of
// TMarksStore and gives tag() and connectTracesStore().
template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
class TChainedMarksStore : public TMarksStore<Store, Mark, View>, public ZCore::ANotificationListener {
    using Base = TMarksStore<Store, Mark, View>;

public:
    ~TChainedMarksStore() override
    {
        unsubscribeAll();
        this->deleteAllMarks();
    }

    // One colour per mark index.
    static const QVector<QColor>& palette()
    {
        static const QVector<QColor> colors{{0, 153, 255},   {0, 200, 70},   {255, 165, 0},  {170, 70, 255},
                                            {255, 120, 220}, {80, 220, 220}, {220, 200, 40}, {168, 199, 26},
                                            {40, 160, 120},  {200, 141, 134}};
        return colors;
    }

    bool switchOn() override;
    bool switchOff() override;
    bool loadActiveConnections() override;
    bool unloadActiveConnections() override;

    Mark* mark(int index) const { return this->_marks.value(index); }
    const QVector<Mark*>& getMarks() const { return this->_marks; }
    Mark* selectedMark() const { return this->_selected_mark; }
    const QSet<quint16>& chainedIndices() const { return _chained_indices; }

    // A new mark at the value (as the move strategy takes it); null when
    // full. A mark at a chained index is chained at once and, with
    // sync_chained, asks the chain for its place.
    Mark* createMark(double value, bool sync_chained)
    {
        return this->addMark(value, [this, sync_chained](Mark* mark) { checkChainedIndex(mark, sync_chained); });
    }
    void clear() { this->clearMarksList(); }
    void setReferenceMark(Mark* target_mark, bool on) { this->setReference(target_mark, on); }
    void setMarkChained(Mark* target_mark, bool on);

    void processNotification(const ZCore::NM::ZNotification& key,
                             std::unique_ptr<ZCore::TSome::Base>& payload) override;

protected:
    explicit TChainedMarksStore(View* chart_view)
        : Base(chart_view)
    {
    }

private:
    friend Base;

    static auto* stateOf(const Mark* mark) { return mark->state(); }
    static void setPaletteColor(Mark* mark, const QColor& color);
    static void moveToValue(Mark* mark, double value) { mark->moveStrategy()->moveToValue(value); }
    // A renumbered mark leaves the chain of its old index.
    void reindexMarks();
    Mark* createRestoredMark() { return createMark(0.0, false); }
    void markLeaving(Mark* mark);
    void markRestored(Mark* mark, ZCore::ZSettings& settings);
    void checkChainedIndex(Mark* target_mark, bool sync_chained);
    void applyChainedMode(quint16 mark_index, bool on);

    template <typename Payload>
    static void post(Payload&& value)
    {
        std::unique_ptr<ZCore::TSome::Base> payload
            = std::make_unique<ZCore::TSome::Derived<std::decay_t<Payload>>>(std::forward<Payload>(value));
        ZCore::MNotify::instance()->notify(std::decay_t<Payload>::key(), payload);
    }

    QSet<quint16> _chained_indices;
};

template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
void TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::setPaletteColor(Mark* mark, const QColor& color)
{
    auto* state = mark->state();
    if (state->isCustomOutlineColorsUsed())
        return;
    state->setDefaultOutlineColor(color);
    state->setCurrentOutlineColor(color);
}

template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
void TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::checkChainedIndex(Mark* target_mark,
                                                                                   bool sync_chained)
{
    if (!_chained_indices.contains(target_mark->getIndex()))
        return;
    target_mark->setChained(true);
    if (sync_chained)
        target_mark->postSyncPosRequest();
}

// A mark's chain is its index's: a renumbered mark leaves the chain of its
// old index and joins that of its new one, at the chain's position.
template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
void TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::reindexMarks()
{
    for (int i = 0; i < this->_marks.size(); ++i) {
        Mark* mark = this->_marks.at(i);
        mark->setIndex(quint16(i));
        const bool chained = _chained_indices.contains(quint16(i));
        if (mark->isChained() == chained)
            continue;
        mark->setChained(chained);
        if (chained)
            mark->postSyncPosRequest();
    }
}

template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
void TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::markLeaving(Mark* mark)
{
    if (mark->isChained())
        setMarkChained(mark, false);
}

template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
bool TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::switchOn()
{
    if (!ZCore::Abstract::ASwitchable::switchOn())
        return false;
    post(ListRequest{static_cast<Store*>(this), false, {}});
    for (Mark* mark : qAsConst(this->_marks)) {
        if (_chained_indices.contains(mark->getIndex())) {
            mark->setChained(true);
            mark->postSyncPosRequest();
        }
    }
    return true;
}

template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
bool TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::switchOff()
{
    if (!ZCore::Abstract::ASwitchable::switchOff())
        return false;
    _chained_indices.clear();
    for (Mark* mark : qAsConst(this->_marks))
        mark->setChained(false);
    return true;
}

template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
bool TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::loadActiveConnections()
{
    ZCore::MNotify::instance()->addListener(ListRequest::key(), this);
    ZCore::MNotify::instance()->addListener(SetMode::key(), this);
    return Base::loadActiveConnections();
}

template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
bool TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::unloadActiveConnections()
{
    unsubscribeAll();
    return Base::unloadActiveConnections();
}

template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
void TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::setMarkChained(Mark* target_mark, bool on)
{
    if (!target_mark)
        return;
    const quint16 k = target_mark->getIndex();
    if (on && _chained_indices.contains(k))
        return;
    post(SetMode{k, on});
    if (on)
        target_mark->postChainMove();
}

template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
void TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::applyChainedMode(quint16 mark_index, bool on)
{
    if (on)
        _chained_indices.insert(mark_index);
    else
        _chained_indices.remove(mark_index);
    if (Mark* mark = this->_marks.value(mark_index))
        mark->setChained(on);
}

// A payload of another type under these keys is not ours: ignored.
template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
void TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::processNotification(
    const ZCore::NM::ZNotification& key, std::unique_ptr<ZCore::TSome::Base>& payload)
{
    if (key == ListRequest::key()) {
        auto* request = ZCore::TSome::valueIf<ListRequest>(payload.get());
        if (!request)
            return;
        if (!request->answered) {
            request->answered = true;
            request->chained_indices = _chained_indices;
        } else if (request->sender == static_cast<Store*>(this)) {
            _chained_indices = request->chained_indices;
        }
    } else if (key == SetMode::key()) {
        if (const auto* mode = ZCore::TSome::valueIf<SetMode>(payload.get()))
            applyChainedMode(mode->mark_index, mode->on);
    }
}

template <typename Store, typename Mark, typename View, typename ListRequest, typename SetMode>
void TChainedMarksStore<Store, Mark, View, ListRequest, SetMode>::markRestored(Mark* mark,
                                                                              ZCore::ZSettings& settings)
{
    if (settings.typeOf(QStringLiteral("is_chained")) == YAML::NodeType::Scalar
        && settings.value<bool>(QStringLiteral("is_chained"), false))
        setMarkChained(mark, true);
}

} // namespace Abstract
} // namespace ZChart
