#pragma once

#include "WBQChartsBasePage.h"
#include "TChartsLossPage.h"
#include "charts/WBQ/EWBQChartType.h"

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Kind of the loss chart (dB or dB per metre) and the cable length it uses.
class WBQChartsLossPage : public TChartsLossPage<WBQChartsBasePage> {
    Q_OBJECT
public:
    WBQChartsLossPage(QWidget* main_window, const QString& chart_type_name);
    ~WBQChartsLossPage() override;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
