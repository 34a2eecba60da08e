/*
 * Opens, watches and closes one serial line and turns what QSerialPort reports into the link's own
 * signals. Opening first closes the port, then announces signalOpening; signalOpened follows only
 * when the settle timer fires on a port that is still open. Received bytes go straight to
 * MDeviceMessage. An error closes the port, and signalLost follows if the error means that the
 * device is gone. init must run before the first open, or neither bytes nor errors are handled.
 */
#include "SerialPort.h"

#include "core/common/ZAssert.h"
#include "core/managers/MConnection.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dmi/ISerialPortLister.h"

#include <QDebug>
#include <QMetaEnum>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace ZData {
namespace DM {

SerialPort::SerialPort()
{
    _settleTimer.setSingleShot(true);
    connect(&_settleTimer, &QTimer::timeout, this, &SerialPort::finishOpen);
}

QString SerialPort::tag() const
{
    return QStringLiteral("SerialPort");
}

bool SerialPort::init()
{
    qDebug().noquote() << tag() << ">> ZData::DM::SerialPort::init..";
    // Unique connections, so calling init again does not make a block of bytes or an error arrive
    // twice.
    connect(&_port, &QSerialPort::readyRead, this, &SerialPort::slotReadData, Qt::UniqueConnection);
    connect(&_port, &QSerialPort::errorOccurred, this, &SerialPort::slotErrorOccurred, Qt::UniqueConnection);
    // Made here rather than by the receiver, so the receiver builds without
    // the port (the fuzz target takes the receiver alone).
    connect(this, &SerialPort::signalClosed, MDeviceMessage::instance(), &MDeviceMessage::slotLinkClosed,
            Qt::UniqueConnection);
    return true;
}

void SerialPort::open(const QString& device_id)
{
    // Asks about the name given to setPortName, so that has to be set before open.
    if (DMI::ISerialPortLister::current()->isBusy(_portName)) {
        if (device_id.isEmpty()) {
            qWarning().noquote() << tag() << ">> port is busy, but given device id is empty";
            return;
        }
        qWarning().noquote() << tag()
                             << ">> tried to open port when it is busy. Waiting for port using auto-reconnect..";
        return MConnection::instance()->initReconnect(device_id, false);
    }
    close(true);
    emit signalOpening();
    applySettings();
    openPort();
}

// Skips the busy check that open makes. Without apply_settings the port keeps the name and line
// settings it last received, so a new setPortName has no effect yet.
void SerialPort::reopen(bool apply_settings)
{
    close(true);
    emit signalOpening();
    if (apply_settings)
        applySettings();
    openPort();
}

void SerialPort::slotReadData()
{
    const QByteArray bytes = _port.readAll();
    const qint64 bytes_left = _port.bytesAvailable();
    Z_ASSERT(bytes_left == 0);
    MDeviceMessage::instance()->receive(bytes);
}

void SerialPort::openPort()
{
    // A failed open is reported through errorOccurred.
    if (_port.open(QIODevice::ReadWrite))
        _settleTimer.start(TLinkTiming::scaled(TLinkTiming::SERIAL_SETTLE_MS));
}

void SerialPort::finishOpen()
{
    if (!_port.isOpen())
        return;
    // Drops what either buffer still holds from the settling time, before listeners of
    // signalOpened start to talk.
    _port.clear(QSerialPort::AllDirections);
    qInfo().noquote() << tag() << ">> opened";
    TCommandHeader::resetFrameIndex();
    const QString rule(52, QLatin1Char('='));
    qInfo().noquote() << rule;
    qInfo().noquote() << "               Started new session";
    qInfo().noquote() << rule;
    emit signalOpened();
}

// With emit_closing, signalClosing goes out even when nothing was open; signalClosed follows only
// if this call really closed the port.
void SerialPort::close(bool emit_closing)
{
    _settleTimer.stop();
    if (emit_closing)
        emit signalClosing();
    if (!_port.isOpen() || _closing)
        return;
    _closing = true;
    _port.close();
    // Cleared before signalClosed, so a listener may open and close the port again from there.
    _closing = false;
    qInfo().noquote() << tag() << ">> closed";
    emit signalClosed();
}

void SerialPort::applySettings()
{
    qInfo().noquote() << tag()
                      << QStringLiteral(">> updated config: ")
                             + QStringLiteral("\nPort name: %1\nBaud rate: %2\nData bits: %3\nParity:    %4\n"
                                              "Stop bits: %5\nFlow:      %6\n")
                                   .arg(_portName, QString::number(_baudRate), QString::number(_dataBits),
                                        QString::number(_parity), QString::number(_stopBits),
                                        QString::number(_flowControl));
    _port.setPortName(_portName);
    _port.setBaudRate(_baudRate, QSerialPort::AllDirections);
    _port.setDataBits(QSerialPort::DataBits(_dataBits));
    _port.setParity(QSerialPort::Parity(_parity));
    _port.setStopBits(QSerialPort::StopBits(_stopBits));
    _port.setFlowControl(QSerialPort::FlowControl(_flowControl));
}

bool SerialPort::hasHungUp() const
{
#ifdef Q_OS_UNIX
    const int fd = int(_port.handle());
    if (fd < 0)
        return false;
    pollfd request{fd, POLLIN, 0};
    // The time-out of 0 makes poll return at once. It reports POLLHUP although only POLLIN is
    // requested, and the mask keeps plain unread data from counting as a hang-up.
    return ::poll(&request, 1, 0) > 0 && (request.revents & POLLHUP) != 0;
#else
    return false;
#endif
}

void SerialPort::slotErrorOccurred(QSerialPort::SerialPortError error)
{
    // NoError is no failure and must not close the port; errors raised during a close belong to
    // that close.
    if (error == QSerialPort::NoError || _closing)
        return;
    // A read error of a device that hung up (end of file on the terminal:
    // a pulled adapter, a closed pseudo-terminal) means the device is gone.
    // Asked before the port closes.
    const bool hung_up = error == QSerialPort::ReadError && hasHungUp();
    close(true);
    const QMetaEnum errors = QMetaEnum::fromType<QSerialPort::SerialPortError>();
    qWarning().noquote() << tag()
                         << QStringLiteral(">> error: %1\nDetails: %2")
                                .arg(QString::fromLatin1(errors.valueToKey(_port.error())), _port.errorString());
    // Other errors, such as a failed write, still close the port but do not report the device
    // lost.
    if (error == QSerialPort::DeviceNotFoundError || error == QSerialPort::PermissionError
        || error == QSerialPort::ResourceError || error == QSerialPort::UnknownError || hung_up)
        emit signalLost();
}

} // namespace DM
} // namespace ZData
