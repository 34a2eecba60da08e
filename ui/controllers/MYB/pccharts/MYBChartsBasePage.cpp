/*
 * Gives every MYB settings page its name prefix and its typed pointer to the selected view.
 */
#include "MYBChartsBasePage.h"

#include "core/common/ZAssert.h"

namespace Ui {
namespace MYB {
namespace PgCharts_Page {

MYBChartsBasePage::MYBChartsBasePage(QWidget* main_window, const QString& page_name)
    : AChartsSettingsPage(main_window, QStringLiteral("MYBCharts_Page::") + page_name)
{
    Z_ASSERT_PTR(main_window);
}

MYBChartsBasePage::~MYBChartsBasePage() = default;

void MYBChartsBasePage::takeSelectedChartView()
{
    // The cast gives null for a view of another family, so users of _chart_view must check it.
    _chart_view = qobject_cast<ZChart::MYB::ZMYBChartView*>(selectedChartView());
    Z_ASSERT_PTR(_chart_view.data());
}

} // namespace PgCharts_Page
} // namespace MYB
} // namespace Ui
