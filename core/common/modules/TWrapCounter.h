#pragma once

#include <QtGlobal>

namespace ZCore {
namespace UtilityModules {
namespace Generics {

// A cursor that wraps to 0 when it reaches its limit.
struct TWrapCounter {
    quint32 index = 0;
    quint32 limit = 0;

    // True when the step wrapped the index back to 0.
    bool increment()
    {
        ++index;
        if (index < limit)
            return false;
        index = 0;
        return true;
    }

    void setLimit(quint32 new_limit) { limit = new_limit; }
};

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
