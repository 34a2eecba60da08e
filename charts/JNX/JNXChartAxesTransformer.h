#pragma once

#include "charts/JNX/EJNXChartType.h"
#include "core/common/IFactoryMethod.h"

#include <QHash>
#include <functional>

namespace ZData {
namespace JNX {
class SJNXDataScan;
}
}

namespace ZChart {
namespace JNX {

class IJNXChartHost;

// Ranges, label formats and titles of a JNX view's axes per chart type:
// the WBQ layouts of the chart type's WBQ twin, over the JNX sweep. The y
// range of a chart type that clamps its values becomes that type's clamp
// range.
class JNXChartAxesTransformer : public ZCore::IFactoryMethod {
public:
    explicit JNXChartAxesTransformer(IJNXChartHost* chart_view);
    ~JNXChartAxesTransformer() override;

    void create() override;

    void applyAxes(EJNXChartType chart_type);
    // The titles of the view's chart type; Smith and polar have none.
    void applyTitles();
    // The y axis fitted to the live series, reaching at least 0.
    void autoRangeY();
    void autoRangeLoss();
    void autoRangeImpedance();

private:
    void fillTables();

    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
    IJNXChartHost* _chart_view = nullptr;
    QHash<EJNXChartType, std::function<void()>> _setups;
    QHash<EJNXChartType, std::function<void()>> _titles;
};

} // namespace JNX
} // namespace ZChart
