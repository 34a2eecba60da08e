#include "WBQConfigSWR.h"

#include <QDebug>
#include <cmath>

namespace ZChart {
namespace WBQ {
namespace Config {

WBQConfigSWR::WBQConfigSWR(const QString& name, double max_limit)
    : WBQConfigBase(name)
    , _max_limit(max_limit)
{
}

WBQConfigSWR::~WBQConfigSWR() = default;

void WBQConfigSWR::saveSettings(ZCore::ZSettings& settings)
{
    inOwnGroup(settings, [&] {
        settings.setValue(QStringLiteral("limit_line_val"), _limit_line_value);
        settings.setValue(QStringLiteral("is_limit_line_enabled"), uint16_t(_limit_line_enabled ? 1 : 0));
    });
}

void WBQConfigSWR::restoreSettings(ZCore::ZSettings& settings)
{
    inOwnGroup(settings, [&] {
        if (!groupHasChildren(settings))
            return;
        const double value = readKey<double>(settings, "limit_line_val");
        const auto enabled = readKey<uint16_t>(settings, "is_limit_line_enabled");
        // A limit that is no number keeps the one in use; any other is
        // taken into what the page offers, so the page shows the limit the
        // chart draws.
        if (std::isnan(value))
            qWarning().noquote() << QStringLiteral("%1 >> limit_line_val in the profile is not a number, %2 kept")
                                        .arg(getName())
                                        .arg(_limit_line_value);
        else
            _limit_line_value = fittedToPage("limit_line_val", value, MIN_LIMIT, _max_limit);
        _limit_line_enabled = enabled != 0;
    });
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
