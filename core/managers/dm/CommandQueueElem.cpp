/*
 * Holds one command for the queue; it has no QObject parent, as the queue deletes it.
 */
#include "CommandQueueElem.h"

#include <utility>

namespace ZData {
namespace DM {

CommandQueueElem::CommandQueueElem(const ZData::TCommandHeader& header, Prepare prepare, bool is_server_command)
    : QObject(nullptr)
    , _header(header)
    , _prepare(std::move(prepare))
    , _isServerCommand(is_server_command)
{
}

} // namespace DM
} // namespace ZData
