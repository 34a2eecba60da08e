/*
 * Drives a QSerialPort behind the transport interface. init() makes the port and wires its
 * signals, setConfig() stores the name of the port, and open() applies the settings and opens it.
 * Incoming bytes stay in the port: slotReadyRead() only announces them, and readAll() fetches
 * them. The inherited _state decides what is allowed: write() works only in CONNECTED, and a
 * reported error moves the state to CONNECTION_ERROR.
 */
#include "SerialTransport.h"

namespace ZData::Transport {

namespace {
constexpr qint32 BAUD_RATE = 115200;
}

SerialTransport::SerialTransport(QObject* parent)
    : ATransport(parent)
{
}

SerialTransport::~SerialTransport()
{
    // Closes the port directly rather than through close(), so no closing signals go out during
    // destruction. The port object itself is a child of this transport, and Qt deletes it.
    if (_port && _port->isOpen())
        _port->close();
}

bool SerialTransport::init()
{
    // A repeated init() keeps the existing port; connecting again would deliver its signals twice.
    if (!_port) {
        _port = new QSerialPort(this);
        connect(_port, &QSerialPort::readyRead, this, &SerialTransport::slotReadyRead);
        connect(_port, &QSerialPort::errorOccurred, this, &SerialTransport::slotErrorOccurred);
    }
    return true;
}

QString SerialTransport::name() const
{
    return QStringLiteral("SerialTransport[%1]").arg(_config.name);
}

void SerialTransport::setConfig(const TTransportConfig& config)
{
    _config = config;
}

TTransportConfig SerialTransport::config() const
{
    return _config;
}

void SerialTransport::open()
{
    // Without a preceding init() there is no port, and the call does nothing. CONNECTION_ERROR is
    // let through, so opening can be tried again.
    if (_state == CONNECTING || _state == CONNECTED || !_port)
        return;
    emit signalOpening();
    // Set before the port is opened, because errorOccurred can arrive while _port->open() still
    // runs; the CONNECTION_ERROR it sets then stays in place when that call returns false.
    _state = CONNECTING;
    _port->setPortName(_config.name);
    _port->setBaudRate(BAUD_RATE);
    _port->setDataBits(QSerialPort::Data8);
    _port->setParity(QSerialPort::NoParity);
    _port->setStopBits(QSerialPort::OneStop);
    _port->setFlowControl(QSerialPort::NoFlowControl);
    // A failure arrives through errorOccurred.
    if (_port->open(QIODevice::ReadWrite)) {
        _state = CONNECTED;
        emit signalOpened();
    }
}

void SerialTransport::close()
{
    if (_state == DISCONNECTED)
        return;
    emit signalClosing();
    // After a failed open the port is not open, but the state still goes to DISCONNECTED and both
    // signals still go out.
    if (_port && _port->isOpen())
        _port->close();
    _state = DISCONNECTED;
    emit signalClosed();
}

bool SerialTransport::isOpen() const
{
    return _state == CONNECTED;
}

qint64 SerialTransport::write(const QByteArray& data)
{
    if (!isOpen() || !_port)
        return -1;
    // QSerialPort buffers writes, so the result counts the bytes it accepted, not those already
    // sent on the line.
    return _port->write(data);
}

QByteArray SerialTransport::readAll()
{
    return _port ? _port->readAll() : QByteArray();
}

SerialTransport::EState SerialTransport::state() const
{
    return _state;
}

QString SerialTransport::stateText() const
{
    return stateTextOf(_state, _config.name);
}

bool SerialTransport::isAvailable() const
{
    return true;
}

QString SerialTransport::errorText(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return QStringLiteral("Device not found");
    case QSerialPort::PermissionError: return QStringLiteral("Permission denied");
    case QSerialPort::OpenError: return QStringLiteral("Failed to open port");
    case QSerialPort::ParityError: return QStringLiteral("Parity error");
    case QSerialPort::FramingError: return QStringLiteral("Framing error");
    case QSerialPort::BreakConditionError: return QStringLiteral("Break condition detected");
    case QSerialPort::WriteError: return QStringLiteral("Write error");
    case QSerialPort::ReadError: return QStringLiteral("Read error");
    case QSerialPort::ResourceError: return QStringLiteral("Resource error");
    case QSerialPort::UnsupportedOperationError: return QStringLiteral("Unsupported operation");
    case QSerialPort::UnknownError: return QStringLiteral("Unknown error");
    case QSerialPort::TimeoutError: return QStringLiteral("Timeout");
    case QSerialPort::NotOpenError: return QStringLiteral("Port not open");
    case QSerialPort::NoError: break;
    }
    return QStringLiteral("Unknown error");
}

void SerialTransport::slotReadyRead()
{
    emit signalDataReady();
}

void SerialTransport::slotErrorOccurred(QSerialPort::SerialPortError error)
{
    // NoError is no failure and must not take a working connection out of CONNECTED.
    if (error == QSerialPort::NoError)
        return;
    _state = CONNECTION_ERROR;
    emit signalError(errorText(error));
}

} // namespace ZData::Transport
