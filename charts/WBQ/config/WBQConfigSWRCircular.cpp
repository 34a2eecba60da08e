#include "WBQConfigSWRCircular.h"

namespace ZChart {
namespace WBQ {
namespace Config {

WBQConfigSWRCircular::WBQConfigSWRCircular(const QString& name)
    : WBQConfigSWR(name)
{
}

WBQConfigSWRCircular::~WBQConfigSWRCircular() = default;

void WBQConfigSWRCircular::saveSettings(ZCore::ZSettings& settings)
{
    WBQConfigSWR::saveSettings(settings);
    inOwnGroup(settings, [&] { settings.setValue(QStringLiteral("zoom_factor"), _zoom_factor); });
}

void WBQConfigSWRCircular::restoreSettings(ZCore::ZSettings& settings)
{
    WBQConfigSWR::restoreSettings(settings);
    inOwnGroup(settings, [&] {
        if (!groupHasChildren(settings))
            return;
        _zoom_factor = readKey<double>(settings, "zoom_factor");
    });
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
