#include "WBQConfigSWRLine.h"

namespace ZChart {
namespace WBQ {
namespace Config {

WBQConfigSWRLine::WBQConfigSWRLine(const QString& name)
    : WBQConfigSWR(name, MAX_LIMIT)
{
}

WBQConfigSWRLine::~WBQConfigSWRLine() = default;

void WBQConfigSWRLine::saveSettings(ZCore::ZSettings& settings)
{
    WBQConfigSWR::saveSettings(settings);
    inOwnGroup(settings, [&] {
        settings.setValue(QStringLiteral("grid_step"), _grid_step);
        settings.setValue(QStringLiteral("ref_level"), _ref_level);
    });
}

void WBQConfigSWRLine::restoreSettings(ZCore::ZSettings& settings)
{
    WBQConfigSWR::restoreSettings(settings);
    inOwnGroup(settings, [&] {
        if (!groupHasChildren(settings))
            return;
        const double step = readFiniteKey<double>(settings, "grid_step");
        const double level = readFiniteKey<double>(settings, "ref_level");
        _grid_step = fittedToPage("grid_step", step, MIN_GRID_STEP, MAX_GRID_STEP);
        _ref_level = fittedToPage("ref_level", level, MIN_REF_LEVEL, MAX_REF_LEVEL);
    });
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
