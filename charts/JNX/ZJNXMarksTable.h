#pragma once

#include "charts/abstract/TMarksTable.h"

namespace ZChart {
namespace JNX {

class ZJNXChartView;
class ZJNXMark;
class ZJNXMarksStore;
class ZJNXMarksTable;

using JNXMarksTableBase = Abstract::TMarksTable<ZJNXMarksTable, ZJNXChartView, ZJNXMarksStore, ZJNXMark>;

// The read-out panel in the top-right corner of a JNX chart view: one block
// of text per mark, shown while the view has marks.
class ZJNXMarksTable : public JNXMarksTableBase {
    Q_OBJECT
public:
    explicit ZJNXMarksTable(ZJNXChartView* chart_view);
    ~ZJNXMarksTable() override;

    QString tag() const override;

signals:
    void signalMarksUpdatedPos();
};

} // namespace JNX

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarksTable<JNX::ZJNXMarksTable, JNX::ZJNXChartView, JNX::ZJNXMarksStore, JNX::ZJNXMark>;
}
} // namespace ZChart
