#pragma once

#include "core/common/IFactoryMethod.h"

namespace ZData {
namespace FQT {
class SFQTDataScan;
}
}

namespace ZChart {
namespace FQT {

class ZFQTChartView;

// Axes of an FQT view: the sweep's range in MHz on x, the level (log10,
// no unit) on y; the y range is the view's own.
class FQTChartAxesTransformer : public ZCore::IFactoryMethod {
public:
    explicit FQTChartAxesTransformer(ZFQTChartView* chart_view);
    ~FQTChartAxesTransformer() override;

    void create() override;
    void applyAxes();
    void applyTitles();

private:
    ZData::FQT::SFQTDataScan* _fqt_ds = nullptr;
    ZFQTChartView* _chart_view = nullptr;
};

} // namespace FQT
} // namespace ZChart
