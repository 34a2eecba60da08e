/*
 * Constructs the chart view for no instrument and applies the inherited view policies.
 */
#include "ZNullChartView.h"

namespace ZChart {
namespace NullImpl {

ZNullChartView::ZNullChartView(QWidget* parent)
    : AChartView(parent)
{
    initViewPolicies();
}

ZNullChartView::~ZNullChartView() = default;

} // namespace NullImpl
} // namespace ZChart
