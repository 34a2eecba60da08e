#include "WBQConfigLoss.h"

#include <cmath>

namespace ZChart {
namespace WBQ {
namespace Config {

WBQConfigLoss::WBQConfigLoss(const QString& name)
    : WBQConfigBase(name)
{
}

WBQConfigLoss::~WBQConfigLoss() = default;

void WBQConfigLoss::saveSettings(ZCore::ZSettings& settings)
{
    inOwnGroup(settings, [&] {
        settings.setValue(QStringLiteral("domain"), static_cast<uint16_t>(_domain));
        settings.setValue(QStringLiteral("cable_length"), _cable_length);
    });
}

void WBQConfigLoss::restoreSettings(ZCore::ZSettings& settings)
{
    inOwnGroup(settings, [&] {
        if (!groupHasChildren(settings))
            return;
        const auto domain = readKey<uint16_t>(settings, "domain");
        const double length = readKey<double>(settings, "cable_length");
        // A hand-edited profile: an unknown domain or a length that the loss
        // per metre cannot divide by keeps the value in use.
        if (domain == uint16_t(EWBQLossType::LOSS_DB) || domain == uint16_t(EWBQLossType::LOSS_DB_PER_METER))
            _domain = static_cast<EWBQLossType>(domain);
        if (std::isfinite(length) && length > 0.0)
            _cable_length = length;
    });
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
