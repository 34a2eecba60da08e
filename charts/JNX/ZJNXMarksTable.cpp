#include "ZJNXMarksTable.h"

#include "charts/JNX/AJNXMarkMove.h"
#include "charts/JNX/AJNXMarkProcess.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ZJNXMarksStore.h"

namespace ZChart {
namespace JNX {

ZJNXMarksTable::ZJNXMarksTable(ZJNXChartView* chart_view)
    : TMarksTable(chart_view, QStringLiteral("ZChart::JNX::ZJNXMarksTable"))
{
}

ZJNXMarksTable::~ZJNXMarksTable() = default;

QString ZJNXMarksTable::tag() const
{
    return QStringLiteral("ZJNXMarksTable");
}

} // namespace JNX

namespace Abstract {
template class TMarksTable<JNX::ZJNXMarksTable, JNX::ZJNXChartView, JNX::ZJNXMarksStore, JNX::ZJNXMark>;
}
} // namespace ZChart
