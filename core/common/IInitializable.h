#pragma once

namespace ZCore {

// Start-up work of a manager, separate from its (member-only) construction.
class IInitializable {
public:
    virtual ~IInitializable() {}
    virtual bool init() = 0;
};

} // namespace ZCore
