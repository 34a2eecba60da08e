/*
 * Supplies the KHM-specific parts that the shared TMarksStore template needs: access to a mark's
 * state, its palette colour, its move to a frequency and the signals of the traces store. The
 * template keeps the list of marks and calls back into these functions.
 */
#include "ZKHMMarksStore.h"

#include "charts/KHM/AKHMMarkMove.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/trm/KHMTracesStore.h"

namespace ZChart {
namespace KHM {

ZKHMMarksStore::ZKHMMarksStore(ZKHMChartView* chart_view)
    : TMarksStore(chart_view)
{
    _khm_tr = ZData::KHM::Services::traces();
    Z_ASSERT_PTR(_khm_tr);
}

ZKHMMarksStore::~ZKHMMarksStore()
{
    // Done here because the members and signals of this class are already gone when the base
    // destructor runs.
    deleteAllMarks();
}

QString ZKHMMarksStore::tag() const
{
    return QStringLiteral("ZKHMMarksStore");
}

const QVector<QColor>& ZKHMMarksStore::palette()
{
    // Ten entries, for the indices 0 to 9; a larger store would need more colours.
    static const QVector<QColor> colors{{0, 153, 255},   {0, 200, 70},   {255, 165, 0}, {170, 70, 255},
                                        {255, 120, 220}, {80, 220, 220}, {255, 255, 0}, {255, 174, 133},
                                        {40, 160, 120},  {154, 102, 87}};
    return colors;
}

ZKHMMark* ZKHMMarksStore::createMark(double target_value_mhz)
{
    return addMark(target_value_mhz);
}

ZKHMMarkState* ZKHMMarksStore::stateOf(const ZKHMMark* mark)
{
    return mark->getState();
}

void ZKHMMarksStore::setPaletteColor(ZKHMMark* mark, const QColor& color)
{
    ZKHMMarkState* state = mark->getState();
    // Colours chosen by the user win over the palette, so renumbering does not repaint such a
    // mark.
    if (state->usesCustomOutlineColors())
        return;
    state->setDefaultOutlineColor(color);
    state->setOutlineColor(color);
}

void ZKHMMarksStore::moveToValue(ZKHMMark* mark, double value_mhz)
{
    mark->getMove()->moveToValue(value_mhz);
}

// The connections are returned so that the caller can undo them later; the list is empty when
// there is no traces store. Traces and the trace holder share one removal slot.
QVector<QMetaObject::Connection> ZKHMMarksStore::connectTracesStore()
{
    using Store = ZData::KHM::TrM::KHMTracesStore;
    Store* traces_store = _khm_tr ? _khm_tr->getTracesStore() : nullptr;
    if (!traces_store)
        return {};
    return {connect(traces_store, &Store::signalRemovedTrace, this, &ZKHMMarksStore::slotRemovedTrace),
            connect(traces_store, &Store::signalRemovedTraceHolder, this, &ZKHMMarksStore::slotRemovedTrace),
            connect(traces_store, &Store::signalClearingTraces, this, &ZKHMMarksStore::slotClearingTraces)};
}

} // namespace KHM

namespace Abstract {
template class TMarksStore<KHM::ZKHMMarksStore, KHM::ZKHMMark, KHM::ZKHMChartView>;
}
} // namespace ZChart
