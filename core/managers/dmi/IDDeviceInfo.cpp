/*
 * Decodes the two identification replies into one device record and formats that record as text.
 * Both readers check the payload size before they touch a field, then take three numbers through
 * numberAt(); the id reader also splits the frame's fulltype into type and state.
 */
#include "IDDeviceInfo.h"

#include "core/common/EnumPrinter.h"
#include "core/managers/MDevice.h"

#include <QtEndian>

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
    // For example, 0x1012 gives type 0x012 and BOOTLOADER, while 0x0012 gives the same type and
    // MAINAPP.
    type = fulltype & TYPE_MASK;
    state = (fulltype & BOOTLOADER_BITS) != 0 ? EDeviceStates::BOOTLOADER : EDeviceStates::MAINAPP;
}

namespace {

// The index counts 32-bit words: index 2 reads bytes 8 to 11, so callers check for 12 bytes first.
quint32 numberAt(const QByteArray& payload, int index)
{
    return qFromLittleEndian<quint32>(payload.constData() + 4 * index);
}

} // namespace

bool IDDeviceInfo::readIdReply(quint16 fulltype, const QByteArray& payload)
{
    if (payload.size() < ID_AND_VERSION_SIZE)
        return false;
    id = QStringLiteral("%1-%2-%3").arg(numberAt(payload, 0)).arg(numberAt(payload, 1)).arg(numberAt(payload, 2));
    setFulltype(fulltype);
    // Needs setFulltype() first: the lookup goes by the masked type, without the bootloader bits.
    deviceClass = MDevice::instance()->firmwareVersionFor(type).deviceClass;
    return true;
}

bool IDDeviceInfo::readFirmwareReply(const QByteArray& payload)
{
    if (payload.size() < ID_AND_VERSION_SIZE)
        return false;
    firmwareVersion = ZCore::TVersion(numberAt(payload, 0), numberAt(payload, 1), numberAt(payload, 2));
    return true;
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
