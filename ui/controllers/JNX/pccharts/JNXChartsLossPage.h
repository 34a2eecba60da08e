#pragma once

#include "JNXChartsBasePage.h"
#include "ui/controllers/WBQ/pccharts/TChartsLossPage.h"

namespace Ui {
namespace JNX {
namespace PgCharts_Page {

// Kind of the JNX loss chart (dB or dB per metre) and its cable length.
class JNXChartsLossPage : public WBQ::PgCharts_Page::TChartsLossPage<JNXChartsBasePage> {
    Q_OBJECT
public:
    JNXChartsLossPage(QWidget* main_window, const QString& chart_type_name);
    ~JNXChartsLossPage() override;
};

} // namespace PgCharts_Page
} // namespace JNX
} // namespace Ui
