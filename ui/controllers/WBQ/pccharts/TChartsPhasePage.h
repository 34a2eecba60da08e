#pragma once

#include "charts/WBQ/config/WBQConfigPhase.h"
#include "core/managers/lm/TranslateRegistry.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Grid step and reference level of the phase chart, in degrees, for every
// family whose configuration holds the reflection config objects.
template <class Base>
class TChartsPhasePage : public Base {
public:
    using Base::Base;

protected:
    void initUi() override
    {
        using Limits = ZChart::WBQ::Config::WBQConfigPhase;
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(6);
        const Qt::Alignment field_align = Qt::AlignLeft | Qt::AlignVCenter;
        _l_title = Base::createLabel(QString(), Qt::AlignCenter, 16);
        grid->addWidget(_l_title, 0, 0);
        _l_step = Base::createLabel(QString(), field_align, 14);
        _l_level = Base::createLabel(QString(), field_align, 14);
        _l_step_units = Base::createLabel(QString(), field_align, 14);
        _l_level_units = Base::createLabel(QString(), field_align, 14);
        _sb_step = Base::createSpinBox(this, QStringLiteral("sb_phase_grid_step"));
        _sb_step->setDecimals(0);
        _sb_step->setRange(Limits::MIN_GRID_STEP, Limits::MAX_GRID_STEP);
        _sb_step->setSingleStep(5.0);
        _sb_level = Base::createSpinBox(this, QStringLiteral("sb_phase_ref_level"));
        _sb_level->setDecimals(0);
        _sb_level->setRange(Limits::MIN_REF_LEVEL, Limits::MAX_REF_LEVEL);
        _sb_level->setSingleStep(5.0);
        _sb_step->adjustSize();
        _sb_level->adjustSize();
        const int width = qMax(_sb_step->width(), _sb_level->width());
        _sb_step->setFixedWidth(width);
        _sb_level->setFixedWidth(width);
        grid->addLayout(Base::createFieldRow(_l_step, _sb_step, _l_step_units), 1, 0);
        grid->addLayout(Base::createFieldRow(_l_level, _sb_level, _l_level_units), 2, 0);
    }

    void initConnections() override
    {
        Base::initConnections();
        const auto changed = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
        QObject::connect(_sb_step, changed, this, [this] { applyToChartView(); });
        QObject::connect(_sb_level, changed, this, [this] { applyToChartView(); });
    }

    void applyToChartView() override
    {
        auto* chart_config = this->chartConfig();
        ZChart::WBQ::Config::WBQConfigPhase* config = chart_config ? chart_config->getPhaseConfig() : nullptr;
        if (!config)
            return;
        config->setGridStep(_sb_step->value());
        config->setRefLevel(_sb_level->value());
        this->notifyConfigChanged(Base::ChartType::LIN_PHASE);
    }

    void loadFromChartView() override
    {
        auto* chart_config = this->chartConfig();
        ZChart::WBQ::Config::WBQConfigPhase* config = chart_config ? chart_config->getPhaseConfig() : nullptr;
        if (!config)
            return;
        const QSignalBlocker step_blocker(_sb_step);
        const QSignalBlocker level_blocker(_sb_level);
        _sb_step->setValue(config->getGridStep());
        _sb_level->setValue(config->getRefLevel());
    }

    void retranslateUi() override
    {
        using ZCore::LM::TranslateRegistry;
        _l_title->setText(qtTrId("ql_pgcharts_pggrid_step_title"));
        _l_step->setText(qtTrId("ql_pgcharts_pggrid_step_value"));
        _l_level->setText(qtTrId("ql_pgcharts_pggrid_ref_level"));
        const QString degree = TranslateRegistry::instance()->text(TranslateRegistry::UNITS_DEGREE);
        _l_step_units->setText(degree);
        _l_level_units->setText(degree);
    }

private:
    QLabel* _l_title = nullptr;
    QLabel* _l_step = nullptr;
    QLabel* _l_level = nullptr;
    QLabel* _l_step_units = nullptr;
    QLabel* _l_level_units = nullptr;
    QDoubleSpinBox* _sb_step = nullptr;
    QDoubleSpinBox* _sb_level = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
