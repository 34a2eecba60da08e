#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASSettingsUpgrader.h"

namespace ZCore {
namespace Default {

// Settings upgrader of the DEFAULT and MYB profiles.
class SDefSettingsUpgrader : public ZCore::Abstract::ASSettingsUpgrader,
                             public ZCore::TSingleton<SDefSettingsUpgrader> {
    Q_OBJECT
    friend class ZCore::TSingleton<SDefSettingsUpgrader>;

public:
    ~SDefSettingsUpgrader() override;

    QString tag() const override;
    void loadResources() override;

private:
    SDefSettingsUpgrader();
};

} // namespace Default
} // namespace ZCore
