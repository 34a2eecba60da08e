#pragma once

#include "core/common/EDeviceCommands.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/dmi/ADeviceIDProbe.h"
#include "core/managers/dmi/IDDeviceInfo.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

namespace ZData {
namespace Transport::Abstract {
class ATransport;
}

namespace DMI {

// Identifies an instrument through a transport instead of a serial port:
// sends D_GET_DEVICE_ID, then D_GET_FIRMWARE_VERSION, reassembles the reply
// frames from the byte stream and reports one result. Malformed bytes are
// skipped one at a time. The transport is the caller's; the probe closes it
// when it finishes.
class TCPDeviceID : public ADeviceIDProbe {
    Q_OBJECT

public:
    enum EResult : quint16 {
        IDENTIFIED = 0,
        E_TRANSPORT = 2,
        E_SHORT_DEVICE_ID = 9,
        E_SHORT_FIRMWARE_VERSION = 10,
        E_REPLY_TIMEOUT = 11,
    };
    Q_ENUM(EResult)

    // The largest frame: header, 0xFFFF payload bytes and the CRC. Bytes
    // without a start byte are dropped once they pass it, so a peer that
    // never stops sending cannot grow the buffer without end.
    static constexpr int MAX_RX_BUFFER = 17 + 0xFFFF;
    static constexpr int DEFAULT_TIMEOUT_MS = 10000;

    explicit TCPDeviceID(QObject* parent = nullptr);
    ~TCPDeviceID() override;

    // Not owned; the probe follows its data and error signals.
    void setTransport(Transport::Abstract::ATransport* transport);
    // Time-out in ms for the whole identification; 0 waits forever.
    void setTimeout(int ms);
    // Opens the transport when needed, sends D_GET_DEVICE_ID (once the
    // transport has opened) and starts the time-out.
    void start();

    IDDeviceInfo deviceInfo() const;
    QString tag() const override;

signals:
    void signalGotResult(ZData::DMI::TCPDeviceID::EResult result);

public slots:
    void slotTransportDataReady();
    void slotTransportError(QString error);
    void slotTimerFinishTimeout();
    void slotTransportOpened();

private:
    void parse(const QByteArray& bytes);
    IDDeviceInfo& info() override;
    void sendCommand(EDeviceCommands command) override;
    void finishWith(quint16 result) override;
    void onReadDeviceId() override;
    void finish(EResult result);

    QTimer _timer;
    QPointer<Transport::Abstract::ATransport> _transport;
    std::unique_ptr<IDDeviceInfo> _device_info;
    QByteArray _rxBuffer;
    int _timeoutMs = DEFAULT_TIMEOUT_MS;
    // Between start() and its one result.
    bool _running = false;
    // Started on a transport that was still connecting.
    bool _awaitingOpen = false;
};

} // namespace DMI
} // namespace ZData
