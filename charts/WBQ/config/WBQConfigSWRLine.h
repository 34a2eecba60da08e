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
