#pragma once

#include "core/common/ITaggable.h"
#include "core/common/TVersion.h"

#include <QtGlobal>

namespace ZCore {
class ZSettings;
}

namespace ZCore {
namespace Abstract {
namespace SU {

// One step of a settings upgrade: turns a profile written by the base
// version into the form of the target version. Owned by its upgrader.
class AStTransform : public ITaggable {
public:
    // Results of transform(); any other value is a failure.
    static constexpr qint16 ResultDone = 0;
    static constexpr qint16 ResultModuleMismatch = 1; // profile of another device class
    static constexpr qint16 ResultFailed = 2;

    AStTransform(const TVersion& base_version, const TVersion& target_version);
    ~AStTransform() override;

    // "StTransform-<base>-<target>", the target reading "latest" while it
    // is the failed version.
    QString tag() const override;
    // Stamps General/app_ver with the target version and leaves the
    // document at its root. Overrides call it first and stop on non-zero.
    virtual qint16 transform(ZSettings* settings);

    void setTargetVersion(const TVersion& version);
    const TVersion& baseVersion() const;
    const TVersion& targetVersion() const;

protected:
    TVersion _base_version;
    TVersion _target_version;
};

} // namespace SU
} // namespace Abstract
} // namespace ZCore
