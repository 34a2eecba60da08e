#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASSettingsUpgrader.h"

namespace ZCore {
namespace NullImpl {

// Upgrader of a device class whose profiles are never upgraded.
class SNullSettingsUpgrader : public ZCore::Abstract::ASSettingsUpgrader,
                              public ZCore::TSingleton<SNullSettingsUpgrader> {
    Q_OBJECT
    friend class ZCore::TSingleton<SNullSettingsUpgrader>;

public:
    ~SNullSettingsUpgrader() override;

    QString tag() const override;
    // Every profile is accepted as it is.
    bool upgrade(ZSettings* settings, const TVersion& target) override;

private:
    SNullSettingsUpgrader();
};

} // namespace NullImpl
} // namespace ZCore
