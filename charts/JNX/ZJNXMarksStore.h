#pragma once

#include "charts/abstract/TChainedMarksStore.h"

#include <QMetaObject>
#include <QObject>
#include <QVector>

namespace ZData {
namespace JNX {
class SJNXDataScan;
class SJNXTraces;
}
}

namespace ZChart {
namespace JNX {

class ZJNXChartView;
class ZJNXMark;

namespace Ntf {
struct MarkSetChainedMode;
struct MarkSyncChainedListRequest;
}

class ZJNXMarksStore;
using JNXMarksStoreBase = Abstract::TChainedMarksStore<ZJNXMarksStore, ZJNXMark, ZJNXChartView,
                                                       Ntf::MarkSyncChainedListRequest, Ntf::MarkSetChainedMode>;

// The marks of one JNX chart view, at most ten, numbered by their place:
// creation, selection, removal, the reference and delta marks, visibility,
// the stored traces' marks, and the view's settings. Switched on with the
// view, it runs the chained marks with the other active views' stores
// through the notification hub.
class ZJNXMarksStore : public JNXMarksStoreBase {
    Q_OBJECT
public:
    explicit ZJNXMarksStore(ZJNXChartView* chart_view);
    ~ZJNXMarksStore() override;

    QString tag() const override;

signals:
    void signalCreated(int new_mark_index);
    void signalRemoving(int removing_mark_index);
    void signalSelectedMark(ZChart::JNX::ZJNXMark* new_selected_mark);
    void signalCleared();
    void signalVisibilityChanged(bool is_visible);
    void signalBecameFull();
    void signalBecameEmpty();
    void signalNewRefMark(ZChart::JNX::ZJNXMark* new_ref_mark);
    void signalRemovedRefMark();

private:
    friend class ZChart::Abstract::TMarksStore<ZJNXMarksStore, ZJNXMark, ZJNXChartView>;

    QVector<QMetaObject::Connection> connectTracesStore();

    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
    ZData::JNX::SJNXTraces* _jnx_tr = nullptr;
};

} // namespace JNX

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TChainedMarksStore<JNX::ZJNXMarksStore, JNX::ZJNXMark, JNX::ZJNXChartView, JNX::Ntf::MarkSyncChainedListRequest, JNX::Ntf::MarkSetChainedMode>;
}

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarksStore<JNX::ZJNXMarksStore, JNX::ZJNXMark, JNX::ZJNXChartView>;
}
} // namespace ZChart
