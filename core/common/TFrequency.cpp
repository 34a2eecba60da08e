#include "TFrequency.h"

namespace ZCore {

quint64 TFrequency::toWholeHz(double hz)
{
    if (!(hz > 0.0))
        return 0;
    // 2^64: the first value the count cannot hold.
    if (hz >= 18446744073709551616.0)
        return ~quint64(0);
    return static_cast<quint64>(hz);
}

const TFrequency& TFrequency::zero()
{
    static const TFrequency the_zero(0.0);
    return the_zero;
}

} // namespace ZCore
