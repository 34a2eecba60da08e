#include "WBQChartsSWRPage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigSWR.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

using ZChart::WBQ::EWBQChartType;

WBQChartsSWRPage::WBQChartsSWRPage(QWidget* main_window, const QString& chart_type_name)
    : WBQChartsBasePage(main_window, chart_type_name)
{
}

WBQChartsSWRPage::~WBQChartsSWRPage() = default;

void WBQChartsSWRPage::initUi()
{
    _grid = new QGridLayout(this);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(6);
    _l_title = createLabel(QString(), Qt::AlignCenter, 16);
    _grid->addWidget(_l_title, 0, 0);
    _l_value = createLabel(QString(), Qt::AlignLeft | Qt::AlignVCenter, 14);
    _sb_limit = createSpinBox(this, QStringLiteral("sb_swr_limit"));
    _sb_limit->setRange(1.0, 9.0);
    _sb_limit->setDecimals(3);
    _sb_limit->setSingleStep(0.5);
    _cb_enabled = new QCheckBox(this);
    _cb_enabled->setObjectName(QStringLiteral("cb_swr_limit_enabled"));
    _cb_enabled->setStyleSheet(QStringLiteral("font-size: 14pt"));
    _cb_enabled->setLayoutDirection(Qt::RightToLeft);
    QHBoxLayout* row = createRow();
    row->addWidget(_l_value);
    row->addWidget(_sb_limit);
    row->addStretch();
    row->addWidget(_cb_enabled);
    _grid->addLayout(row, 1, 0);
}

void WBQChartsSWRPage::initConnections()
{
    WBQChartsBasePage::initConnections();
    connect(_sb_limit, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] { applyToChartView(); });
    connect(_cb_enabled, &QCheckBox::stateChanged, this, [this] { applyToChartView(); });
}

void WBQChartsSWRPage::applyToChartView()
{
    if (!_chart_view || _chart_type == NO_TYPE)
        return;
    const auto type = static_cast<EWBQChartType>(_chart_type);
    ZChart::WBQ::Config::WBQConfigSWR* config = _chart_view->getChartConfig()->getSWRConfig(type);
    if (!config)
        return;
    config->setLimitLineValue(_sb_limit->value());
    config->setLimitLineEnabled(_cb_enabled->isChecked());
    emit _chart_view->getChartConfig()->signalConfigChanged(type);
    updateControlsState();
}

void WBQChartsSWRPage::loadFromChartView()
{
    if (!_chart_view || _chart_type == NO_TYPE)
        return;
    ZChart::WBQ::Config::WBQConfigSWR* config =
        _chart_view->getChartConfig()->getSWRConfig(static_cast<EWBQChartType>(_chart_type));
    if (!config)
        return;
    {
        const QSignalBlocker limit_blocker(_sb_limit);
        const QSignalBlocker enabled_blocker(_cb_enabled);
        _sb_limit->setValue(config->getLimitLineValue());
        _cb_enabled->setChecked(config->isLimitLineEnabled());
    }
    updateControlsState();
}

void WBQChartsSWRPage::updateControlsState()
{
    _sb_limit->setEnabled(_cb_enabled->isChecked());
}

void WBQChartsSWRPage::retranslateUi()
{
    _l_title->setText(qtTrId("ql_pgcharts_swr_title"));
    _l_value->setText(qtTrId("ql_pgcharts_swr_value"));
    _cb_enabled->setText(qtTrId("ql_pgcharts_swr_enabled"));
}

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
