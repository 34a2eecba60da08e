/*
 * Drives two timers from signals of the command queue, the serial port and the device scanner. The
 * keep-alive timer runs from the moment the queue becomes empty until a command is pushed or the
 * serial port closes or is lost. A reconnect goes from slotInitReconnect through a scan to
 * slotIdentifiedDevice, which reopens the port, and ends in slotPortOpened or at a time-out. It
 * depends on the remembered device id, which a finished start-up stores and stopReconnect clears.
 */
#include "MConnection.h"

#include "core/common/EDeviceClasses.h"
#include "core/common/EDeviceCommands.h"
#include "core/common/modules/Dialogs.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceID.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"

#include <QDebug>

namespace ZData {

MConnection::MConnection() = default;

QString MConnection::tag() const
{
    static const QString the_tag = QStringLiteral("MConnection");
    return the_tag;
}

// The unique connections let init run again without a slot being called twice for one signal.
bool MConnection::init()
{
    qDebug().noquote() << tag() << ">> ZData::MConnection::init..";
    DM::CommandQueue* queue = DM::CommandQueue::instance();
    DM::SerialPort* serial_port = DM::SerialPort::instance();

    _keepAliveTimer.setSingleShot(false);
    _keepAliveTimer.setInterval(TLinkTiming::scaled(KEEP_ALIVE_INTERVAL_MS));
    connect(&_keepAliveTimer, &QTimer::timeout, this, &MConnection::slotKeepAliveTimeout, Qt::UniqueConnection);
    connect(queue, &DM::CommandQueue::signalPushedNewCommand, this, &MConnection::slotStopKeepAlive,
            Qt::UniqueConnection);
    connect(serial_port, &DM::SerialPort::signalClosed, this, &MConnection::slotStopKeepAlive, Qt::UniqueConnection);
    connect(serial_port, &DM::SerialPort::signalLost, this, &MConnection::slotStopKeepAlive, Qt::UniqueConnection);
    connect(queue, &DM::CommandQueue::signalBecameEmpty, this, &MConnection::slotStartKeepAlive,
            Qt::UniqueConnection);

    // Single shot, because slotReconnectTimeout decides at each time-out whether another wait
    // begins.
    _reconnectTimer.setSingleShot(true);
    _reconnectTimer.setInterval(TLinkTiming::scaled(RECONNECT_TIMEOUT_MS));
    connect(&_reconnectTimer, &QTimer::timeout, this, &MConnection::slotReconnectTimeout, Qt::UniqueConnection);
    connect(serial_port, &DM::SerialPort::signalOpened, this, &MConnection::slotPortOpened, Qt::UniqueConnection);
    connect(serial_port, &DM::SerialPort::signalLost, this, &MConnection::slotInitReconnect, Qt::UniqueConnection);
    connect(MDevice::instance(), &MDevice::signalStartupFinished, this, &MConnection::slotDeviceStartupFinished,
            Qt::UniqueConnection);
    return true;
}

// ---------------------------------------------------------------- keep-alive

void MConnection::slotStartKeepAlive()
{
    // Starting a running timer restarts its interval, so the first keep-alive comes one full
    // interval after the queue last became empty.
    _keepAliveTimer.start(TLinkTiming::scaled(KEEP_ALIVE_INTERVAL_MS));
}

void MConnection::slotStopKeepAlive()
{
    if (_keepAliveTimer.isActive())
        _keepAliveTimer.stop();
}

void MConnection::slotKeepAliveTimeout()
{
    // A device that runs no family (unknown type, old firmware, bootloader)
    // is left alone.
    if (ZCore::AppConfigurator::instance()->activeDeviceClass() == EDeviceClasses::DEFAULT)
        return;
    // Over the bridge a frame written abandons the one in flight. What is
    // still unanswered (the last keep-alive, say) is waited for instead: its
    // answer, or its time-out and one retry, tells whether the bridge and
    // the instrument behind it still live.
    const DM::TcpLink* tcp = DM::TcpLink::instance();
    if (tcp->isOpen() && tcp->isRequestInFlight())
        return;
    // Goes past the command queue: a pushed command would stop this very timer through
    // signalPushedNewCommand. With no link open the call returns without sending.
    MDevice::instance()->sendRequestNoReply(EDeviceCommands::D_KEEP_ALIVE, QByteArray(), 0);
}

// ---------------------------------------------------------------- auto-reconnect

void MConnection::setAutoReconnectAllowed(bool allowed)
{
    _autoReconnectEnabled = allowed;
}

// The id and the waiting mode are stored even while auto-reconnect is not allowed; only the scan
// is left out then.
void MConnection::initReconnect(const QString& device_id, bool keep_waiting)
{
    if (device_id.isEmpty()) {
        qWarning().noquote() << tag() << ">> tried to init reconnect using empty device id";
        return;
    }
    _deviceId = device_id;
    _keepWaiting = keep_waiting;
    slotInitReconnect();
}

// Also the slot for a lost port, where it relies on the id stored at the last start-up. A second
// call while a wait is running adds no second connection but restarts the time-out from zero.
void MConnection::slotInitReconnect()
{
    if (!_autoReconnectEnabled)
        return;
    if (_deviceId.isEmpty()) {
        showWarning("ql_err_autoreconnect_cannot_init");
        return;
    }
    qInfo().noquote() << tag() << ">> init auto-reconnect for device: " + _deviceId;
    MDeviceID* identification = MDeviceID::instance();
    connect(identification, &MDeviceID::signalIdentifiedDevice, this, &MConnection::slotIdentifiedDevice,
            Qt::UniqueConnection);
    // Scanning starts after the connection is made, so that a device identified at once is not
    // missed.
    identification->startScanning();
    _reconnectTimer.start(TLinkTiming::scaled(RECONNECT_TIMEOUT_MS));
    emit signalReconnecting();
}

void MConnection::slotIdentifiedDevice(DMI::IDDeviceInfo device_info)
{
    // Other instruments may be found by the same scan; only the one with the remembered id has its
    // port reopened. The port name is taken from the scan, as the device may come back under
    // another one.
    if (device_info.id.isEmpty() || device_info.id != _deviceId)
        return;
    DM::SerialPort* serial_port = DM::SerialPort::instance();
    serial_port->setPortName(device_info.portName);
    serial_port->reopen(true);
}

void MConnection::slotPortOpened()
{
    // Clears the stored id and ends the wait, so the id has to be read from MDevice again below.
    // It may still be empty here, before the start-up has asked for it; slotDeviceStartupFinished
    // then supplies it.
    stopReconnect();
    _autoReconnectEnabled = true;
    const QString device_id = MDevice::instance()->deviceInfo().id;
    if (device_id.isEmpty()) {
        qWarning().noquote() << tag() << ">> port opened, but device id is empty";
        return;
    }
    _deviceId = device_id;
}

void MConnection::slotDeviceStartupFinished()
{
    const QString device_id = MDevice::instance()->deviceInfo().id;
    if (device_id.isEmpty()) {
        qWarning().noquote() << tag() << ">> startup finished, but device id is empty";
        return;
    }
    _deviceId = device_id;
    qDebug().noquote() << tag() << ">> remembered connected device id: " + _deviceId;
}

// With _keepWaiting the scan and the time-out start over under the same id, without a new
// signalReconnecting. Otherwise auto-reconnect stays off until a port opens or
// setAutoReconnectAllowed turns it on.
void MConnection::slotReconnectTimeout()
{
    if (_keepWaiting) {
        qWarning().noquote() << tag()
                             << ">> auto-reconnect attempt timed out; continuing to wait for device: " + _deviceId;
        MDeviceID::instance()->startScanning();
        _reconnectTimer.start(TLinkTiming::scaled(RECONNECT_TIMEOUT_MS));
        return;
    }
    stopReconnect();
    _autoReconnectEnabled = false;
    emit signalFailedToReconnect();
    showWarning("ql_err_autoreconnect_failed");
}

// Forgets the id as well, so a later slotInitReconnect can only warn until an id is stored again.
// Disconnecting from the scanner keeps late scan results from reopening a port.
void MConnection::stopReconnect()
{
    _deviceId.clear();
    _keepWaiting = false;
    disconnect(MDeviceID::instance(), &MDeviceID::signalIdentifiedDevice, this, &MConnection::slotIdentifiedDevice);
    _reconnectTimer.stop();
}

void MConnection::showWarning(const char* text_id) const
{
    ZCore::UtilityModules::Dialogs::warning(tag() + QStringLiteral(" >> ") + qtTrId(text_id));
}

} // namespace ZData
