#pragma once

#include "core/common/EDeviceCommands.h"
#include "core/common/ITaggable.h"
#include "core/managers/TCommandHeader.h"

#include <QByteArray>
#include <QObject>

namespace ZData {
namespace DMI {

struct IDDeviceInfo;

// The steps an identification takes with each checked reply frame, the same
// over a serial port and through a transport: the device id first, then the
// firmware version; anything else is ignored. The probes differ in how
// they send, in how they end and in their result codes.
class ADeviceIDProbe : public QObject, public ZCore::ITaggable {
    Q_OBJECT

protected:
    // The probe's own result codes for the outcomes decided here.
    struct TResultCodes {
        quint16 identified;
        quint16 short_device_id;
        quint16 short_firmware_version;
    };

    explicit ADeviceIDProbe(TResultCodes codes, QObject* parent = nullptr);
    ~ADeviceIDProbe() override;

    // One whole frame whose header checksum and CRC have been checked.
    void takeReply(const TCommandHeader& header, const QByteArray& payload);

    virtual IDDeviceInfo& info() = 0;
    virtual void sendCommand(EDeviceCommands command) = 0;
    // Ends the identification with one of the probe's result codes.
    virtual void finishWith(quint16 result) = 0;
    // The device id has been read; the firmware version is asked next.
    virtual void onReadDeviceId() {}

private:
    bool processReplyID(const TCommandHeader& header, const QByteArray& payload);
    bool processReplyFWVersion(const QByteArray& payload);

    const TResultCodes _codes;
};

} // namespace DMI
} // namespace ZData
