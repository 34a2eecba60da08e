/*
 * Runs one identification over a serial port, driven by the signals of the port and of a
 * single-shot timer. start() opens the port and sends the id request; parseReply() checks what
 * each read delivers and hands a good frame to the inherited takeReply(), which asks for the
 * firmware version or ends the run. Results go out through finish(), where _running lets only the
 * first one close the port and be emitted.
 */
#include "SerialDeviceID.h"

#include "core/common/ZAssert.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TLinkTiming.h"

#include <QDebug>
#include <QtEndian>

// Log readers match the soft assertions by line: keep them on 59 and 76.
namespace ZData {
namespace DMI {

namespace {

constexpr char FRAME_START = char(0xAA);
constexpr int HEADER_SIZE = 13;         // start byte and six words
// A reply with 12 payload bytes is thus 17 + 12 = 29 bytes long.
constexpr int FRAME_OVERHEAD = 17;      // header and CRC-32
} // namespace

SerialDeviceID::SerialDeviceID(int index)
    : ADeviceIDProbe({IDENTIFIED, E_SHORT_DEVICE_ID, E_SHORT_FIRMWARE_VERSION})
    , _index(index)
    , _device_info(std::make_unique<IDDeviceInfo>())
{
    // Queued connections can carry the result only when its type is registered.
    qRegisterMetaType<ZData::DMI::SerialDeviceID::EResult>();
    _timer.setSingleShot(true);
    connect(&_port, &QSerialPort::readyRead, this, &SerialDeviceID::slotReadData);
    connect(&_port, &QSerialPort::errorOccurred, this, &SerialDeviceID::slotProcessError);
    connect(&_timer, &QTimer::timeout, this, &SerialDeviceID::slotTimerFinishTimeout);
}

SerialDeviceID::~SerialDeviceID() = default;

QString SerialDeviceID::tag() const
{
    return QStringLiteral("SerialDeviceID#%1 [ %2 ]").arg(_index).arg(_portName);
}

void SerialDeviceID::setTimeout(int ms)
{
    _timeoutMs = ms;
}

void SerialDeviceID::resetForReuse()
{
    // Cleared before the port closes, so that an error signalled by closing does not become a
    // result.
    _running = false;
    _timer.stop(); // else a released probe would still time out and report
    if (_port.isOpen())
        _port.close();
    if (Z_ASSERT_PTR(_device_info))
        _device_info->reset();
}

IDDeviceInfo SerialDeviceID::deviceInfo() const
{
    return _device_info ? *_device_info : IDDeviceInfo();
}

// resetForReuse() clears the record's port name, so this has to be called after it and before
// start().
void SerialDeviceID::setup(const DM::TPortSettings& settings)
{
    _port.setPortName(settings.portName);
    _port.setBaudRate(settings.baudRate, QSerialPort::AllDirections);
    _port.setDataBits(QSerialPort::DataBits(settings.dataBits));
    _port.setParity(QSerialPort::Parity(settings.parity));
    _port.setStopBits(QSerialPort::StopBits(settings.stopBits));
    _port.setFlowControl(QSerialPort::FlowControl(settings.flowControl));
    if (Z_ASSERT_PTR(_device_info))
        _device_info->portName = settings.portName;
    _portName = settings.portName;
}

void SerialDeviceID::start()
{
    qDebug().noquote() << tag() << ">> ZData::DMI::SerialDeviceID::start..";
    _running = true;
    // QSerialPort signals the error from within a failing open(). The flag makes
    // slotProcessError() skip it, so the result is E_OPEN_PORT and not E_SERIAL_ERROR.
    _opening = true;
    const bool opened = _port.open(QIODevice::ReadWrite);
    _opening = false;
    if (!opened) {
        qWarning().noquote() << tag() << ">> failed to open port";
        finish(E_OPEN_PORT);
        return;
    }
    // Bytes left over from earlier traffic would otherwise be judged as the reply.
    _port.clear(QSerialPort::AllDirections);
    qDebug().noquote() << tag() << ">> port is open. Identifying the device..";
    sendCommand(EDeviceCommands::D_GET_DEVICE_ID);
    // Sending may already have ended the run through a port error; the timer must not start after
    // that.
    if (_running && _timeoutMs != 0)
        _timer.start(TLinkTiming::scaled(_timeoutMs));
}

// Requests carry no payload. The port buffers the write, so a failed transmission shows up later
// in slotProcessError().
void SerialDeviceID::sendCommand(EDeviceCommands command)
{
    TCommandHeader header(quint16(command), 0, 0, 0, 0, 0);
    QByteArray frame;
    MDeviceMessage::instance()->buildFrame(header, QByteArray(), frame, false);
    _port.write(frame);
}

void SerialDeviceID::slotReadData()
{
    // Read before the check, so that bytes no run is waiting for are taken out of the port and
    // dropped.
    const QByteArray bytes = _port.readAll();
    if (_running)
        parseReply(bytes);
}

// One read is judged on its own: nothing is carried over to the next.
void SerialDeviceID::parseReply(const QByteArray& bytes)
{
    const int start = bytes.indexOf(FRAME_START);
    if (start < 0) {
        qWarning().noquote() << tag() << ">> parsing failed: cannot find FRAME_START";
        finish(E_NO_FRAME_START);
        return;
    }
    // Noise ahead of the start byte is cut off; the sizes and offsets below count from the start
    // byte.
    const QByteArray frame = bytes.mid(start);
    TCommandHeader header;
    // The size is tested first, so readHeader() is given at least the 13 header bytes.
    if (frame.size() < HEADER_SIZE || !MDeviceMessage::readHeader(frame, header)) {
        qWarning().noquote() << tag() << ">> parsing failed: not enough data to read reply header";
        finish(E_SHORT_HEADER);
        return;
    }
    if (!header.isChecksumValid()) {
        qWarning().noquote() << tag() << ">> parsing failed: invalid header checksum";
        finish(E_HEADER_CHECKSUM);
        return;
    }
    // The length is used only once the header checksum has vouched for it. With a length of 12,
    // all 29 bytes must have come in this one read.
    if (frame.size() < FRAME_OVERHEAD + int(header.length())) {
        qWarning().noquote() << tag() << ">> parsing failed: not enough data to read reply raw data";
        finish(E_SHORT_PAYLOAD);
        return;
    }
    const QByteArray payload = frame.mid(HEADER_SIZE, header.length());
    // The CRC is taken from the end of the read, so trailing bytes fail it.
    if (!MDeviceMessage::checkFrameCrc(header, payload, frame.right(4))) {
        qWarning().noquote() << tag() << ">> parsing failed: invalid frame checksum";
        finish(E_FRAME_CHECKSUM);
        return;
    }

    takeReply(header, payload);
}

IDDeviceInfo& SerialDeviceID::info()
{
    return *_device_info;
}

// The codes given to the base class are EResult values, so the cast back yields the same
// enumerator.
void SerialDeviceID::finishWith(quint16 result)
{
    finish(EResult(result));
}

void SerialDeviceID::slotProcessError(QSerialPort::SerialPortError error)
{
    // Errors of a failed open, of a finished probe or of its own close are
    // not a second result.
    if (error == QSerialPort::NoError || _opening || !_running)
        return;
    QString error_name;
    QDebug(&error_name).nospace().noquote() << _port.error();
    qWarning().noquote() << tag() << ">> got error: " + error_name + "\nError text: " + _port.errorString();
    finish(E_SERIAL_ERROR);
}

void SerialDeviceID::slotTimerFinishTimeout()
{
    if (!_running)
        return;
    qWarning().noquote() << tag() << ">> reply timeout";
    finish(E_REPLY_TIMEOUT);
}

// _running is cleared before the port closes, so an error raised by closing is ignored. The signal
// is emitted last, so a directly connected receiver finds the port closed and the timer stopped.
void SerialDeviceID::finish(EResult result)
{
    if (!_running)
        return;
    _running = false;
    if (_port.isOpen())
        _port.close();
    _timer.stop();
    emit signalGotResult(result);
}

} // namespace DMI
} // namespace ZData
