#include "WBQConfigSWR.h"

namespace ZChart {
namespace WBQ {
namespace Config {

WBQConfigSWR::WBQConfigSWR(const QString& name)
    : WBQConfigBase(name)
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
        _limit_line_value = value;
        _limit_line_enabled = enabled != 0;
    });
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
