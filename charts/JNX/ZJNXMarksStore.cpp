#include "ZJNXMarksStore.h"

#include "charts/JNX/AJNXMarkMove.h"
#include "charts/JNX/AJNXMarkProcess.h"
#include "charts/JNX/AJNXMarkSource.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ntf/MarkSetChainedMode.h"
#include "charts/JNX/ntf/MarkSyncChainedListRequest.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/trm/JNXTracesStore.h"

namespace ZChart {
namespace JNX {

ZJNXMarksStore::ZJNXMarksStore(ZJNXChartView* chart_view)
    : TChainedMarksStore(chart_view)
{
    _jnx_ds = ZData::JNX::Services::dataScan();
    Z_ASSERT_PTR(_jnx_ds);
    _jnx_tr = ZData::JNX::Services::traces();
    Z_ASSERT_PTR(_jnx_tr);
}

ZJNXMarksStore::~ZJNXMarksStore() = default;

QString ZJNXMarksStore::tag() const
{
    return QStringLiteral("ZJNXMarksStore");
}

QVector<QMetaObject::Connection> ZJNXMarksStore::connectTracesStore()
{
    using Store = ZData::JNX::TrM::JNXTracesStore;
    Store* traces_store = _jnx_tr ? _jnx_tr->getTracesStore() : nullptr;
    if (!traces_store)
        return {};
    return {connect(traces_store, &Store::signalRemovedTrace, this, &ZJNXMarksStore::slotRemovedTrace),
            connect(traces_store, &Store::signalClearingTraces, this, &ZJNXMarksStore::slotClearingTraces)};
}

} // namespace JNX

namespace Abstract {
template class TChainedMarksStore<JNX::ZJNXMarksStore, JNX::ZJNXMark, JNX::ZJNXChartView, JNX::Ntf::MarkSyncChainedListRequest, JNX::Ntf::MarkSetChainedMode>;
}

namespace Abstract {
template class TMarksStore<JNX::ZJNXMarksStore, JNX::ZJNXMark, JNX::ZJNXChartView>;
}
} // namespace ZChart
