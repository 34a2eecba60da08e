#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASSettingsUpgrader.h"

namespace ZCore {
namespace JNX {

// Settings upgrader of the JNX reflectometer profiles.
class SJNXSettingsUpgrader : public ZCore::Abstract::ASSettingsUpgrader,
                             public ZCore::TSingleton<SJNXSettingsUpgrader> {
    Q_OBJECT
    friend class ZCore::TSingleton<SJNXSettingsUpgrader>;

public:
    ~SJNXSettingsUpgrader() override;

    QString tag() const override;
    void loadResources() override;

private:
    SJNXSettingsUpgrader();
};

} // namespace JNX
} // namespace ZCore
