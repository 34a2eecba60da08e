#pragma once

#include "WBQConfigSWR.h"

namespace ZChart {
namespace WBQ {
namespace Config {

// The SWR chart: grid step, reference level and the limit line.
class WBQConfigSWRLine : public WBQConfigSWR {
public:
    explicit WBQConfigSWRLine(const QString& name);
    ~WBQConfigSWRLine() override;

    // What the chart-settings page offers; a restored value is taken into it.
    static constexpr double MIN_GRID_STEP = 0.01;
    static constexpr double MAX_GRID_STEP = 10.0;
    static constexpr double MIN_REF_LEVEL = 1.0;
    static constexpr double MAX_REF_LEVEL = 50.0;
    static constexpr double MAX_LIMIT = 100.0;

    double getGridStep() const { return _grid_step; }
    void setGridStep(double step) { _grid_step = step; }
    double getRefLevel() const { return _ref_level; }
    void setRefLevel(double level) { _ref_level = level; }

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

private:
    double _grid_step = 2.0;
    double _ref_level = 6.0;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart
