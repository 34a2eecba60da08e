#pragma once

#include "charts/KHM/EKHMMarkType.h"
#include "charts/abstract/AMarksTable.h"

#include <QPointF>
#include <QVector>

namespace ZChart {
namespace KHM {

class ZKHMChartView;
class ZKHMMark;
class ZKHMMarksStore;

// The read-out panel in the top-right corner of a KHM chart view: one block
// per mark (name, frequency, read-out). After every scan or holder step it
// moves the min and max marks to their series' extremes and refreshes every
// mark; after a range change it re-places them.
class ZKHMMarksTable : public ZChart::Abstract::AMarksTable {
    Q_OBJECT
public:
    explicit ZKHMMarksTable(ZKHMChartView* chart_view);
    ~ZKHMMarksTable() override;

    QString tag() const override;

    void updateText();
    void updateGeometry();
    void updateAutoMarks();
    void updateMarksOnRangeChange();

    // The index an automatic mark of the type takes on a stored series:
    // the first lowest or the first highest level; -1 for no points or a
    // type that is not automatic.
    static int autoIndexOnSeries(const QVector<QPointF>& points, EKHMMarkType type);

signals:
    void signalMarksUpdatedPos();

public slots:
    void slotLangLoaded();
    void slotMarkUpdated();
    void slotMarkChangedPos();
    void slotMarkCreated(int new_mark_index);
    void slotMarkRemoving(int removing_mark_index);
    void slotMarksListBecameEmpty();

private:
    // Gives an automatic mark its index; false for a mark of another type.
    bool placeAutoMark(ZKHMMark* mark) const;

    ZKHMChartView* _chart_view = nullptr;
    ZKHMMarksStore* _marks_store = nullptr;
};

} // namespace KHM
} // namespace ZChart
