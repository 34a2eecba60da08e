#pragma once

#include "charts/abstract/TMarksTable.h"

namespace ZChart {
namespace WBQ {

class ZWBQChartView;
class ZWBQMark;
class ZWBQMarksStore;
class ZWBQMarksTable;

using WBQMarksTableBase = Abstract::TMarksTable<ZWBQMarksTable, ZWBQChartView, ZWBQMarksStore, ZWBQMark>;

// The read-out panel in the top-right corner of a WBQ chart view: one block
// of text per mark, shown while the view has marks.
class ZWBQMarksTable : public WBQMarksTableBase {
    Q_OBJECT
public:
    explicit ZWBQMarksTable(ZWBQChartView* chart_view);
    ~ZWBQMarksTable() override;

    QString tag() const override;

    // Marks follow the scan; text rebuilt.
    void updateMarksOnScan() { updateMarks(); }

signals:
    void signalMarksUpdatedPos();
};

} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarksTable<WBQ::ZWBQMarksTable, WBQ::ZWBQChartView, WBQ::ZWBQMarksStore, WBQ::ZWBQMark>;
}
} // namespace ZChart
