#pragma once

#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

namespace ZData {
namespace DM {

// The USB virtual serial port of the instrument. Opens with fixed line
// settings, lets the line settle before it reports itself opened, and feeds
// every received byte to the frame receiver. The device manager writes
// frames into port() directly.
class SerialPort : public QObject, public ZCore::TSingleton<SerialPort>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<SerialPort>;

public:
    QString tag() const override;
    bool init() override;

    // Set by the device connector or auto-reconnect before an open.
    void setPortName(const QString& port_name) { _portName = port_name; }
    QString portName() const { return _portName; }

    // device_id names the device expected behind the port; a busy port is
    // left to auto-reconnect for it.
    void open(const QString& device_id);
    void reopen(bool apply_settings);
    void close(bool emit_closing);
    void applySettings();

    QSerialPort& port() { return _port; }
    bool isOpen() const { return _port.isOpen(); }

signals:
    void signalOpening();
    void signalOpened();
    void signalClosing();
    void signalClosed();
    void signalLost();

public slots:
    void slotReadData();
    void slotErrorOccurred(QSerialPort::SerialPortError error);

private:
    SerialPort();
    ~SerialPort() override = default;

    void openPort();
    void finishOpen();
    // The device at the other end of the open port has hung up.
    bool hasHungUp() const;

    QSerialPort _port;
    QString _portName;
    int _baudRate = 115200;
    int _dataBits = 8;
    int _parity = 0;
    int _stopBits = 1;
    int _flowControl = 0;
    // One pending settle per open; stopped by close, so a port closed or
    // reopened meanwhile is never reported opened by an older attempt.
    QTimer _settleTimer;
    // Closing a vanished device fails again inside QSerialPort::close and
    // reports that error synchronously; it must not start another close.
    bool _closing = false;
};

} // namespace DM
} // namespace ZData
