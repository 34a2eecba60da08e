#pragma once

#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "core/managers/lm/TranslateRegistry.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <type_traits>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Grid step and reference level of the linear and logarithmic magnitude
// charts. The linear step is stored scaled by 1000, as the family's grid
// object takes its raw step (a whole number where the family stores one).
// The family page sets up the logarithmic step box.
template <class Base>
class TChartsGridPage : public Base {
public:
    using Base::Base;

    // Stores the type, then fits the units and the boxes to it.
    void setChartType(int chart_type) override
    {
        using Limits = ZChart::WBQ::Config::WBQConfigGridStep;
        Base::setChartType(chart_type);
        updateUnitsLabels();
        if (chart_type == static_cast<int>(Base::ChartType::LIN_MAG)) {
            _sb_step->setDecimals(2);
            _sb_step->setRange(Limits::LIN_MAG_MIN_STEP, Limits::LIN_MAG_MAX_STEP);
            _sb_step->setSingleStep(0.1);
            _sb_level->setRange(Limits::LIN_MAG_MIN_REF_LEVEL, Limits::LIN_MAG_MAX_REF_LEVEL);
            _sb_level->setSingleStep(0.05);
            _sb_step->adjustSize();
            _sb_level->adjustSize();
            const int width = qMax(_sb_step->width(), _sb_level->width());
            _sb_step->setFixedWidth(width);
            _sb_level->setFixedWidth(width);
        } else if (chart_type == static_cast<int>(Base::ChartType::LOG_MAG)) {
            setupLogMagStep(_sb_step);
            _sb_level->setRange(Limits::LOG_MAG_MIN_REF_LEVEL, Limits::LOG_MAG_MAX_REF_LEVEL);
            _sb_level->setSingleStep(5.0);
        }
    }

    void updateUnitsLabels()
    {
        using ZCore::LM::TranslateRegistry;
        const bool log_mag = this->_chart_type == static_cast<int>(Base::ChartType::LOG_MAG);
        const QString units = log_mag ? TranslateRegistry::instance()->text(TranslateRegistry::UNITS_DECIBEL) : QString();
        for (QLabel* label : {_l_step_units, _l_level_units}) {
            label->setText(units);
            if (this->_chart_type == static_cast<int>(Base::ChartType::LIN_MAG))
                label->hide();
            else if (log_mag)
                label->show();
        }
    }

protected:
    // Decimals, range and step of the logarithmic step box.
    virtual void setupLogMagStep(QDoubleSpinBox* step) = 0;

    void initUi() override
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(6);
        const Qt::Alignment field_align = Qt::AlignLeft | Qt::AlignVCenter;
        _l_title = Base::createLabel(QString(), Qt::AlignCenter, 16);
        grid->addWidget(_l_title, 0, 0);
        _l_step = Base::createLabel(QString(), field_align, 14);
        _l_level = Base::createLabel(QString(), field_align, 14);
        _l_step_units = Base::createLabel(QStringLiteral("units"), field_align, 14);
        _l_level_units = Base::createLabel(QStringLiteral("units"), field_align, 14);
        _sb_step = Base::createSpinBox(this, QStringLiteral("sb_grid_step"));
        _sb_level = Base::createSpinBox(this, QStringLiteral("sb_grid_ref_level"));
        _sb_level->setDecimals(2);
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
        auto* config = gridConfig();
        if (!config)
            return;
        const auto type = static_cast<typename Base::ChartType>(this->_chart_type);
        const double scale = type == Base::ChartType::LIN_MAG ? 1000.0 : 1.0;
        using Raw = decltype(config->getGridStepRaw());
        config->setGridStepRaw(static_cast<Raw>(_sb_step->value() * scale));
        config->setRefLevel(_sb_level->value());
        this->notifyConfigChanged(type);
    }

    void loadFromChartView() override
    {
        auto* config = gridConfig();
        if (!config)
            return;
        const QSignalBlocker step_blocker(_sb_step);
        const QSignalBlocker level_blocker(_sb_level);
        _sb_step->setValue(config->getGridStep());
        _sb_level->setValue(config->getRefLevel());
    }

    void retranslateUi() override
    {
        updateUnitsLabels();
        _l_title->setText(qtTrId("ql_pgcharts_pggrid_step_title"));
        _l_step->setText(qtTrId("ql_pgcharts_pggrid_step_value"));
        _l_level->setText(qtTrId("ql_pgcharts_pggrid_ref_level"));
    }

private:
    // The family's grid object of the page's type; null without a view or a type.
    auto* gridConfig() const
    {
        auto* chart_config = this->chartConfig();
        using Config = std::remove_pointer_t<decltype(chart_config->getGridStepConfig(
            static_cast<typename Base::ChartType>(0)))>;
        if (!chart_config || this->_chart_type == Base::NO_TYPE)
            return static_cast<Config*>(nullptr);
        return chart_config->getGridStepConfig(static_cast<typename Base::ChartType>(this->_chart_type));
    }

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
