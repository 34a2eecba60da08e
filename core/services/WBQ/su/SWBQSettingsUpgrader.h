#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASSettingsUpgrader.h"

namespace ZCore {
namespace WBQ {

// Settings upgrader of the WBQ network analyzer profiles.
class SWBQSettingsUpgrader : public ZCore::Abstract::ASSettingsUpgrader,
                             public ZCore::TSingleton<SWBQSettingsUpgrader> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQSettingsUpgrader>;

public:
    ~SWBQSettingsUpgrader() override;

    QString tag() const override;
    void loadResources() override;

private:
    SWBQSettingsUpgrader();
};

} // namespace WBQ
} // namespace ZCore
