#pragma once

#include "charts/abstract/TMarksStore.h"
#include "core/managers/ntf/ANotificationListener.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QSet>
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
class ZWBQMarkState;

// The marks of one WBQ chart view, at most ten, numbered by their place:
// creation, selection, removal, the reference and delta marks, visibility,
// the stored traces' marks, and the view's settings. Switched on with the
// view, it runs the chained marks with the other active views' stores
// through the notification hub.
class ZWBQMarksStore : public ZChart::Abstract::TMarksStore<ZWBQMarksStore, ZWBQMark, ZWBQChartView>,
                       public ZCore::ANotificationListener {
    Q_OBJECT
public:
    explicit ZWBQMarksStore(ZWBQChartView* chart_view);
    ~ZWBQMarksStore() override;

    QString tag() const override;
    bool switchOn() override;
    bool switchOff() override;
    bool loadActiveConnections() override;
    bool unloadActiveConnections() override;

    // One colour per mark index.
    static const QVector<QColor>& palette();

    ZWBQMark* mark(int index) const { return _marks.value(index); }
    ZWBQMark* selectedMark() const { return _selected_mark; }
    const QSet<quint16>& chainedIndices() const { return _chained_indices; }

    // A new mark at the value (as the move strategy takes it); null when full.
    ZWBQMark* createMark(double value, bool sync_chained);
    void clear() { clearMarksList(); }
    void setReferenceMark(ZWBQMark* target_mark, bool on) { setReference(target_mark, on); }
    void setMarkChained(ZWBQMark* target_mark, bool on);

    void processNotification(const ZCore::NM::ZNotification& key,
                             std::unique_ptr<ZCore::TSome::Base>& payload) override;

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

    static ZWBQMarkState* stateOf(const ZWBQMark* mark);
    static void setPaletteColor(ZWBQMark* mark, const QColor& color);
    static void moveToValue(ZWBQMark* mark, double value);
    QVector<QMetaObject::Connection> connectTracesStore();
    // A renumbered mark leaves the chain of its old index.
    void reindexMarks();
    ZWBQMark* createRestoredMark() { return createMark(0.0, false); }
    void markLeaving(ZWBQMark* mark);
    void markRestored(ZWBQMark* mark, ZCore::ZSettings& settings);
    void checkChainedIndex(ZWBQMark* target_mark, bool sync_chained);
    void applyChainedMode(quint16 mark_index, bool on);

    ZData::WBQ::SWBQDataScan* _wbq_ds = nullptr;
    ZData::WBQ::SWBQTraces* _wbq_tr = nullptr;
    QSet<quint16> _chained_indices;
};

} // namespace WBQ

// Built once, in the store's source, where the mark and the view are known.
namespace Abstract {
extern template class TMarksStore<WBQ::ZWBQMarksStore, WBQ::ZWBQMark, WBQ::ZWBQChartView>;
}
} // namespace ZChart
