#include "WBQConfigSWRCircular.h"

#include <cmath>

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
        // The picture's side is the zoom times the plot size, in whole
        // pixels: a zoom that is not a finite positive size keeps the one
        // in use.
        const double zoom = readKey<double>(settings, "zoom_factor");
        if (std::isfinite(zoom) && zoom > 0.0 && zoom <= MAX_ZOOM_FACTOR)
            _zoom_factor = zoom;
    });
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
