#pragma once

#include "core/common/ITaggable.h"

namespace ZCore {

// Process-wide single instance, used as a base of T itself. The instance is
// a function-local static: built on first use (thread-safe), destroyed by
// the runtime at exit in reverse order of construction. Nobody deletes it.
template <typename T>
class TSingleton : public ITaggable {
public:
    static T* instance()
    {
        static T the_instance;
        return &the_instance;
    }

protected:
    TSingleton() = default;
    ~TSingleton() override = default;

private:
    TSingleton(const TSingleton&) = delete;
    TSingleton& operator=(const TSingleton&) = delete;
};

} // namespace ZCore
