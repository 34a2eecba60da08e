#include "ASDataScan.h"

#include "core/managers/MDevice.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"

#include <QDebug>
#include <QPointer>
#include <QScopedValueRollback>

namespace ZData {
namespace Abstract {

ASDataScan::ASDataScan(QObject* parent)
    : QObject(parent)
{
}

ASDataScan::~ASDataScan() {}

bool ASDataScan::isPaused() const
{
    return _is_paused;
}

void ASDataScan::setIsPaused(bool paused, bool notify)
{
    applyPaused(paused);
    if (notify)
        emit signalScanPause(_is_paused);
}

void ASDataScan::setUserPaused(bool paused)
{
    applyPaused(paused);
    _user_paused = paused;
    if (paused) {
        endIterationAtPause();
        // A mode that holds the sweep took it over: the pause is no longer
        // the user's.
        if (holdsSweep()) {
            _user_paused = false;
            return;
        }
        // A capture started there and sweeps; the pause waits for its end.
        if (!isPaused())
            return;
    }
    emit signalUserScanPause(paused);
}

void ASDataScan::resumeForCapture()
{
    _capture_sweeping = true;
    const bool user_paused = _user_paused;
    applyPaused(false);
    _user_paused = user_paused;
    emit signalCaptureSweep();
}

void ASDataScan::endCapture()
{
    _capture_sweeping = false;
}

bool ASDataScan::isUserPaused() const
{
    return _user_paused;
}

void ASDataScan::resumeAfterChange()
{
    if (holdsSweep() || _ending_with_link)
        return;
    // A change made while a capture sweeps: the capture sweeps on, and a
    // pause of the user's still waits for its end.
    if (_capture_sweeping) {
        resumeForCapture();
        return;
    }
    if (!_user_paused) {
        setIsPaused(false, true);
        return;
    }
    applyPaused(true);
    emit signalUserScanPause(true);
}

void ASDataScan::dropIterationCalls()
{
    emit signalDroppedIterationCalls();
}

void ASDataScan::endIterationWithLink()
{
    const QScopedValueRollback<bool> ending(_ending_with_link, true);
    emit signalLinkEndedIteration();
}

void ASDataScan::endIterationAtExit()
{
    endIterationWithLink();
}

void ASDataScan::applyPaused(bool paused)
{
    const bool was_paused = _is_paused;
    _is_paused = paused;
    if (!paused)
        _user_paused = false;
    if (was_paused == paused)
        return;
    if (paused)
        slotStop();
    else
        slotStart();
}

void ASDataScan::connectLink(QVector<QMetaObject::Connection>& connections, const ReplyHandler& on_reply,
                             const std::function<void()>& on_closed)
{
    connections << connect(MDevice::instance(), &MDevice::signalExternalProcessDeviceReply, this,
                           [this, on_reply](ZData::DM::CommandQueueElem* element, const ZData::TDeviceReply& reply) {
                               const QPointer<ZData::DM::CommandQueueElem> guarded(element);
                               QMetaObject::invokeMethod(
                                   this, [on_reply, guarded, reply] { on_reply(guarded.data(), reply); },
                                   Qt::QueuedConnection);
                           });
    // A user's pause belongs to the connection it was made on.
    const auto link_changed = [this, on_closed] {
        _user_paused = false;
        _capture_sweeping = false;
        on_closed();
    };
    connections << connect(DM::SerialPort::instance(), &DM::SerialPort::signalClosed, this, link_changed);
    // The HTTP bridge ends a connection just as the serial port does.
    connections << connect(DM::TcpLink::instance(), &DM::TcpLink::signalClosed, this, link_changed);
    // A new connection starts as a closed one left the sweep: what was asked
    // while no link was open (a resume, CW mode) sent nothing, and the
    // start-up resumes the sweep.
    connections << connect(DM::SerialPort::instance(), &DM::SerialPort::signalOpened, this, link_changed);
    connections << connect(DM::TcpLink::instance(), &DM::TcpLink::signalOpened, this, link_changed);
    connections << connect(DM::CommandQueue::instance(), &DM::CommandQueue::signalBecameEmpty, this,
                           [this] { _slice_request.clearQueued(); });
}

bool ASDataScan::queueSliceRequest(ZData::EDeviceCommands command,
                                   const std::function<void(const ZData::TCommandHeader&)>& build)
{
    if (_slice_request.isQueued()) {
        qDebug().noquote() << tag() << ">> scan request already queued";
        return false;
    }
    if (!_slice_request.mayQueue()) {
        qWarning().noquote() << tag()
                             << QStringLiteral(">> enq: req replied: %1, req sent: %2")
                                    .arg(_slice_request.isReplied() ? QStringLiteral("true") : QStringLiteral("false"),
                                         _slice_request.isSent() ? QStringLiteral("true") : QStringLiteral("false"));
        return false;
    }
    _slice_request.setQueued();
    DM::CommandQueue::instance()->pushCommand(command, build, 0, false);
    return true;
}

void ASDataScan::rewindAtIterationEnd(const std::function<void()>& rewind)
{
    // One still waiting is replaced: left connected, it would pause the
    // sweep after the next slice with no change left to resume it.
    dropPendingRewind();
    if (isPaused() || !_slice_request.isOut()) {
        rewind();
        emit signalFinishedIteration();
        return;
    }
    _rewind_on_preparing = connect(this, &ASDataScan::signalPreparingNextIteration, this, [this, rewind] {
        dropPendingRewind();
        rewind();
    });
}

void ASDataScan::dropPendingRewind()
{
    disconnect(_rewind_on_preparing);
}

void ASDataScan::endIterationAtPause()
{
    emit signalPreparingNextIteration();
    emit signalFinishedIteration();
}

bool ASDataScan::holdsSweep() const
{
    return false;
}

bool ASDataScan::continueAfterSlice(bool reached_end)
{
    if (reached_end && isPaused()) {
        qWarning().noquote() << tag() << ">> break scan loop";
        return false;
    }
    emit signalPreparingNextIteration();
    if (isPaused()) {
        emit signalFinishedIteration();
        return false;
    }
    return true;
}

void ASDataScan::abandonQueuedCommand()
{
    DM::CommandQueue* queue = DM::CommandQueue::instance();
    if (queue->isEmpty())
        return;
    DM::CommandQueueElem* element = queue->head();
    QMetaObject::invokeMethod(element, [element] { emit element->signalFinishedWork(true); }, Qt::QueuedConnection);
}

bool ASDataScan::dropSliceBuiltInPause()
{
    if (!isPaused())
        return false;
    qDebug().noquote() << tag() << ">> paused while the scan command waited: nothing sent";
    abandonQueuedCommand();
    return true;
}

bool ASDataScan::takeSliceReply()
{
    const bool asked = _slice_request.isSent();
    _slice_request.setReplied();
    if (!asked) {
        qWarning().noquote() << tag() << ">> dropping scan reply: no request waits for it";
        MDevice::instance()->resynchronize();
    }
    return asked;
}

void ASDataScan::refuseSliceReply(const QString& reason)
{
    qWarning().noquote() << tag() << ">> dropping scan reply: " + reason;
    MDevice::instance()->resynchronize();
}

void ASDataScan::finishCommand(ZData::DM::CommandQueueElem* element)
{
    if (!element)
        return;
    QMetaObject::invokeMethod(element, [element] { emit element->signalFinishedWork(true); }, Qt::QueuedConnection);
}

ZCore::ZSettings* ASDataScan::writableSettings(const char* error_id) const
{
    ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
    if (!settings)
        qCritical().noquote() << tag() << ">> " + qtTrId(error_id);
    return settings;
}

} // namespace Abstract
} // namespace ZData
