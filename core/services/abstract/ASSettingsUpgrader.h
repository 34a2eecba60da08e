#pragma once

#include "core/services/abstract/AService.h"

#include <QObject>

namespace ZCore {
namespace Abstract {

// Settings-upgrader role of a device class: brings a settings profile of an
// older program version up to date through the class's chain of transforms.
// The chain lives between loadResources() and unloadResources().
class ASSettingsUpgrader : public QObject, public AService {
    Q_OBJECT
public:
    ~ASSettingsUpgrader() override;

protected:
    explicit ASSettingsUpgrader(QObject* parent = nullptr);
};

} // namespace Abstract
} // namespace ZCore
