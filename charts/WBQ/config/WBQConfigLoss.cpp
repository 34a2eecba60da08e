#include "WBQConfigLoss.h"

#include <QDebug>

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
        // A hand-edited profile: an unknown domain or a length that is no
        // number keeps the value in use; another length is taken into what
        // the page offers.
        if (domain == uint16_t(EWBQLossType::LOSS_DB) || domain == uint16_t(EWBQLossType::LOSS_DB_PER_METER))
            _domain = static_cast<EWBQLossType>(domain);
        else
            qWarning().noquote() << QStringLiteral("%1 >> domain %2 in the profile is not offered, %3 kept")
                                        .arg(getName())
                                        .arg(domain)
                                        .arg(uint16_t(_domain));
        if (std::isnan(length))
            qWarning().noquote() << QStringLiteral("%1 >> cable_length in the profile is not a number, %2 kept")
                                        .arg(getName())
                                        .arg(_cable_length);
        else
            _cable_length = fittedToPage("cable_length", length, MIN_CABLE_LENGTH, MAX_CABLE_LENGTH);
    });
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
