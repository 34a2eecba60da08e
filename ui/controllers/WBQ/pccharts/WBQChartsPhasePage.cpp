#include "WBQChartsPhasePage.h"

#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "core/managers/lm/TranslateRegistry.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

WBQChartsPhasePage::WBQChartsPhasePage(QWidget* main_window, const QString& chart_type_name)
    : WBQChartsBasePage(main_window, chart_type_name)
{
}

WBQChartsPhasePage::~WBQChartsPhasePage() = default;

void WBQChartsPhasePage::initUi()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    const Qt::Alignment field_align = Qt::AlignLeft | Qt::AlignVCenter;
    _l_title = createLabel(QString(), Qt::AlignCenter, 16);
    grid->addWidget(_l_title, 0, 0);
    _l_step = createLabel(QString(), field_align, 14);
    _l_level = createLabel(QString(), field_align, 14);
    _l_step_units = createLabel(QString(), field_align, 14);
    _l_level_units = createLabel(QString(), field_align, 14);
    _sb_step = createSpinBox(this, QStringLiteral("sb_phase_grid_step"));
    _sb_step->setDecimals(0);
    _sb_step->setRange(1.0, 90.0);
    _sb_step->setSingleStep(5.0);
    _sb_level = createSpinBox(this, QStringLiteral("sb_phase_ref_level"));
    _sb_level->setDecimals(0);
    _sb_level->setRange(-180.0, 180.0);
    _sb_level->setSingleStep(5.0);
    _sb_step->adjustSize();
    _sb_level->adjustSize();
    const int width = qMax(_sb_step->width(), _sb_level->width());
    _sb_step->setFixedWidth(width);
    _sb_level->setFixedWidth(width);
    grid->addLayout(createFieldRow(_l_step, _sb_step, _l_step_units), 1, 0);
    grid->addLayout(createFieldRow(_l_level, _sb_level, _l_level_units), 2, 0);
}

void WBQChartsPhasePage::initConnections()
{
    WBQChartsBasePage::initConnections();
    const auto changed = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(_sb_step, changed, this, [this] { applyToChartView(); });
    connect(_sb_level, changed, this, [this] { applyToChartView(); });
}

void WBQChartsPhasePage::applyToChartView()
{
    if (!_chart_view)
        return;
    ZChart::WBQ::Config::WBQConfigPhase* config = _chart_view->getChartConfig()->getPhaseConfig();
    if (!config)
        return;
    config->setGridStep(_sb_step->value());
    config->setRefLevel(_sb_level->value());
    emit _chart_view->getChartConfig()->signalConfigChanged(ZChart::WBQ::EWBQChartType::LIN_PHASE);
}

void WBQChartsPhasePage::loadFromChartView()
{
    if (!_chart_view)
        return;
    ZChart::WBQ::Config::WBQConfigPhase* config = _chart_view->getChartConfig()->getPhaseConfig();
    if (!config)
        return;
    const QSignalBlocker step_blocker(_sb_step);
    const QSignalBlocker level_blocker(_sb_level);
    _sb_step->setValue(config->getGridStep());
    _sb_level->setValue(config->getRefLevel());
}

void WBQChartsPhasePage::retranslateUi()
{
    _l_title->setText(qtTrId("ql_pgcharts_pggrid_step_title"));
    _l_step->setText(qtTrId("ql_pgcharts_pggrid_step_value"));
    _l_level->setText(qtTrId("ql_pgcharts_pggrid_ref_level"));
    const QString degree = ZCore::LM::TranslateRegistry::instance()->text(ZCore::LM::TranslateRegistry::UNITS_DEGREE);
    _l_step_units->setText(degree);
    _l_level_units->setText(degree);
}

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
