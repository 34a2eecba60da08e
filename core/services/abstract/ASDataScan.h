#pragma once

#include "core/common/EDeviceCommands.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/TDeviceReply.h"
#include "core/services/abstract/AService.h"
#include "core/services/abstract/ScanSliceRequest.h"

#include <QMetaObject>
#include <QObject>
#include <QVector>
#include <functional>

namespace ZCore {
class ZSettings;
}

namespace ZData {
namespace DM {
class CommandQueueElem;
}
namespace Abstract {

// Data-scan role of a device class. One paused flag serves both the system
// pause and the user pause; every scan starts paused. A sweeping scan asks
// for one slice at a time (sliceRequest) and steps its loop with the
// protected helpers below.
class ASDataScan : public QObject, public ZCore::Abstract::AService {
    Q_OBJECT
public:
    ~ASDataScan() override;

    bool isPaused() const;
    // A change calls slotStop() or slotStart() (the flag already holds the
    // new value then); with notify set, signalScanPause is emitted even when
    // nothing changed.
    void setIsPaused(bool paused, bool notify);
    // As setIsPaused, but emits signalUserScanPause. A pause drops the slice
    // out and so ends the iteration (signalPreparingNextIteration, then
    // signalFinishedIteration) for what waited for it. A capture that
    // starts there sweeps on and keeps the pause for its end
    // (resumeForCapture); a mode that holds the sweep takes it over, and
    // the pause is not the user's. Either way nothing more is said.
    void setUserPaused(bool paused);
    // The user's pause: from setUserPaused(true) until the sweep resumes by
    // any path but a capture's, or a link opens or closes.
    bool isUserPaused() const;
    // The sweep a capture takes (a calibration standard, a through
    // reference) runs from here, also over a pause of the user's, which
    // waits for the capture's end (endCapture, then resumeAfterChange). The
    // window shows it running (signalCaptureSweep).
    void resumeForCapture();
    // The capture's sweep is over: taken, abandoned or dropped.
    void endCapture();
    // Ends the pause a change took at the end of an iteration (a rewind, a
    // mode change, a dropped reference): the sweep runs on, unless the user
    // has paused it; that pause stays and is announced again as the user's,
    // so the pause button is live to resume it. A mode that holds the sweep
    // (holdsSweep) keeps it as it is, and a capture still sweeping goes on.
    void resumeAfterChange();
    // Changes that pages left waiting for the end of an iteration belong to
    // the family they were made for: they never run after it is gone (see
    // Controller::DeferredIterationCall).
    void dropIterationCalls();
    // The link ended (closed, lost or replaced) and the iteration with it:
    // a setting that waited for the slice it cut takes effect now, as at
    // the slice's end, so the next link sweeps with it
    // (signalLinkEndedIteration); a step that needs the instrument is
    // called off. Nothing resumes the sweep meanwhile: the next start-up
    // does.
    void endIterationWithLink();
    // The application ends, its link still open: what waits for the slice
    // out is settled as at the link's end, before the profile is written,
    // so that a setting made just before the close is saved with it.
    // Nothing is resumed; a command a setting queues waits behind the slice
    // out, and the loop has ended, so none reaches the instrument.
    void endIterationAtExit();

public slots:
    virtual void slotStart() = 0;
    virtual void slotStop() = 0;
    virtual void slotResetScan() = 0;

signals:
    void signalScanPause(bool is_paused);
    void signalUserScanPause(bool is_paused);
    // A capture sweeps: the sweep runs, and no pause may cut the capture.
    void signalCaptureSweep();
    void signalProcessedLastSlice();
    void signalPreparingNextIteration();
    void signalFinishedIteration();
    void signalDroppedIterationCalls();
    void signalLinkEndedIteration();

protected:
    using ReplyHandler = std::function<void(ZData::DM::CommandQueueElem*, const ZData::TDeviceReply&)>;

    explicit ASDataScan(QObject* parent = nullptr);

    ScanSliceRequest& sliceRequest() { return _slice_request; }
    const ScanSliceRequest& sliceRequest() const { return _slice_request; }
    // Queues the family's scan command, whose builder build sends the
    // request when the command reaches the head of the queue. Nothing is
    // queued, and false returned, while a slice is out (queued, or sent and
    // not answered): every reply is then read against its own slice.
    bool queueSliceRequest(ZData::EDeviceCommands command,
                           const std::function<void(const ZData::TCommandHeader&)>& build);

    // Appends to connections what a sweep hears from the link: every reply,
    // handed to on_reply at a later turn of the event loop with its element
    // watched (a closing link clears the queue, which deletes the element
    // before then); the end of a connection on the serial port or the HTTP
    // bridge, and the start of a new one, to on_closed; an emptied queue,
    // which holds no scan command.
    void connectLink(QVector<QMetaObject::Connection>& connections, const ReplyHandler& on_reply,
                     const std::function<void()>& on_closed);
    // With no slice out, or paused, runs rewind and ends the iteration
    // (signalFinishedIteration) at once; else rewind runs once, at the next
    // signalPreparingNextIteration (the slice's end or the user's pause). A
    // later call replaces a pending one.
    void rewindAtIterationEnd(const std::function<void()>& rewind);
    // A pending rewind belongs to the link it was asked on.
    void dropPendingRewind();
    // For a pause that dropped the slice out, whose end the waiting changes
    // (a rewind, the switch into CW mode) wait for: the iteration ends here,
    // as it would have after the slice. Else they would wait for the whole
    // pause, and a link lost meanwhile would lose them.
    void endIterationAtPause();
    // A mode of the family's own that keeps the sweep paused (CW mode): no
    // change's end resumes it, and no pause of the user's is made over it.
    virtual bool holdsSweep() const;
    // After a stored slice, reached_end when it was the sweep's last: true
    // when the next slice is due. A paused loop breaks at the sweep's end;
    // else the handlers of signalPreparingNextIteration run, and if they
    // paused the loop the iteration ends with signalFinishedIteration.
    bool continueAfterSlice(bool reached_end);
    // Finishes the queue's head element at a later turn: its builder could
    // send nothing, so no reply will finish it.
    static void abandonQueuedCommand();
    // For a scan command's builder: paused while the command waited (the
    // user's pause, or a change's), it sends nothing, leaves no slice out
    // and finishes the command; the resume asks again. True then.
    bool dropSliceBuiltInPause();
    // A scan reply came: the slice request is answered. False when none was
    // sent: the reply answers nothing this scan asked, and the instrument
    // is brought back in step before its next request.
    bool takeSliceReply();
    // A reply that does not fit the slice asked (another count) may answer
    // another request: the instrument is brought back in step before the
    // next one.
    void refuseSliceReply(const QString& reason);
    // Finishes the element a reply answered, at a later turn, so the queue
    // moves on; null is ignored.
    static void finishCommand(ZData::DM::CommandQueueElem* element);
    // The profile to write into; null (and said so with the text error_id)
    // when none is loaded.
    ZCore::ZSettings* writableSettings(const char* error_id) const;

private:
    // Stores the flag and runs the matching slot when it changed.
    void applyPaused(bool paused);

    bool _is_paused = true;
    bool _user_paused = false;
    // From resumeForCapture to endCapture, or a link opening or closing.
    bool _capture_sweeping = false;
    // While the changes that waited for the iteration a link ended take
    // effect: no link to resume on.
    bool _ending_with_link = false;
    ScanSliceRequest _slice_request;
    // Pending rewind of rewindAtIterationEnd.
    QMetaObject::Connection _rewind_on_preparing;
};

} // namespace Abstract
} // namespace ZData
