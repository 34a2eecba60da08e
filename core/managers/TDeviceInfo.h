#pragma once

#include "core/common/EDeviceStates.h"
#include "core/common/TVersion.h"
#include "core/managers/TDeviceTypeEntry.h"

#include <QString>
#include <QtGlobal>

namespace ZData {

// Record of the connected device, filled by the start-up handshake.
struct TDeviceInfo {
    static constexpr quint16 UNKNOWN_FULLTYPE = 0xFFFF;
    // Full types from this value on belong to a device running its bootloader.
    static constexpr quint16 BOOTLOADER_FULLTYPE = 0x1000;
    static constexpr quint16 TYPE_MASK = 0x0FFF;

    // "%1-%2-%3" of the three numbers the device reports.
    QString id;
    ZCore::TVersion firmwareVersion{0, 0, 0};
    TDeviceTypeEntry typeEntry;
    quint16 fulltype = UNKNOWN_FULLTYPE;
    quint16 type = UNKNOWN_FULLTYPE;
    EDeviceStates state = EDeviceStates::UNDEFINED;
    // Set while the device is sent to its bootloader for a firmware update.
    quint8 rebootFlag = 0;

    // Forgets what the device reported; the id and the reboot flag stay, so
    // that a device coming back from its reboot is recognised.
    void reset();
    // Also derives type and state. The reboot flag survives only the step
    // from a non-bootloader state into the bootloader: that is the reboot
    // it was set for.
    void setFulltype(quint16 value);
    QString toString() const;
};

} // namespace ZData
