/*
 * Builds a page with a single button that sets the selected view to the type stored in
 * _chart_type. That type is the one to switch to, not the one the view has while the page shows.
 * initUi() must run before initConnections(), which connects the button it creates.
 */
#include "MYBChartsSwitchPage.h"

#include "charts/MYB/ZMYBChartView.h"

#include <QGridLayout>
#include <QPushButton>

namespace Ui {
namespace MYB {
namespace PgCharts_Page {

using ZChart::MYB::EMYBChartType;

MYBChartsSwitchPage::MYBChartsSwitchPage(QWidget* main_window, const QString& page_name)
    : MYBChartsBasePage(main_window, page_name)
{
}

MYBChartsSwitchPage::~MYBChartsSwitchPage() = default;

void MYBChartsSwitchPage::initUi()
{
    _layout = new QGridLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(6);
    _b_switch = new QPushButton(this);
    _b_switch->setStyleSheet(QStringLiteral("font-size: 14pt"));
    _layout->addWidget(_b_switch);
}

void MYBChartsSwitchPage::initConnections()
{
    MYBChartsBasePage::initConnections();
    connect(_b_switch, &QPushButton::released, this, &MYBChartsSwitchPage::switchChartType);
}

void MYBChartsSwitchPage::switchChartType()
{
    // The view may be gone or of another family; the click then does nothing.
    if (_chart_view)
        _chart_view->setChartType(EMYBChartType(quint16(_chart_type)));
}

void MYBChartsSwitchPage::applyToChartView()
{
    if (_chart_view)
        updateControlsState();
}

void MYBChartsSwitchPage::loadFromChartView()
{
    if (_chart_view)
        updateControlsState();
}

void MYBChartsSwitchPage::retranslateUi()
{
    // The label names the target type, so it depends on _chart_type as well as on the language.
    if (_b_switch)
        _b_switch->setText(qtTrId("ql_pgcharts_switch_action")
                           + ZCore::EnumPrinter<EMYBChartType>::toSwitchString(EMYBChartType(quint16(_chart_type))));
}

} // namespace PgCharts_Page
} // namespace MYB
} // namespace Ui
