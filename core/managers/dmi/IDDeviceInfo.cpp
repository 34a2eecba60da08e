#include "IDDeviceInfo.h"

#include "core/common/EnumPrinter.h"

namespace ZData {
namespace DMI {

void IDDeviceInfo::reset()
{
    portName.clear();
    id.clear();
    firmwareVersion = ZCore::TVersion(0, 0, 0);
    type = UNKNOWN_TYPE;
    state = EDeviceStates::UNDEFINED;
    deviceClass = EDeviceClasses::DEFAULT;
}

void IDDeviceInfo::setFulltype(quint16 fulltype)
{
    type = fulltype & TYPE_MASK;
    state = (fulltype & BOOTLOADER_BITS) != 0 ? EDeviceStates::BOOTLOADER : EDeviceStates::MAINAPP;
}

QString IDDeviceInfo::toString() const
{
    return QStringLiteral("\nID:      %1\nClass:   %2\nType:    %3\nState:   %4\nVersion: %5\n")
        .arg(id,
             ZCore::EnumPrinter<EDeviceClasses>::toDisplayName(deviceClass),
             ZCore::EnumPrinter<>::modelDisplayName(type) + QStringLiteral(" [ 0x") + QString::number(type, 16)
                 + QStringLiteral(" ]"),
             ZCore::EnumPrinter<EDeviceStates>::toString(state),
             firmwareVersion.toString());
}

int IDDeviceInfo::registerMetaType()
{
    return qRegisterMetaType<ZData::DMI::IDDeviceInfo>("ZData::DMI::IDDeviceInfo");
}

} // namespace DMI
} // namespace ZData
