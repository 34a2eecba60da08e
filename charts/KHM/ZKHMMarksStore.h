#pragma once

#include "charts/abstract/TMarksStore.h"

#include <QColor>
#include <QMetaObject>
#include <QVector>

namespace ZData {
namespace KHM {
class SKHMTraces;
}
}

namespace ZChart {
namespace KHM {

class ZKHMChartView;
class ZKHMMark;
class ZKHMMarkState;

// The marks of one KHM chart view, at most ten, numbered by their place:
// creation at a frequency, selection, removal, the reference and delta
// marks, visibility, the marks of stored traces and the trace holder as
// they leave, and the view's "Marks" settings.
class ZKHMMarksStore : public ZChart::Abstract::TMarksStore<ZKHMMarksStore, ZKHMMark, ZKHMChartView> {
    Q_OBJECT
public:
    explicit ZKHMMarksStore(ZKHMChartView* chart_view);
    ~ZKHMMarksStore() override;

    // One default outline colour per mark index.
    static const QVector<QColor>& palette();

    QString tag() const override;

    // A new mark at the source point nearest to the value (MHz); null when
    // the store is full.
    ZKHMMark* createMark(double target_value_mhz);
    void clearMarks() { clearMarksList(); }
    void setRefMark(ZKHMMark* target_mark, bool on) { setReference(target_mark, on); }
    using TMarksStore::deleteAllMarks;
    using TMarksStore::reindexMarks;
    using TMarksStore::renumberDeltas;
    // Recreates the saved marks from the settings, positioned in the view's
    // group.
    using TMarksStore::restoreMarks;

    ZKHMMark* getMark(int i) const { return _marks.at(i); }
    const QVector<ZKHMMark*>& getMarks() const { return _marks; }
    ZKHMMark* getSelectedMark() const { return _selected_mark; }

signals:
    void signalCreated(int new_mark_index);
    void signalRemoving(int removing_mark_index);
    void signalSelectedMark(ZChart::KHM::ZKHMMark* new_selected_mark);
    void signalCleared();
    void signalVisibilityChanged(bool is_visible);
    void signalBecameFull();
    void signalBecameEmpty();
    void signalNewRefMark(ZChart::KHM::ZKHMMark* new_ref_mark);
    void signalRemovedRefMark();

private:
    friend class ZChart::Abstract::TMarksStore<ZKHMMarksStore, ZKHMMark, ZKHMChartView>;

    static ZKHMMarkState* stateOf(const ZKHMMark* mark);
    static void setPaletteColor(ZKHMMark* mark, const QColor& color);
    static void moveToValue(ZKHMMark* mark, double value_mhz);
    // The stored traces and the stored trace holder leaving the store.
    QVector<QMetaObject::Connection> connectTracesStore();

    ZData::KHM::SKHMTraces* _khm_tr = nullptr;
};

} // namespace KHM

// Built once, in the store's source, where the mark and the view are known.
namespace Abstract {
extern template class TMarksStore<KHM::ZKHMMarksStore, KHM::ZKHMMark, KHM::ZKHMChartView>;
}
} // namespace ZChart
