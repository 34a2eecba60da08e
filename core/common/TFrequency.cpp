#include "TFrequency.h"

namespace ZCore {

const TFrequency& TFrequency::zero()
{
    static const TFrequency the_zero(0.0);
    return the_zero;
}

} // namespace ZCore
