#pragma once

#include "core/services/abstract/AService.h"

#include <QObject>
#include <QVector>

namespace ZCore {
class ZSettings;
class TVersion;
namespace Abstract {
namespace SU {
class AStTransform;
} // namespace SU
} // namespace Abstract
} // namespace ZCore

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
    // (the caller then drops the document, which may be half transformed).
    virtual bool upgrade(ZSettings* settings, const TVersion& target);

    // Concrete upgraders fill the chain first, then call this one: a chain
    // that ends at the latest marker is made to end at the running version.
    void loadResources() override;
    // Deletes the chain.
    void unloadResources() override;

    // The chain in upgrade order; owned by the upgrader.
    const QVector<SU::AStTransform*>& transforms() const;

protected:
    explicit ASSettingsUpgrader(QObject* parent = nullptr);

    // Deletes the current chain and takes ownership of the new one.
    void setTransforms(const QVector<SU::AStTransform*>& transforms);

    QVector<SU::AStTransform*> _transforms;

private:
    // General/app_ver of the document, or empty; leaves it at its root.
    static QString profileVersionText(ZSettings* settings);
    // The first and last step of the chain from version to target.
    bool findTransformRange(const TVersion& version, const TVersion& target, int& start, int& end) const;
    // Runs the steps in order; the first refusal stops the upgrade.
    bool runTransforms(ZSettings* settings, int start, int end);
};

} // namespace Abstract
} // namespace ZCore
