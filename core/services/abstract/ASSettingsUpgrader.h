#pragma once

#include "core/services/abstract/AService.h"

#include <QObject>

namespace ZCore {
class ZSettings;
class TVersion;
}

namespace ZCore {
namespace Abstract {

// Settings-upgrader role of a device class: brings a settings profile of an
// older program version up to date through the class's chain of transforms.
// The chain lives between loadResources() and unloadResources().
class ASSettingsUpgrader : public QObject, public AService {
    Q_OBJECT
public:
    ~ASSettingsUpgrader() override;

    // Brings the document up to the target version; false when it is refused
    // (the caller then drops the document).
    virtual bool upgrade(ZSettings* settings, const TVersion& target);

protected:
    explicit ASSettingsUpgrader(QObject* parent = nullptr);
};

} // namespace Abstract
} // namespace ZCore
