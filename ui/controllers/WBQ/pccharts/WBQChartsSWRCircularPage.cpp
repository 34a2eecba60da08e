#include "WBQChartsSWRCircularPage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

using ZChart::WBQ::EWBQChartType;

WBQChartsSWRCircularPage::WBQChartsSWRCircularPage(QWidget* main_window, const QString& chart_type_name)
    : WBQChartsSWRPage(main_window, chart_type_name)
{
}

WBQChartsSWRCircularPage::~WBQChartsSWRCircularPage() = default;

void WBQChartsSWRCircularPage::initUi()
{
    WBQChartsSWRPage::initUi();
    _l_zoom_title = createLabel(QString(), Qt::AlignCenter, 16);
    _grid->addWidget(_l_zoom_title, 2, 0);
    _l_zoom_value = createLabel(QString(), Qt::AlignLeft | Qt::AlignVCenter, 14);
    _sb_zoom = createSpinBox(this, QStringLiteral("sb_swr_zoom_factor"));
    using ZChart::WBQ::Config::WBQConfigSWRCircular;
    _sb_zoom->setRange(WBQConfigSWRCircular::MIN_ZOOM_FACTOR, WBQConfigSWRCircular::MAX_ZOOM_FACTOR);
    _sb_zoom->setDecimals(3);
    _sb_zoom->setSingleStep(0.5);
    QHBoxLayout* row = createRow();
    row->addWidget(_l_zoom_value);
    row->addWidget(_sb_zoom);
    row->addStretch();
    _grid->addLayout(row, 3, 0);
}

void WBQChartsSWRCircularPage::initConnections()
{
    WBQChartsSWRPage::initConnections();
    // The view stores the factor and redraws itself.
    connect(_sb_zoom, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double factor) {
        if (_chart_view)
            _chart_view->setCircularZoom(factor);
    });
}

void WBQChartsSWRCircularPage::loadFromChartView()
{
    if (!_chart_view || _chart_type == NO_TYPE)
        return;
    const QSignalBlocker zoom_blocker(_sb_zoom);
    if (ZChart::WBQ::Config::WBQConfigSWRCircular* config =
            _chart_view->getChartConfig()->getSWRCircularConfig(static_cast<EWBQChartType>(_chart_type)))
        _sb_zoom->setValue(config->getZoomFactor());
    WBQChartsSWRPage::loadFromChartView();
}

void WBQChartsSWRCircularPage::retranslateUi()
{
    WBQChartsSWRPage::retranslateUi();
    _l_zoom_title->setText(qtTrId("ql_pgcharts_swr_zoom_factor_title"));
    _l_zoom_value->setText(qtTrId("ql_pgcharts_swr_zoom_factor_value"));
}

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
