#pragma once

#include <QString>

namespace ZData {
namespace Abstract {

// The one slice request a data scan has out at a time: a command waiting in
// the queue (its request not built yet), a request sent and not answered,
// and whether its reply is still wanted. A reply no longer wanted (a stop or
// a reset came between) is dropped and its slice asked for again.
class ScanSliceRequest {
public:
    bool isQueued() const { return _queued; }
    bool isSent() const { return _sent; }
    bool isExpected() const { return _expected; }
    bool isReplied() const { return _replied; }
    // A slice to wait for: queued, or sent and not answered.
    bool isOut() const { return _queued || _sent; }
    // Nothing queued and no reply due: a command may be queued.
    bool mayQueue() const { return !_queued && (_replied || !_sent); }

    void setQueued() { _queued = true; }
    // The command's builder ran, or the queue was emptied.
    void clearQueued() { _queued = false; }
    // The request went out; its reply is wanted.
    void setSent();
    // The answer came (a reply, or an acknowledgement with no points).
    void setReplied();
    // The reply on its way is dropped when it comes.
    void dropExpected() { _expected = false; }
    // Nothing sent and nothing wanted; a queued command stays queued.
    void clear();
    // "is_expecting=.. was_sent=.. was_replied=..", for the log.
    QString flagsText() const;

private:
    bool _queued = false;
    bool _sent = false;
    bool _expected = false;
    bool _replied = false;
};

} // namespace Abstract
} // namespace ZData
