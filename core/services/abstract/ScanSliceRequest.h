#pragma once

#include <QString>
#include <QVector>

namespace ZData {
namespace Abstract {

// The one slice request a data scan has out at a time: a command waiting in
// the queue (its request not built yet), a request sent and not answered,
// the slice it asked for, and whether its reply is still wanted. A reply no
// longer wanted (a stop, a rewind or a cleared sweep came between) is
// dropped when it comes and its slice asked for again. Until the answer
// comes, or the link goes, no other request goes out: the instrument
// answers in order, so a second one would have every later reply read
// against the slice after its own.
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
    // The request went out for these frequencies, the first at point start
    // of the sweep; its reply is wanted and is read against them.
    void setSent(quint32 start = 0, const QVector<quint64>& frequencies = {});
    // The answer came (a reply, or an acknowledgement with no points).
    void setReplied();
    // The reply on its way is dropped when it comes.
    void dropExpected() { _expected = false; }
    // The link closed or the sweep was unloaded: no reply will come. A
    // queued command stays queued.
    void reset();

    // The slice of the last request sent.
    quint32 sentStart() const { return _start; }
    const QVector<quint64>& sentSlice() const { return _frequencies; }

    // "is_expecting=.. was_sent=.. was_replied=..", for the log.
    QString flagsText() const;

private:
    bool _queued = false;
    bool _sent = false;
    bool _expected = false;
    bool _replied = false;
    quint32 _start = 0;
    QVector<quint64> _frequencies;
};

} // namespace Abstract
} // namespace ZData
