#pragma once

#include "WBQConfigBase.h"
#include "core/common/IComponentSettings.h"

namespace ZChart {
namespace WBQ {
namespace Config {

// Phase axis: degrees per division and degrees at the axis centre.
class WBQConfigPhase : public WBQConfigBase, public ZCore::IComponentSettings {
public:
    explicit WBQConfigPhase(const QString& name);
    ~WBQConfigPhase() override;

    // What the chart-settings page offers; a restored value is taken into it.
    static constexpr double MIN_GRID_STEP = 1.0;
    static constexpr double MAX_GRID_STEP = 90.0;
    static constexpr double MIN_REF_LEVEL = -180.0;
    static constexpr double MAX_REF_LEVEL = 180.0;

    double getGridStep() const { return _grid_step; }
    void setGridStep(double degrees) { _grid_step = degrees; }
    double getRefLevel() const { return _ref_level; }
    void setRefLevel(double degrees) { _ref_level = degrees; }

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

private:
    double _grid_step = 60.0;
    double _ref_level = 0.0;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart
