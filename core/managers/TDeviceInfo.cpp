/*
 * Keeps the record of the connected device consistent: setFulltype derives type and state from one
 * reported word, and reset returns both to unknown. setFulltype leaves typeEntry alone, so that
 * has to be set separately.
 */
#include "TDeviceInfo.h"

#include "core/common/EnumPrinter.h"

namespace ZData {

void TDeviceInfo::reset()
{
    firmwareVersion = ZCore::TVersion(0, 0, 0);
    typeEntry = TDeviceTypeEntry::defaultEntry();
    fulltype = UNKNOWN_FULLTYPE;
    type = UNKNOWN_FULLTYPE;
    state = EDeviceStates::UNDEFINED;
}

void TDeviceInfo::setFulltype(quint16 value)
{
    // Read before state is overwritten below, since the reboot flag depends on the step between
    // the two.
    const bool was_bootloader = state == EDeviceStates::BOOTLOADER;
    const bool is_bootloader = value >= BOOTLOADER_FULLTYPE;
    fulltype = value;
    // 0x1003 gives type 0x003 and the bootloader state; 0x0003 gives the same type and MAINAPP.
    type = value & TYPE_MASK;
    if (!(rebootFlag && is_bootloader && !was_bootloader))
        rebootFlag = 0;
    state = is_bootloader ? EDeviceStates::BOOTLOADER : EDeviceStates::MAINAPP;
}

QString TDeviceInfo::toString() const
{
    return QStringLiteral("\nID:      %1\nClass:   %2\nType:    %3\nState:   %4\nVersion: %5\n")
        .arg(id,
             ZCore::EnumPrinter<EDeviceClasses>::toDisplayName(typeEntry.deviceClass),
             ZCore::EnumPrinter<>::modelDisplayName(type) + QStringLiteral(" [ 0x")
                 + QString::number(type, 16) + QStringLiteral(" ]"),
             ZCore::EnumPrinter<EDeviceStates>::toString(state),
             firmwareVersion.toString());
}

} // namespace ZData
