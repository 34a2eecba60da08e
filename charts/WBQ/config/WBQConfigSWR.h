#pragma once

#include "WBQConfigBase.h"
#include "core/common/IComponentSettings.h"

namespace ZChart {
namespace WBQ {
namespace Config {

// The SWR limit shown as a line (SWR chart) or a circle (Smith, polar).
class WBQConfigSWR : public WBQConfigBase, public ZCore::IComponentSettings {
public:
    // The lowest limit the chart-settings pages offer; the highest is the
    // chart type's (max_limit). A restored limit is taken into them.
    static constexpr double MIN_LIMIT = 1.0;

    WBQConfigSWR(const QString& name, double max_limit);
    ~WBQConfigSWR() override;

    double getLimitLineValue() const { return _limit_line_value; }
    void setLimitLineValue(double swr) { _limit_line_value = swr; }
    bool isLimitLineEnabled() const { return _limit_line_enabled; }
    void setLimitLineEnabled(bool enabled) { _limit_line_enabled = enabled; }

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

private:
    double _max_limit;
    // Within the page's range, so that a saved fresh view restores as it is.
    double _limit_line_value = MIN_LIMIT;
    bool _limit_line_enabled = false;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart
