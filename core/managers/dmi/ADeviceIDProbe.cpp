/*
 * Turns checked reply frames into the two steps of an identification: the id reply fills the
 * record and triggers the firmware request, and the firmware reply completes the run. takeReply()
 * picks the step from the frame's command and from the id already stored in info(), so no separate
 * step counter is kept. Sending, the record and the ending belong to the derived probe.
 */
#include "ADeviceIDProbe.h"

#include "core/common/EnumPrinter.h"
#include "core/managers/dmi/IDDeviceInfo.h"

#include <QDebug>

namespace ZData {
namespace DMI {

ADeviceIDProbe::ADeviceIDProbe(TResultCodes codes, QObject* parent)
    : QObject(parent)
    , _codes(codes)
{
}

ADeviceIDProbe::~ADeviceIDProbe() = default;

void ADeviceIDProbe::takeReply(const TCommandHeader& header, const QByteArray& payload)
{
    const EDeviceCommands command = EDeviceCommands(header.command());
    // A stored id is the only sign that the first step is done, so the record must be reset before
    // a new run.
    if (command == EDeviceCommands::D_GET_FIRMWARE_VERSION && !info().id.isEmpty()) {
        if (processReplyFWVersion(payload)) {
            info().seen = 1;
            finishWith(_codes.identified);
        }
    } else if (command == EDeviceCommands::D_GET_DEVICE_ID) {
        // The time-out started with the identification covers both replies.
        if (processReplyID(header, payload)) {
            // The hook runs before the next request, so the probe has noted the id even if sending
            // ends the run.
            onReadDeviceId();
            sendCommand(EDeviceCommands::D_GET_FIRMWARE_VERSION);
        }
    } else {
        // A version before any id would identify nobody: not asked for yet.
        qWarning().noquote() << tag() << ">> ignored command: " + ZCore::EnumPrinter<EDeviceCommands>::toString(command);
    }
}

bool ADeviceIDProbe::processReplyID(const TCommandHeader& header, const QByteArray& payload)
{
    qDebug().noquote() << tag() << ">> " + QLatin1String(metaObject()->className()) + "::processReplyID..";
    if (!info().readIdReply(header.fulltype(), payload)) {
        qWarning().noquote() << tag() << ">> failed to process device id: not enough data";
        // This ends the run; the false below keeps takeReply() from asking for the firmware
        // version afterwards.
        finishWith(_codes.short_device_id);
        return false;
    }
    return true;
}

bool ADeviceIDProbe::processReplyFWVersion(const QByteArray& payload)
{
    qDebug().noquote() << tag() << ">> " + QLatin1String(metaObject()->className()) + "::processReplyFWVersion..";
    if (!info().readFirmwareReply(payload)) {
        qWarning().noquote() << tag() << ">> failed to process device firmware version: not enough data";
        finishWith(_codes.short_firmware_version);
        return false;
    }
    return true;
}

} // namespace DMI
} // namespace ZData
