#include "WBQConfigSWRCircular.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace ZChart {
namespace WBQ {
namespace Config {

WBQConfigSWRCircular::WBQConfigSWRCircular(const QString& name)
    : WBQConfigSWR(name, MAX_LIMIT)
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
        // The picture's side is the zoom times the plot size: a zoom that is
        // not a number keeps the one in use, any other is taken into the
        // page's range.
        const double zoom = readKey<double>(settings, "zoom_factor");
        if (std::isnan(zoom))
            qWarning().noquote() << QStringLiteral("%1 >> zoom_factor in the profile is not a number, %2 kept")
                                        .arg(getName())
                                        .arg(_zoom_factor);
        else
            _zoom_factor = fittedToPage("zoom_factor", zoom, MIN_ZOOM_FACTOR, MAX_ZOOM_FACTOR);
    });
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
