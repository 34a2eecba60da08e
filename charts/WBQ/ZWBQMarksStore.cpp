/*
 * Supplies the WBQ parts of the shared marks store: the two data services, and the link to the
 * stored traces. Both base templates are instantiated here, since the header declares them extern
 * and other sources rely on these definitions when linking.
 */
#include "ZWBQMarksStore.h"

#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ntf/MarkSetChainedMode.h"
#include "charts/WBQ/ntf/MarkSyncChainedListRequest.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/WBQServices.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"

namespace ZChart {
namespace WBQ {

ZWBQMarksStore::ZWBQMarksStore(ZWBQChartView* chart_view)
    : TChainedMarksStore(chart_view)
{
    _wbq_ds = ZData::WBQ::Services::dataScan();
    Z_ASSERT_PTR(_wbq_ds);
    _wbq_tr = ZData::WBQ::Services::traces();
    Z_ASSERT_PTR(_wbq_tr);
}

ZWBQMarksStore::~ZWBQMarksStore() = default;

QString ZWBQMarksStore::tag() const
{
    return QStringLiteral("ZWBQMarksStore");
}

QVector<QMetaObject::Connection> ZWBQMarksStore::connectTracesStore()
{
    using Store = ZData::WBQ::TrM::WBQTracesStore;
    Store* traces_store = _wbq_tr ? _wbq_tr->getTracesStore() : nullptr;
    if (!traces_store)
        return {};
    // The connection handles go back to the caller so that it can undo exactly these links later.
    // An empty list means there was no traces store to listen to.
    return {connect(traces_store, &Store::signalRemovedTrace, this, &ZWBQMarksStore::slotRemovedTrace),
            connect(traces_store, &Store::signalClearingTraces, this, &ZWBQMarksStore::slotClearingTraces)};
}

} // namespace WBQ

namespace Abstract {
template class TChainedMarksStore<WBQ::ZWBQMarksStore, WBQ::ZWBQMark, WBQ::ZWBQChartView, WBQ::Ntf::MarkSyncChainedListRequest, WBQ::Ntf::MarkSetChainedMode>;
}

namespace Abstract {
template class TMarksStore<WBQ::ZWBQMarksStore, WBQ::ZWBQMark, WBQ::ZWBQChartView>;
}
} // namespace ZChart
