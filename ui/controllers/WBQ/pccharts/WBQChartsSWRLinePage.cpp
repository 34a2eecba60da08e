#include "WBQChartsSWRLinePage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

WBQChartsSWRLinePage::WBQChartsSWRLinePage(QWidget* main_window, const QString& chart_type_name)
    : WBQChartsSWRPage(main_window, chart_type_name)
{
}

WBQChartsSWRLinePage::~WBQChartsSWRLinePage() = default;

void WBQChartsSWRLinePage::initUi()
{
    WBQChartsSWRPage::initUi();
    _sb_limit->setRange(1.0, 100.0);
    const Qt::Alignment field_align = Qt::AlignLeft | Qt::AlignVCenter;
    _l_title = createLabel(QString(), Qt::AlignCenter, 16);
    _grid->addWidget(_l_title, 2, 0);
    _l_step = createLabel(QString(), field_align, 14);
    _l_level = createLabel(QString(), field_align, 14);
    _sb_step = createSpinBox(this, QStringLiteral("sb_swr_grid_step"));
    _sb_step->setDecimals(3);
    _sb_step->setRange(0.01, 10.0);
    _sb_step->setSingleStep(1.0);
    _sb_level = createSpinBox(this, QStringLiteral("sb_swr_ref_level"));
    _sb_level->setDecimals(3);
    _sb_level->setRange(1.0, 50.0);
    _sb_level->setSingleStep(1.0);
    _grid->addLayout(createFieldRow(_l_step, _sb_step), 3, 0);
    _grid->addLayout(createFieldRow(_l_level, _sb_level), 4, 0);
}

void WBQChartsSWRLinePage::initConnections()
{
    WBQChartsSWRPage::initConnections();
    const auto changed = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(_sb_step, changed, this, [this] { applyToChartView(); });
    connect(_sb_level, changed, this, [this] { applyToChartView(); });
}

void WBQChartsSWRLinePage::applyToChartView()
{
    if (!_chart_view)
        return;
    if (ZChart::WBQ::Config::WBQConfigSWRLine* config = _chart_view->getChartConfig()->getSWRLineConfig()) {
        config->setGridStep(_sb_step->value());
        config->setRefLevel(_sb_level->value());
    }
    // Sends the SWR chart's change signal for both parts.
    WBQChartsSWRPage::applyToChartView();
}

void WBQChartsSWRLinePage::loadFromChartView()
{
    if (!_chart_view)
        return;
    if (ZChart::WBQ::Config::WBQConfigSWRLine* config = _chart_view->getChartConfig()->getSWRLineConfig()) {
        const QSignalBlocker step_blocker(_sb_step);
        const QSignalBlocker level_blocker(_sb_level);
        _sb_step->setValue(config->getGridStep());
        _sb_level->setValue(config->getRefLevel());
    }
    WBQChartsSWRPage::loadFromChartView();
}

void WBQChartsSWRLinePage::retranslateUi()
{
    WBQChartsSWRPage::retranslateUi();
    _l_title->setText(qtTrId("ql_pgcharts_pggrid_step_title"));
    _l_step->setText(qtTrId("ql_pgcharts_pggrid_step_value"));
    _l_level->setText(qtTrId("ql_pgcharts_pggrid_ref_level"));
}

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
