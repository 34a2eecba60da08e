#include "WBQChartsGridPage.h"

#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "core/managers/lm/TranslateRegistry.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

using ZChart::WBQ::EWBQChartType;

WBQChartsGridPage::WBQChartsGridPage(QWidget* main_window, const QString& chart_type_name)
    : WBQChartsBasePage(main_window, chart_type_name)
{
}

WBQChartsGridPage::~WBQChartsGridPage() = default;

void WBQChartsGridPage::initUi()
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
    _sb_step = createSpinBox(this, QStringLiteral("sb_grid_step"));
    _sb_level = createSpinBox(this, QStringLiteral("sb_grid_ref_level"));
    _sb_level->setDecimals(2);
    grid->addLayout(createFieldRow(_l_step, _sb_step, _l_step_units), 1, 0);
    grid->addLayout(createFieldRow(_l_level, _sb_level, _l_level_units), 2, 0);
}

void WBQChartsGridPage::initConnections()
{
    WBQChartsBasePage::initConnections();
    const auto changed = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(_sb_step, changed, this, [this] { applyToChartView(); });
    connect(_sb_level, changed, this, [this] { applyToChartView(); });
}

void WBQChartsGridPage::setupStepSpinBoxes(EWBQChartType type)
{
    setChartType(static_cast<int>(type));
    updateUnitsLabels();
    if (type == EWBQChartType::LIN_MAG) {
        _sb_step->setDecimals(2);
        _sb_step->setRange(0.01, 1.0);
        _sb_step->setSingleStep(0.1);
        _sb_level->setRange(-0.2, 1.0);
        _sb_level->setSingleStep(0.05);
        _sb_step->adjustSize();
        _sb_level->adjustSize();
        const int width = qMax(_sb_step->width(), _sb_level->width());
        _sb_step->setFixedWidth(width);
        _sb_level->setFixedWidth(width);
    } else if (type == EWBQChartType::LOG_MAG) {
        _sb_step->setDecimals(2);
        _sb_step->setRange(0.01, 50.0);
        _sb_step->setSingleStep(0.25);
        _sb_level->setRange(-100.0, 20.0);
        _sb_level->setSingleStep(5.0);
    }
}

void WBQChartsGridPage::updateUnitsLabels()
{
    const bool log_mag = _chart_type == static_cast<int>(EWBQChartType::LOG_MAG);
    const QString units = log_mag ? ZCore::LM::TranslateRegistry::instance()->text(ZCore::LM::TranslateRegistry::UNITS_DECIBEL) : QString();
    for (QLabel* label : {_l_step_units, _l_level_units}) {
        label->setText(units);
        if (_chart_type == static_cast<int>(EWBQChartType::LIN_MAG))
            label->hide();
        else if (log_mag)
            label->show();
    }
}

void WBQChartsGridPage::applyToChartView()
{
    if (!_chart_view || _chart_type == NO_TYPE)
        return;
    const auto type = static_cast<EWBQChartType>(_chart_type);
    ZChart::WBQ::Config::WBQConfigGridStep* config = _chart_view->getChartConfig()->getGridStepConfig(type);
    if (!config)
        return;
    const double scale = type == EWBQChartType::LIN_MAG ? 1000.0 : 1.0;
    config->setGridStepRaw(static_cast<float>(_sb_step->value() * scale));
    config->setRefLevel(_sb_level->value());
    emit _chart_view->getChartConfig()->signalConfigChanged(type);
}

void WBQChartsGridPage::loadFromChartView()
{
    if (!_chart_view || _chart_type == NO_TYPE)
        return;
    ZChart::WBQ::Config::WBQConfigGridStep* config =
        _chart_view->getChartConfig()->getGridStepConfig(static_cast<EWBQChartType>(_chart_type));
    if (!config)
        return;
    const QSignalBlocker step_blocker(_sb_step);
    const QSignalBlocker level_blocker(_sb_level);
    _sb_step->setValue(config->getGridStep());
    _sb_level->setValue(config->getRefLevel());
}

void WBQChartsGridPage::retranslateUi()
{
    updateUnitsLabels();
    _l_title->setText(qtTrId("ql_pgcharts_pggrid_step_title"));
    _l_step->setText(qtTrId("ql_pgcharts_pggrid_step_value"));
    _l_level->setText(qtTrId("ql_pgcharts_pggrid_ref_level"));
}

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
