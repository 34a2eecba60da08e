#pragma once

#include "core/common/EDeviceClasses.h"
#include "core/common/EDeviceStates.h"
#include "core/common/TVersion.h"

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

    // Makes the record usable in signals under the name
    // "ZData::DMI::IDDeviceInfo".
    static int registerMetaType();
};

} // namespace DMI
} // namespace ZData

Q_DECLARE_METATYPE(ZData::DMI::IDDeviceInfo)
