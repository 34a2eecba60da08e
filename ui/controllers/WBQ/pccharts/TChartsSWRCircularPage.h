#pragma once

#include "charts/WBQ/config/WBQConfigSWRCircular.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace Ui {
namespace WBQ {
namespace PgCharts_Page {

// Smith and polar charts: the SWR limit circle and the zoom of the picture.
// SWRBase is the family's SWR page.
template <class SWRBase>
class TChartsSWRCircularPage : public SWRBase {
public:
    using SWRBase::SWRBase;

protected:
    void initUi() override
    {
        SWRBase::initUi();
        _l_zoom_title = SWRBase::createLabel(QString(), Qt::AlignCenter, 16);
        this->_grid->addWidget(_l_zoom_title, 2, 0);
        _l_zoom_value = SWRBase::createLabel(QString(), Qt::AlignLeft | Qt::AlignVCenter, 14);
        _sb_zoom = SWRBase::createSpinBox(this, QStringLiteral("sb_swr_zoom_factor"));
        using ZChart::WBQ::Config::WBQConfigSWRCircular;
        _sb_zoom->setRange(WBQConfigSWRCircular::MIN_ZOOM_FACTOR, WBQConfigSWRCircular::MAX_ZOOM_FACTOR);
        _sb_zoom->setDecimals(3);
        _sb_zoom->setSingleStep(0.5);
        QHBoxLayout* row = SWRBase::createRow();
        row->addWidget(_l_zoom_value);
        row->addWidget(_sb_zoom);
        row->addStretch();
        this->_grid->addLayout(row, 3, 0);
    }

    void initConnections() override
    {
        SWRBase::initConnections();
        // The view stores the factor and redraws itself.
        QObject::connect(_sb_zoom, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                         [this](double factor) { this->setViewCircularZoom(factor); });
    }

    void loadFromChartView() override
    {
        auto* chart_config = this->chartConfig();
        if (!chart_config || this->_chart_type == SWRBase::NO_TYPE)
            return;
        {
            const QSignalBlocker zoom_blocker(_sb_zoom);
            if (ZChart::WBQ::Config::WBQConfigSWRCircular* config = chart_config->getSWRCircularConfig(this->pageType()))
                _sb_zoom->setValue(config->getZoomFactor());
        }
        SWRBase::loadFromChartView();
    }

    void retranslateUi() override
    {
        SWRBase::retranslateUi();
        _l_zoom_title->setText(qtTrId("ql_pgcharts_swr_zoom_factor_title"));
        _l_zoom_value->setText(qtTrId("ql_pgcharts_swr_zoom_factor_value"));
    }

private:
    QLabel* _l_zoom_title = nullptr;
    QLabel* _l_zoom_value = nullptr;
    QDoubleSpinBox* _sb_zoom = nullptr;
};

} // namespace PgCharts_Page
} // namespace WBQ
} // namespace Ui
