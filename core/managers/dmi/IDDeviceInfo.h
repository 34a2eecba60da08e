#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/common/EDeviceStates.h"
#include "core/common/TVersion.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace ZData {
namespace DMI {

// One instrument found by an identification probe, as the identification
// manager keeps it in its table and announces it.
struct IDDeviceInfo {
    static constexpr quint16 UNKNOWN_TYPE = 0xFFFF;
    static constexpr quint16 TYPE_MASK = 0x0FFF;
    static constexpr quint16 BOOTLOADER_BITS = 0xF000;

    // 1 once identified in the running scan pass; each pass clears it first.
    quint16 seen = 0;
    // Empty for a device found over TCP.
    QString portName;
    // "%1-%2-%3" of the three numbers the device reports.
    QString id;
    ZCore::TVersion firmwareVersion{0, 0, 0};
    quint16 type = UNKNOWN_TYPE;
    EDeviceStates state = EDeviceStates::UNDEFINED;
    EDeviceClasses deviceClass = EDeviceClasses::DEFAULT;

    // Back to the empty values; the seen mark is left alone.
    void reset();
    void setFulltype(quint16 fulltype);
    QString toString() const;

    // The device id and firmware replies both carry three unsigned 32-bit
    // little-endian numbers; a shorter payload is refused (false, record
    // unchanged). The id reply also sets the type, state and class from the
    // reply's fulltype.
    static constexpr int ID_AND_VERSION_SIZE = 12;
    bool readIdReply(quint16 fulltype, const QByteArray& payload);
    bool readFirmwareReply(const QByteArray& payload);

    // Makes the record usable in signals under the name
    // "ZData::DMI::IDDeviceInfo".
    static int registerMetaType();
};

} // namespace DMI
} // namespace ZData

Q_DECLARE_METATYPE(ZData::DMI::IDDeviceInfo)
