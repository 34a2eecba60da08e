#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASSettingsUpgrader.h"

namespace ZCore {
namespace KHM {

// Settings upgrader of the KHM spectrum analyzer profiles.
class SKHMSettingsUpgrader : public ZCore::Abstract::ASSettingsUpgrader,
                             public ZCore::TSingleton<SKHMSettingsUpgrader> {
    Q_OBJECT
    friend class ZCore::TSingleton<SKHMSettingsUpgrader>;

public:
    ~SKHMSettingsUpgrader() override;

    QString tag() const override;
    void loadResources() override;

private:
    SKHMSettingsUpgrader();
};

} // namespace KHM
} // namespace ZCore
