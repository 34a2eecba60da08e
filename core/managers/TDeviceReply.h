#pragma once

#include "core/managers/TCommandHeader.h"

#include <QByteArray>
#include <QMetaType>

namespace ZData {

// One frame received from the instrument (or synthesised by the receiver):
// the header as read from the wire and the payload without its CRC.
struct TDeviceReply {
    TCommandHeader header;
    QByteArray data;
    // The request it answers, as the device manager numbers them
    // (MDevice::requestInHand); 0 where no request is known.
    quint32 request = 0;

    // Makes the type usable in queued signals under the name
    // "ZData::TDeviceReply"; called once at start-up.
    static int registerMetaType();
};

} // namespace ZData

Q_DECLARE_METATYPE(ZData::TDeviceReply)
