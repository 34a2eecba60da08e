#pragma once

#include "charts/JNX/IJNXChartHost.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/WBQ/WBQChartAxesTransformer.h"
#include "core/managers/MLocalization.h"
#include "core/managers/lm/TranslateRegistry.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <memory>

namespace TestSupport {

// The English catalogue, which the expected titles and read-outs are in.
inline bool loadEnglishTexts()
{
    return ZCore::LM::TranslateRegistry::instance()->init() && ZCore::MLocalization::instance()->init()
        && ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm"));
}

// What a JNX view gives its chart math: a configuration and a chart with a
// live series on value axes, without a view around them.
class JnxChartHostStub : public ZChart::JNX::IJNXChartHost {
public:
    JnxChartHostStub()
        : _chart(new QtCharts::QChart())
        , _series(new QtCharts::QLineSeries())
    {
        _chart->addSeries(_series);
        ZChart::WBQ::WBQChartAxesTransformer::createAxes(_chart.get(), _series, _x_axis, _y_axis);
    }

    ZChart::JNX::ZJNXChartConfig* getChartConfig() const override { return _config.get(); }
    ZChart::JNX::EJNXChartType getChartType() const override { return _config->getChartType(); }
    QtCharts::QValueAxis* getXAxis() const override { return _x_axis; }
    QtCharts::QValueAxis* getYAxis() const override { return _y_axis; }
    QtCharts::QLineSeries* getLiveSeries() const override { return _series; }
    QSizeF getCircularExtent() const override { return _circular_extent; }

    void setCircularExtent(const QSizeF& extent) { _circular_extent = extent; }

private:
    std::unique_ptr<ZChart::JNX::ZJNXChartConfig> _config = std::make_unique<ZChart::JNX::ZJNXChartConfig>();
    std::unique_ptr<QtCharts::QChart> _chart;
    QtCharts::QLineSeries* _series = nullptr;
    QtCharts::QValueAxis* _x_axis = nullptr;
    QtCharts::QValueAxis* _y_axis = nullptr;
    QSizeF _circular_extent{1.2, 1.1};
};

} // namespace TestSupport
