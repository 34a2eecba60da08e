#include "WBQConfigGridStep.h"

namespace ZChart {
namespace WBQ {
namespace Config {

WBQConfigGridStep::WBQConfigGridStep(const QString& name, double scale)
    : WBQConfigBase(name)
    , _scale(scale)
{
}

WBQConfigGridStep::~WBQConfigGridStep() = default;

void WBQConfigGridStep::saveSettings(ZCore::ZSettings& settings)
{
    inOwnGroup(settings, [&] {
        settings.current_node["grid_step"] = _grid_step;
        settings.setValue(QStringLiteral("ref_level"), _ref_level);
    });
}

void WBQConfigGridStep::restoreSettings(ZCore::ZSettings& settings)
{
    inOwnGroup(settings, [&] {
        if (!groupHasChildren(settings))
            return;
        const float step = readFiniteKey<float>(settings, "grid_step");
        const double level = readFiniteKey<double>(settings, "ref_level");
        _grid_step = step;
        _ref_level = level;
    });
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
