#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/TWBQChartViewKeys.h"

#include <QString>

namespace ZCore {
class ZSettings;
}

namespace ZChart {
namespace WBQ {

class ZWBQChartView;

// A WBQ chart view's group of a settings document, "Charts" and the view's
// corner: the view's own keys and those of its chart configuration, marks
// store and marks table. The groups are entered on construction and left
// on destruction.
class WBQChartViewSettings {
public:
    WBQChartViewSettings(ZCore::ZSettings& settings, const QString& corner);
    ~WBQChartViewSettings();
    WBQChartViewSettings(const WBQChartViewSettings&) = delete;
    WBQChartViewSettings& operator=(const WBQChartViewSettings&) = delete;

    void writeDefaults(const ZWBQChartView& view);
    void write(const ZWBQChartView& view);
    // The view's keys, then the configuration and the marks table. A key
    // of a hand-edited profile that does not convert is logged, and the
    // part it belongs to keeps its values: the restore runs inside a signal
    // and must not throw.
    void restore(ZWBQChartView& view);
    void restoreMarks(ZWBQChartView& view);

    static TWBQChartViewKeys currentKeys(const ZWBQChartView& view);

private:
    static void restoreChartType(ZWBQChartView& view, EWBQChartType type);

    ZCore::ZSettings& _settings;
};

} // namespace WBQ
} // namespace ZChart
