#pragma once

#include "charts/abstract/TChainedMarksStore.h"

#include <QMetaObject>
#include <QObject>
#include <QVector>

namespace ZData {
namespace WBQ {
class SWBQDataScan;
class SWBQTraces;
}
}

namespace ZChart {
namespace WBQ {

class ZWBQChartView;
class ZWBQMark;

namespace Ntf {
struct MarkSetChainedMode;
struct MarkSyncChainedListRequest;
}

class ZWBQMarksStore;
using WBQMarksStoreBase = Abstract::TChainedMarksStore<ZWBQMarksStore, ZWBQMark, ZWBQChartView,
                                                       Ntf::MarkSyncChainedListRequest, Ntf::MarkSetChainedMode>;

// The marks of one WBQ chart view, at most ten, numbered by their place:
// creation, selection, removal, the reference and delta marks, visibility,
// the stored traces' marks, and the view's settings. Switched on with the
// view, it runs the chained marks with the other active views' stores
// through the notification hub.
class ZWBQMarksStore : public WBQMarksStoreBase {
    Q_OBJECT
public:
    explicit ZWBQMarksStore(ZWBQChartView* chart_view);
    ~ZWBQMarksStore() override;

    QString tag() const override;

signals:
    void signalCreated(int new_mark_index);
    void signalRemoving(int removing_mark_index);
    void signalSelectedMark(ZChart::WBQ::ZWBQMark* new_selected_mark);
    void signalCleared();
    void signalVisibilityChanged(bool is_visible);
    void signalBecameFull();
    void signalBecameEmpty();
    void signalNewRefMark(ZChart::WBQ::ZWBQMark* new_ref_mark);
    void signalRemovedRefMark();

private:
    friend class ZChart::Abstract::TMarksStore<ZWBQMarksStore, ZWBQMark, ZWBQChartView>;

    QVector<QMetaObject::Connection> connectTracesStore();

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_tr = nullptr;
};

} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TChainedMarksStore<WBQ::ZWBQMarksStore, WBQ::ZWBQMark, WBQ::ZWBQChartView, WBQ::Ntf::MarkSyncChainedListRequest, WBQ::Ntf::MarkSetChainedMode>;
}

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarksStore<WBQ::ZWBQMarksStore, WBQ::ZWBQMark, WBQ::ZWBQChartView>;
}
} // namespace ZChart
