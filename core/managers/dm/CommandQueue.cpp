/*
 * Runs commands one after another. A push wraps the header in an element and hands it to enqueue,
 * which starts it through slotStep if the queue was idle. slotStep runs the head, either by its
 * prepare callback or by emitting signalGotCommand. The element's signalFinishedWork(true) leads
 * back to slotStep, which deletes it and starts the next.
 */
#include "CommandQueue.h"

#include <QDebug>
#include <utility>

namespace ZData {
namespace DM {

namespace {

TCommandHeader bareHeader(EDeviceCommands command, quint16 argument)
{
    return TCommandHeader(quint16(command), 0xFFFF, argument, 0, 0, 0);
}

} // namespace

CommandQueue::~CommandQueue()
{
    qDeleteAll(_elements);
}

QString CommandQueue::tag() const
{
    static const QString the_tag = QStringLiteral("CommandQueue");
    return the_tag;
}

bool CommandQueue::init()
{
    qDebug().noquote() << tag() << ">> ZData::DM::CommandQueue::init..";
    return true;
}

// Works by range, so a code numbered between the two ends counts as a server command too.
bool CommandQueue::isServerCode(quint16 command)
{
    return command >= quint16(EDeviceCommands::S_GET_ACTUAL_VERSION)
           && command <= quint16(EDeviceCommands::S_UPDATE_ACTUAL_VERSION);
}

void CommandQueue::push(const TCommandHeader& header, CommandQueueElem::Prepare prepare, bool urgent)
{
    // Told before enqueue, which may run the element at once.
    emit signalPushedNewCommand();
    enqueue(new CommandQueueElem(header, std::move(prepare), isServerCode(header.command())), urgent);
}

void CommandQueue::pushHeader(const TCommandHeader& header, bool urgent)
{
    push(header, CommandQueueElem::Prepare(), urgent);
}

void CommandQueue::pushCommand(EDeviceCommands command, CommandQueueElem::Prepare prepare, quint16 argument,
                               bool urgent)
{
    push(bareHeader(command, argument), std::move(prepare), urgent);
}

void CommandQueue::pushBare(EDeviceCommands command, bool urgent)
{
    push(bareHeader(command, 0), CommandQueueElem::Prepare(), urgent);
}

void CommandQueue::pushServerCommand(EDeviceCommands command, bool urgent)
{
    emit signalPushedNewCommand();
    enqueue(new CommandQueueElem(bareHeader(command, 0), CommandQueueElem::Prepare(), true), urgent);
}

void CommandQueue::enqueue(CommandQueueElem* element, bool urgent)
{
    // A later urgent element overtakes an earlier one: A, B plus urgent U, then V, becomes A, V,
    // U, B. The running head must stay first, because slotStep removes whatever is at index 0.
    if (urgent && _elements.size() >= 2)
        _elements.insert(1, element);
    else
        _elements.append(element);
    if (_elements.size() == 1)
        slotStep(false);
}

CommandQueueElem* CommandQueue::head() const
{
    return _elements.isEmpty() ? nullptr : _elements.first();
}

bool CommandQueue::isEmpty() const
{
    return _elements.isEmpty();
}

void CommandQueue::clear()
{
    // The member list is emptied first, so whatever looks at the queue during the deletions finds
    // no dead pointers.
    const QList<CommandQueueElem*> dropped = std::exchange(_elements, {});
    qDeleteAll(dropped);
    emit signalBecameEmpty();
}

void CommandQueue::slotStep(bool is_process_finished)
{
    if (is_process_finished && !_elements.isEmpty()) {
        CommandQueueElem* finished = _elements.takeFirst();
        disconnect(finished, &CommandQueueElem::signalFinishedWork, this, &CommandQueue::slotStep);
        // This runs in answer to the element's own signal, so the emitter must not use the element
        // after signalFinishedWork(true).
        delete finished;
    }
    if (_elements.isEmpty()) {
        emit signalBecameEmpty();
        return;
    }

    CommandQueueElem* current = _elements.first();
    // Unique: re-running a head (flag false) must not make one finish step twice.
    connect(current, &CommandQueueElem::signalFinishedWork, this, &CommandQueue::slotStep, Qt::UniqueConnection);
    if (current->hasPrepare()) {
        // Copies: the callback may finish its element, which deletes it.
        const CommandQueueElem::Prepare prepare = current->prepare();
        const TCommandHeader header = current->header();
        // Do not use current after this call: a callback that finishes at once has already run
        // slotStep again and had the element deleted.
        prepare(header);
        return;
    }
    qDebug().noquote() << tag() << ">> CQ emit signalGotCommand";
    emit signalGotCommand(current);
}

} // namespace DM
} // namespace ZData
