/*
 * Registers the reply type with Qt's meta-type system and returns its id.
 */
#include "TDeviceReply.h"

namespace ZData {

int TDeviceReply::registerMetaType()
{
    return qRegisterMetaType<ZData::TDeviceReply>("ZData::TDeviceReply");
}

} // namespace ZData
