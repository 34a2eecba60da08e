#pragma once

#include "core/common/EDeviceCommands.h"
#include "core/common/IInitializable.h"
#include "core/common/TSingleton.h"
#include "core/managers/dm/CommandQueueElem.h"

#include <QList>
#include <QObject>

namespace ZData {
namespace DM {

// Serialises all traffic to the instrument: one element runs at a time (the
// head, index 0) and the next starts when the head emits
// signalFinishedWork(true). Urgent elements go right behind the head.
// The queue knows nothing of links or replies.
class CommandQueue : public QObject, public ZCore::TSingleton<CommandQueue>, public ZCore::IInitializable {
    Q_OBJECT
    friend class ZCore::TSingleton<CommandQueue>;

public:
    QString tag() const override;
    bool init() override;

    void push(const ZData::TCommandHeader& header, CommandQueueElem::Prepare prepare, bool urgent);
    void pushHeader(const ZData::TCommandHeader& header, bool urgent);
    void pushCommand(ZData::EDeviceCommands command, CommandQueueElem::Prepare prepare, quint16 argument,
                     bool urgent);
    void pushBare(ZData::EDeviceCommands command, bool urgent);
    // The element is a server command whatever its code.
    void pushServerCommand(ZData::EDeviceCommands command, bool urgent);

    // The running element; only valid when the queue is not empty.
    CommandQueueElem* head() const;
    bool isEmpty() const;
    // Drops every element without finishing it.
    void clear();

signals:
    void signalPushedNewCommand();
    void signalGotCommand(ZData::DM::CommandQueueElem* current_process);
    void signalBecameEmpty();

public slots:
    void slotStep(bool is_process_finished);

private:
    CommandQueue() = default;
    ~CommandQueue() override;

    static bool isServerCode(quint16 command);
    void enqueue(CommandQueueElem* element, bool urgent);

    QList<CommandQueueElem*> _elements;
};

} // namespace DM
} // namespace ZData
