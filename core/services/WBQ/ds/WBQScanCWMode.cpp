/*
 * Takes the scan from sweeping to a generator held on one frequency, and back. setUsed(true) arms
 * handlers on the scan's iteration signals; when the iteration finishes, a command is queued whose
 * callback builds and sends the CW request. acknowledge() then completes the switch by emitting
 * signalCWModeEnabledSent. Switching off needs no reply: the scan is unpaused and the same signal
 * goes out at once.
 */
#include "WBQScanCWMode.h"

#include "core/common/EDeviceCommands.h"
#include "core/managers/MDevice.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/services/WBQ/SWBQDataScan.h"

#include <QDataStream>
#include <QDebug>
#include <algorithm>
#include <limits>
#include <utility>

namespace ZData {
namespace WBQ {
namespace DS {

WBQScanCWMode::WBQScanCWMode(SWBQDataScan* scan, std::function<quint8()> bandwidth_idx)
    : QObject(scan)
    , _scan(scan)
    , _bandwidth_idx(std::move(bandwidth_idx))
{
}

WBQScanCWMode::~WBQScanCWMode() {}

// The data scan's log lines, as before the mode had its own class.
QString WBQScanCWMode::tag() const
{
    return _scan->tag();
}

qint64 WBQScanCWMode::wholeHertz(double hz)
{
    // Written as a negation so that NaN, which fails the comparison, gives 0 too.
    if (!(hz > 0.0))
        return 0;
    // The limit lies just under 2^63 (about 9.223e18); converting a double of 2^63 or more to
    // qint64 would be undefined.
    if (hz >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(hz);
}

bool WBQScanCWMode::isUsed() const
{
    return _used;
}

bool WBQScanCWMode::isSwitchPending() const
{
    // True from setUsed(true) until the handler runs or is dropped, as disconnecting clears the
    // connection handle.
    return bool(_on_finished);
}

bool WBQScanCWMode::isAcknowledgedBy(quint32 request) const
{
    return _awaiting_ack && request == _request;
}

const ZCore::TFrequency* WBQScanCWMode::value() const
{
    return &_value;
}

void WBQScanCWMode::disconnectHandlers()
{
    disconnect(_on_preparing);
    disconnect(_on_finished);
    _on_preparing = QMetaObject::Connection();
    _on_finished = QMetaObject::Connection();
}

void WBQScanCWMode::setUsed(bool enabled)
{
    if (enabled == _used)
        return;
    _used = enabled;
    qInfo().noquote() << tag() << ">> changed cw mode to: " + QString::number(enabled ? 1 : 0);
    emit signalChangedUseCWMode(enabled);

    // A switch into CW mode that is still waiting for the end of its slice
    // is called off with it.
    disconnectHandlers();
    if (!enabled) {
        qWarning().noquote() << tag() << ">> firing up scanner..";
        _scan->setIsPaused(false, true);
        emit signalCWModeEnabledSent();
        return;
    }

    qWarning().noquote() << tag() << ">> shutting down scanner..";
    // Connected before the paused branch below emits the signal, which would otherwise go unheard.
    _on_finished = connect(_scan, &SWBQDataScan::signalFinishedIteration, this, [this] {
        disconnect(_on_finished);
        // Marks the coming acknowledgement as the one that ends the switch; with the flag clear,
        // as after a mere value change, acknowledge() emits nothing.
        _enabled_pending = true;
        pushGeneratorModeCommand();
    });
    if (_scan->isPaused()) {
        // No slice in flight: the iteration ends here.
        _scan->slotSystemStop();
        emit _scan->signalFinishedIteration();
        return;
    }
    // While sweeping, the stop is held back until the scan prepares its next iteration, so the
    // current slice is not cut short.
    _on_preparing = connect(_scan, &SWBQDataScan::signalPreparingNextIteration, this, [this] {
        disconnect(_on_preparing);
        _scan->slotSystemStop();
    });
}

void WBQScanCWMode::setValue(double hz)
{
    _value = ZCore::TFrequency(hz);
    qDebug().noquote() << tag() << ">> changed cw value to: " + QString::number(quint64(wholeHertz(hz)));
    if (_used)
        pushGeneratorModeCommand();
}

void WBQScanCWMode::clampValue(double lo_hz, double hi_hz)
{
    // With limits of 1 and 3 GHz, a value of 5 GHz becomes 3 GHz.
    _value = ZCore::TFrequency(std::max(lo_hz, std::min(hi_hz, _value.hz())));
}

void WBQScanCWMode::acknowledge()
{
    _awaiting_ack = false;
    if (!_enabled_pending)
        return;
    _enabled_pending = false;
    emit signalCWModeEnabledSent();
}

void WBQScanCWMode::resendAfterCalibration()
{
    // A sweep request would take the generator off the CW frequency, and its
    // reply would be taken for a CW acknowledgement.
    if (!_used || isSwitchPending())
        return;
    qDebug().noquote() << tag() << ">> cw mode on, re-sending the cw command";
    pushGeneratorModeCommand();
}

void WBQScanCWMode::deactivate()
{
    _enabled_pending = false;
    _awaiting_ack = false;
}

void WBQScanCWMode::reset()
{
    deactivate();
    _used = false;
    disconnectHandlers();
    emit signalChangedUseCWMode(false);
}

void WBQScanCWMode::pushGeneratorModeCommand()
{
    DM::CommandQueue::instance()->pushCommand(
        EDeviceCommands::DA_GET_SCAN_DATA, [this](const TCommandHeader& header) { requestSetGeneratorMode(header); },
        0, false);
}

void WBQScanCWMode::requestSetGeneratorMode(const TCommandHeader& header)
{
    // The value is read when the callback runs, so a change made while the command was queued is
    // already included.
    const qint64 hz = wholeHertz(_value.hz());
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    // Ten bytes: the bandwidth index, a point count of 1 and the frequency in 8 bytes, the layout
    // WBQScanSliceCodec::requestPayload() gives a one-point slice.
    stream << qint8(_bandwidth_idx()) << qint8(1) << hz;
    qInfo().noquote() << tag() << ">> requesting set generator mode for value: " + QString::number(hz);
    _awaiting_ack = true;
    MDevice::instance()->sendRequest(EDeviceCommands(header.command()), payload, 0);
    // Taken after sendRequest(), so that it is this request's number that isAcknowledgedBy()
    // compares.
    _request = MDevice::instance()->requestInHand();
}

} // namespace DS
} // namespace WBQ
} // namespace ZData
