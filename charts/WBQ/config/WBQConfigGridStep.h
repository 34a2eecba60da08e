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

    double getGridStep() const { return _grid_step / _scale; }
    float getGridStepRaw() const { return _grid_step; }
    void setGridStepRaw(float step) { _grid_step = step; }
    double getRefLevel() const { return _ref_level; }
    void setRefLevel(double level) { _ref_level = level; }
    double getScale() const { return _scale; }

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

private:
    float _grid_step = 0.0f;
    double _ref_level = 0.0;
    double _scale;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart
