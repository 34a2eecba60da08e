#pragma once

#include "core/common/EDeviceCommands.h"
#include "core/common/IObjectPoolItem.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/dm/TPortSettings.h"
#include "core/managers/dmi/ADeviceIDProbe.h"
#include "core/managers/dmi/IDDeviceInfo.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <memory>

namespace ZData {
namespace DMI {

// Asks one serial port which instrument is behind it: opens the port, sends
// D_GET_DEVICE_ID and then D_GET_FIRMWARE_VERSION, checks every reply frame
// itself and reports exactly one result per start. Everything the port
// delivers is outside input. Pooled by the identification manager.
class SerialDeviceID : public ADeviceIDProbe, public ZCore::IObjectPoolItem {
    Q_OBJECT

public:
    enum EResult : quint16 {
        IDENTIFIED = 0,
        E_OPEN_PORT = 1,
        E_SERIAL_ERROR = 2,
        E_NO_FRAME_START = 3,
        E_SHORT_HEADER = 4,
        E_HEADER_CHECKSUM = 5,
        E_SHORT_PAYLOAD = 6,
        E_FRAME_CHECKSUM = 7,
        E_SHORT_DEVICE_ID = 8,
        E_SHORT_FIRMWARE_VERSION = 9,
        E_REPLY_TIMEOUT = 10,
    };
    Q_ENUM(EResult)

    // index: the probe's number in its pool.
    explicit SerialDeviceID(int index);
    ~SerialDeviceID() override;

    // Reply time-out in ms for the whole identification; 0 waits forever.
    void setTimeout(int ms);
    void setup(const DM::TPortSettings& settings);
    void start();

    IDDeviceInfo deviceInfo() const;
    int index() const { return _index; }

    QString tag() const override;
    // Ends a running identification without a result and clears the record.
    void resetForReuse() override;

signals:
    void signalGotResult(ZData::DMI::SerialDeviceID::EResult result);

public slots:
    void slotReadData();
    void slotProcessError(QSerialPort::SerialPortError error);
    void slotTimerFinishTimeout();

private:
    IDDeviceInfo& info() override;
    void sendCommand(EDeviceCommands command) override;
    void finishWith(quint16 result) override;
    void parseReply(const QByteArray& bytes);
    void finish(EResult result);

    const int _index;
    QSerialPort _port;
    std::unique_ptr<IDDeviceInfo> _device_info;
    QString _portName;
    QTimer _timer;
    int _timeoutMs = 0;
    // Between start() and its one result.
    bool _running = false;
    // A failed open also reports a port error; the open's own result stands.
    bool _opening = false;
};

} // namespace DMI
} // namespace ZData
