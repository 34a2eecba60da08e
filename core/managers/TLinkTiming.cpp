/*
 * Shortens delays by a common divisor; 25 ms at divisor 100 gives 1, not 0.
 */
#include "TLinkTiming.h"

#include <QtGlobal>

namespace ZData {

int TLinkTiming::divisor = 1;

int TLinkTiming::scaled(int ms)
{
    if (divisor <= 1)
        return ms;
    return qMax(1, ms / divisor);
}

} // namespace ZData
