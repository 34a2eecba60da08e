#include "JNXChartAxesTransformer.h"

#include "charts/JNX/IJNXChartHost.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/WBQ/WBQChartAxesTransformer.h"
#include "core/common/ZAssert.h"
#include "core/services/JNX/JNXServices.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"

namespace ZChart {
namespace JNX {

using W = WBQ::WBQChartAxesTransformer;

JNXChartAxesTransformer::JNXChartAxesTransformer(IJNXChartHost* chart_view)
    : _chart_view(chart_view)
{
    Z_ASSERT_PTR(_chart_view);
}

JNXChartAxesTransformer::~JNXChartAxesTransformer() = default;

void JNXChartAxesTransformer::create()
{
    _jnx_ds = ZData::JNX::Services::dataScan();
    Z_ASSERT_PTR(_jnx_ds);
    fillTables();
}

void JNXChartAxesTransformer::fillTables()
{
    for (EJNXChartType type : ZJNXChartConfig::getChartTypes()) {
        const WBQ::EWBQChartType twin = wbqTwin(type);
        _setups.insert(type, [this, type, twin] {
            W::TAxesTarget target;
            target.x_axis = _chart_view->getXAxis();
            target.y_axis = _chart_view->getYAxis();
            target.range = _jnx_ds ? _jnx_ds->getScanRange() : nullptr;
            if (type == EJNXChartType::SMITH || type == EJNXChartType::POLAR)
                target.circular_extent = _chart_view->getCircularExtent();
            W::setupAxes(twin, target, *_chart_view->getChartConfig());
        });
        if (type != EJNXChartType::SMITH && type != EJNXChartType::POLAR) {
            _titles.insert(type, [this, twin] {
                W::setupTitles(twin, _chart_view->getXAxis(), _chart_view->getYAxis(), *_chart_view->getChartConfig());
            });
        }
    }
}

void JNXChartAxesTransformer::applyAxes(EJNXChartType chart_type)
{
    const auto setup = _setups.constFind(chart_type);
    if (setup != _setups.constEnd() && _chart_view && _chart_view->getChartConfig() && _chart_view->getYAxis())
        setup.value()();
}

void JNXChartAxesTransformer::applyTitles()
{
    if (!_chart_view || !_chart_view->getChartConfig() || !_chart_view->getYAxis())
        return;
    const auto titles = _titles.constFind(_chart_view->getChartType());
    if (titles != _titles.constEnd())
        titles.value()();
}

void JNXChartAxesTransformer::autoRangeY()
{
    if (_chart_view)
        W::fitYToSeries(_chart_view->getLiveSeries(), _chart_view->getYAxis());
}

void JNXChartAxesTransformer::autoRangeLoss()
{
    if (_chart_view && _chart_view->getChartConfig())
        W::autoRange(WBQ::EWBQChartType::LOSS, _chart_view->getLiveSeries(), _chart_view->getYAxis(),
                     *_chart_view->getChartConfig());
}

void JNXChartAxesTransformer::autoRangeImpedance()
{
    if (_chart_view && _chart_view->getChartConfig())
        W::autoRange(WBQ::EWBQChartType::IMP_ABS, _chart_view->getLiveSeries(), _chart_view->getYAxis(),
                     *_chart_view->getChartConfig());
}

} // namespace JNX
} // namespace ZChart
