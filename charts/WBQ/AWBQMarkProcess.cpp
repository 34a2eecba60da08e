#include "AWBQMarkProcess.h"

#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "core/common/ZAssert.h"

namespace ZChart {
namespace WBQ {

QString MarkProcess::noValueText()
{
    return WBQDataMarkProcessor::noDataText();
}

AWBQMarkProcess::AWBQMarkProcess(ZWBQMark* target_mark)
    : _target_mark(target_mark)
{
    Z_ASSERT_PTR(_target_mark);
    _chart_view = _target_mark ? qobject_cast<ZWBQChartView*>(_target_mark->parent()) : nullptr;
    Z_ASSERT_PTR(_chart_view);
    _mark_processor = _chart_view ? _chart_view->getDataMarkProcessor() : nullptr;
    Z_ASSERT_PTR(_mark_processor);
}

AWBQMarkProcess::~AWBQMarkProcess() = default;

} // namespace WBQ
} // namespace ZChart
