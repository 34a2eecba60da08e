#pragma once

#include "charts/abstract/AMarksTable.h"

#include <QPair>
#include <QVector>

namespace ZChart {
namespace WBQ {

class ZWBQChartView;
class ZWBQMark;
class ZWBQMarksStore;

// The read-out panel in the top-right corner of a WBQ chart view: one block
// of text per mark, shown while the view has marks.
class ZWBQMarksTable : public ZChart::Abstract::AMarksTable {
    Q_OBJECT
public:
    explicit ZWBQMarksTable(ZWBQChartView* chart_view);
    ~ZWBQMarksTable() override;

    QString tag() const override;

    // Marks follow the scan; text rebuilt.
    void updateMarksOnScan();
    // Marks re-placed after a range change.
    void resyncMarks();
    void updatePos();
    void updateHeight();
    void updateText();

signals:
    void signalMarksUpdatedPos();

public slots:
    void slotLangLoaded();
    void slotMarkUpdated();
    void slotMarkChangedPos();
    void slotMarkCreated(int new_mark_index);
    void slotMarkRemoving(int removing_mark_index);
    void slotMarksListBecameEmpty();

protected:
    // Also fixes the width to 22 characters of the font.
    void applyFontSize() override;

private:
    void connectSignals();
    int heightFor(int label_height) const;
    static bool placeAutoMark(ZWBQMark* mark, QVector<QVector<int>>& peaks, const QVector<QPair<int, int>>& min_max);

    ZWBQChartView* _chart_view = nullptr;
    ZWBQMarksStore* _marks_store = nullptr;
};

} // namespace WBQ
} // namespace ZChart
