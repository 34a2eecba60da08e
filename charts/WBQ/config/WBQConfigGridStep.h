#pragma once

#include "WBQConfigBase.h"
#include "core/common/IComponentSettings.h"

namespace ZChart {
namespace WBQ {
namespace Config {

// Magnitude axes: grid step per division and reference level at the axis
// centre. The step is stored unscaled: LIN_MAG keeps thousandths.
class WBQConfigGridStep : public WBQConfigBase, public ZCore::IComponentSettings {
public:
    WBQConfigGridStep(const QString& name, double scale);
    ~WBQConfigGridStep() override;

    // What the chart-settings page offers, in the step's shown unit; a
    // restored value is taken into it.
    static constexpr double LIN_MAG_MIN_STEP = 0.01;
    static constexpr double LIN_MAG_MAX_STEP = 1.0;
    static constexpr double LIN_MAG_MIN_REF_LEVEL = -0.2;
    static constexpr double LIN_MAG_MAX_REF_LEVEL = 1.0;
    static constexpr double LOG_MAG_MIN_STEP = 0.01;
    static constexpr double LOG_MAG_MAX_STEP = 50.0;
    static constexpr double LOG_MAG_MIN_REF_LEVEL = -100.0;
    static constexpr double LOG_MAG_MAX_REF_LEVEL = 20.0;

    double getGridStep() const { return _grid_step / _scale; }
    float getGridStepRaw() const { return _grid_step; }
    void setGridStepRaw(float step) { _grid_step = step; }
    double getRefLevel() const { return _ref_level; }
    void setRefLevel(double level) { _ref_level = level; }
    double getScale() const { return _scale; }

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

protected:
    // Raw step and level from a profile, taken into the page's ranges; the
    // logarithmic step starts at min_log_step.
    void setRestored(double raw_step, double level, double min_log_step);

private:
    float _grid_step = 0.0f;
    double _ref_level = 0.0;
    double _scale;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart
