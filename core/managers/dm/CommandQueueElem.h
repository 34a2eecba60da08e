#pragma once

#include "core/managers/TCommandHeader.h"

#include <QObject>
#include <functional>

namespace ZData {
namespace DM {

// One command waiting in, or running at the head of, the command queue.
// Whoever completes its work emits signalFinishedWork(true); the queue then
// deletes it (nobody else does).
class CommandQueueElem : public QObject {
    Q_OBJECT

public:
    // Builds the payload and sends the request; gets the element's header.
    using Prepare = std::function<void(const ZData::TCommandHeader&)>;

    CommandQueueElem(const ZData::TCommandHeader& header, Prepare prepare, bool is_server_command);
    ~CommandQueueElem() override = default;

    const ZData::TCommandHeader& header() const { return _header; }
    const Prepare& prepare() const { return _prepare; }
    bool hasPrepare() const { return static_cast<bool>(_prepare); }
    // Carried out by the update-server client, never written to a link.
    bool isServerCommand() const { return _isServerCommand; }

signals:
    void signalFinishedWork(bool is_process_finished);

private:
    ZData::TCommandHeader _header;
    Prepare _prepare;
    bool _isServerCommand = false;
};

} // namespace DM
} // namespace ZData
