#pragma once

#include "core/common/ITaggable.h"

namespace ZCore {
namespace Abstract {

// A component whose active connections are switched on and off while it is
// loaded (chart views, marks stores).
class ASwitchable : public ITaggable {
public:
    ~ASwitchable() override;

    QString tag() const override;
    // Connect or disconnect again even when already in that state.
    virtual bool switchOn();
    virtual bool switchOff();
    virtual bool loadActiveConnections();
    virtual bool unloadActiveConnections();
    // Switches only when the state differs from the requested one.
    virtual void setSwitched(bool is_switched);
    virtual bool isSwitched() const;

protected:
    ASwitchable() = default;

private:
    bool _is_switched = false;
};

} // namespace Abstract
} // namespace ZCore
