/*
 * Gives the shared marks table its WBQ constructor and tag, and instantiates the template here,
 * where the view, store and mark types are complete. The panel's remaining behaviour comes from
 * TMarksTable.
 */
#include "ZWBQMarksTable.h"

#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"

namespace ZChart {
namespace WBQ {

ZWBQMarksTable::ZWBQMarksTable(ZWBQChartView* chart_view)
    : TMarksTable(chart_view, QStringLiteral("ZChart::WBQ::ZWBQMarksTable"))
{
}

ZWBQMarksTable::~ZWBQMarksTable() = default;

QString ZWBQMarksTable::tag() const
{
    return QStringLiteral("ZWBQMarksTable");
}

} // namespace WBQ

namespace Abstract {
template class TMarksTable<WBQ::ZWBQMarksTable, WBQ::ZWBQChartView, WBQ::ZWBQMarksStore, WBQ::ZWBQMark>;
}
} // namespace ZChart
