#pragma once

#include "charts/WBQ/config/WBQConfigSWR.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// The SWR limit line of the SWR, Smith and polar charts; the base of their
// pages, which add their rows to its grid. Base is the family's base page.
template <class Base>
class TChartsSWRPage : public Base {
public:
    using Base::Base;

protected:
    void initUi() override
    {
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(0, 0, 0, 0);
        _grid->setSpacing(6);
        _l_title = Base::createLabel(QString(), Qt::AlignCenter, 16);
        _grid->addWidget(_l_title, 0, 0);
        _l_value = Base::createLabel(QString(), Qt::AlignLeft | Qt::AlignVCenter, 14);
        _sb_limit = Base::createSpinBox(this, QStringLiteral("sb_swr_limit"));
        // Smith's and polar's; the SWR chart's page widens it.
        _sb_limit->setRange(ZChart::WBQ::Config::WBQConfigSWR::MIN_LIMIT,
                            ZChart::WBQ::Config::WBQConfigSWRCircular::MAX_LIMIT);
        _sb_limit->setDecimals(3);
        _sb_limit->setSingleStep(0.5);
        _cb_enabled = new QCheckBox(this);
        _cb_enabled->setObjectName(QStringLiteral("cb_swr_limit_enabled"));
        _cb_enabled->setStyleSheet(QStringLiteral("font-size: 14pt"));
        _cb_enabled->setLayoutDirection(Qt::RightToLeft);
        QHBoxLayout* row = Base::createRow();
        row->addWidget(_l_value);
        row->addWidget(_sb_limit);
        row->addStretch();
        row->addWidget(_cb_enabled);
        _grid->addLayout(row, 1, 0);
    }

    void initConnections() override
    {
        Base::initConnections();
        QObject::connect(_sb_limit, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                         [this] { applyToChartView(); });
        QObject::connect(_cb_enabled, &QCheckBox::stateChanged, this, [this] { applyToChartView(); });
    }

    void applyToChartView() override
    {
        ZChart::WBQ::Config::WBQConfigSWR* config = swrConfig();
        if (!config)
            return;
        config->setLimitLineValue(_sb_limit->value());
        config->setLimitLineEnabled(_cb_enabled->isChecked());
        this->notifyConfigChanged(pageType());
        updateControlsState();
    }

    void loadFromChartView() override
    {
        ZChart::WBQ::Config::WBQConfigSWR* config = swrConfig();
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

    void updateControlsState() override { _sb_limit->setEnabled(_cb_enabled->isChecked()); }

    void retranslateUi() override
    {
        _l_title->setText(qtTrId("ql_pgcharts_swr_title"));
        _l_value->setText(qtTrId("ql_pgcharts_swr_value"));
        _cb_enabled->setText(qtTrId("ql_pgcharts_swr_enabled"));
    }

    typename Base::ChartType pageType() const { return static_cast<typename Base::ChartType>(this->_chart_type); }

    // Null without a view or before the page has its chart type.
    ZChart::WBQ::Config::WBQConfigSWR* swrConfig() const
    {
        auto* chart_config = this->chartConfig();
        if (!chart_config || this->_chart_type == Base::NO_TYPE)
            return nullptr;
        return chart_config->getSWRConfig(pageType());
    }

    QGridLayout* _grid = nullptr;
    QDoubleSpinBox* _sb_limit = nullptr;

private:
    QLabel* _l_title = nullptr;
    QLabel* _l_value = nullptr;
    QCheckBox* _cb_enabled = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
