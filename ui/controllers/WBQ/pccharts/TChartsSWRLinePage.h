#pragma once

#include "charts/WBQ/config/WBQConfigSWRLine.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// The SWR chart: its limit line, grid step and reference level. SWRBase is
// the family's SWR page.
template <class SWRBase>
class TChartsSWRLinePage : public SWRBase {
public:
    using SWRBase::SWRBase;

protected:
    void initUi() override
    {
        using Limits = ZChart::WBQ::Config::WBQConfigSWRLine;
        SWRBase::initUi();
        this->_sb_limit->setRange(Limits::MIN_LIMIT, Limits::MAX_LIMIT);
        const Qt::Alignment field_align = Qt::AlignLeft | Qt::AlignVCenter;
        _l_title = SWRBase::createLabel(QString(), Qt::AlignCenter, 16);
        this->_grid->addWidget(_l_title, 2, 0);
        _l_step = SWRBase::createLabel(QString(), field_align, 14);
        _l_level = SWRBase::createLabel(QString(), field_align, 14);
        _sb_step = SWRBase::createSpinBox(this, QStringLiteral("sb_swr_grid_step"));
        _sb_step->setDecimals(3);
        _sb_step->setRange(Limits::MIN_GRID_STEP, Limits::MAX_GRID_STEP);
        _sb_step->setSingleStep(1.0);
        _sb_level = SWRBase::createSpinBox(this, QStringLiteral("sb_swr_ref_level"));
        _sb_level->setDecimals(3);
        _sb_level->setRange(Limits::MIN_REF_LEVEL, Limits::MAX_REF_LEVEL);
        _sb_level->setSingleStep(1.0);
        this->_grid->addLayout(SWRBase::createFieldRow(_l_step, _sb_step), 3, 0);
        this->_grid->addLayout(SWRBase::createFieldRow(_l_level, _sb_level), 4, 0);
    }

    void initConnections() override
    {
        SWRBase::initConnections();
        const auto changed = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
        QObject::connect(_sb_step, changed, this, [this] { applyToChartView(); });
        QObject::connect(_sb_level, changed, this, [this] { applyToChartView(); });
    }

    void applyToChartView() override
    {
        auto* chart_config = this->chartConfig();
        if (!chart_config)
            return;
        if (ZChart::WBQ::Config::WBQConfigSWRLine* config = chart_config->getSWRLineConfig()) {
            config->setGridStep(_sb_step->value());
            config->setRefLevel(_sb_level->value());
        }
        // Sends the SWR chart's change signal for both parts.
        SWRBase::applyToChartView();
    }

    void loadFromChartView() override
    {
        auto* chart_config = this->chartConfig();
        if (!chart_config)
            return;
        if (ZChart::WBQ::Config::WBQConfigSWRLine* config = chart_config->getSWRLineConfig()) {
            const QSignalBlocker step_blocker(_sb_step);
            const QSignalBlocker level_blocker(_sb_level);
            _sb_step->setValue(config->getGridStep());
            _sb_level->setValue(config->getRefLevel());
        }
        SWRBase::loadFromChartView();
    }

    void retranslateUi() override
    {
        SWRBase::retranslateUi();
        _l_title->setText(qtTrId("ql_pgcharts_pggrid_step_title"));
        _l_step->setText(qtTrId("ql_pgcharts_pggrid_step_value"));
        _l_level->setText(qtTrId("ql_pgcharts_pggrid_ref_level"));
    }

private:
    QLabel* _l_title = nullptr;
    QLabel* _l_step = nullptr;
    QLabel* _l_level = nullptr;
    QDoubleSpinBox* _sb_step = nullptr;
    QDoubleSpinBox* _sb_level = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
