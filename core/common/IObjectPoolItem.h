#pragma once

namespace ZCore {

// An object that ZCore::ObjectPool hands out and takes back; the pool calls
// resetForReuse() on every return so the next user gets a clean item.
class IObjectPoolItem {
public:
    virtual ~IObjectPoolItem() {}
    virtual void resetForReuse() = 0;
};

} // namespace ZCore
