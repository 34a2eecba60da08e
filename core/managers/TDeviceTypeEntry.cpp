/*
 * Shares one default entry, built on the first call, by constant reference.
 */
#include "TDeviceTypeEntry.h"

namespace ZData {

const TDeviceTypeEntry& TDeviceTypeEntry::defaultEntry()
{
    static const TDeviceTypeEntry the_default;
    return the_default;
}

} // namespace ZData
