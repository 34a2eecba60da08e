#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/TWBQChartViewKeys.h"
#include "charts/abstract/ChartViewGroup.h"

#include <QString>

namespace ZCore {
class ZSettings;
}

namespace ZChart {
namespace WBQ {

class ZWBQChartView;

// A WBQ chart view's group of a settings document, "Charts" and the view's
// corner, entered on construction and left on destruction; and the WBQ
// keys of a view (the scan channel and the chart type it offers).
class WBQChartViewSettings {
public:
    WBQChartViewSettings(ZCore::ZSettings& settings, const QString& corner);

    void restoreMarks(ZWBQChartView& view);

    static TWBQChartViewKeys currentKeys(const ZWBQChartView& view);
    // A chart type the channel does not offer is replaced, with a warning.
    static void restoreChartType(ZWBQChartView& view, EWBQChartType type);

private:
    ZCore::ZSettings& _settings;
    const Abstract::ChartViewGroup _group;
};

} // namespace WBQ
} // namespace ZChart
