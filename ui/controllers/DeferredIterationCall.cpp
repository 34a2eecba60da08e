/*
 * Holds a change back until the data scan ends an iteration, then runs either its action or its
 * dropped callback, at most one of them and at most once. connect stores both in a shared Pending
 * and ties it to three scan signals; the first to arrive ends the wait for the others. The restart
 * and rewind helpers connect first and then ask the scan to end its iteration. Each call has its
 * own Pending, so several changes can wait on one scan.
 */
#include "DeferredIterationCall.h"

#include "core/common/ZAssert.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/abstract/ASDataScan.h"

#include <QMetaObject>
#include <QObject>
#include <memory>
#include <utility>

namespace Controller {

namespace {

// Both network-analyzer scans restart the same way.
template <class TDataScan>
void connectThenRestart(TDataScan* data_scan, QObject* context, DeferredIterationCall::Action action,
                        DeferredIterationCall::Action dropped, DeferredIterationCall::EAtLinkEnd at_link_end)
{
    if (!Z_ASSERT_PTR(data_scan))
        return;
    // Connected before the restart, because a paused scan finishes its iteration inside
    // restartScan and a later connection would miss that signal.
    DeferredIterationCall::connect(data_scan, context, std::move(action), std::move(dropped), at_link_end);
    data_scan->restartScan();
}

} // namespace

// Shared by the lambdas of all three connections, so whichever fires can cut the other two.
struct DeferredIterationCall::Pending {
    Action action;
    Action dropped;
    QMetaObject::Connection finished;
    QMetaObject::Connection drop;
    QMetaObject::Connection link_end;

    // Ends the wait; false when it had ended already.
    bool take()
    {
        // A connection handle that is empty or already cut tests false, so three false handles
        // mean the wait is over.
        if (!finished && !drop && !link_end)
            return false;
        for (QMetaObject::Connection* connection : {&finished, &drop, &link_end}) {
            QObject::disconnect(*connection);
            *connection = QMetaObject::Connection();
        }
        return true;
    }
    // One call only, also when the action makes the scan finish again.
    void run()
    {
        // take stands first in the condition so that the wait ends even when the action is empty.
        if (take() && action)
            action();
    }
    void runDropped()
    {
        if (take() && dropped)
            dropped();
    }
};

void DeferredIterationCall::connect(ZData::Abstract::ASDataScan* data_scan, QObject* context, Action action,
                                    Action dropped, EAtLinkEnd at_link_end)
{
    // With a null scan or context nothing is connected and neither callback runs, so a caller must
    // not count on dropped for this case.
    if (!Z_ASSERT_PTR(data_scan) || !Z_ASSERT_PTR(context))
        return;
    using ZData::Abstract::ASDataScan;
    auto pending = std::make_shared<Pending>();
    pending->action = std::move(action);
    pending->dropped = std::move(dropped);
    // The context is the receiver of all three connections: once it is destroyed, dropped does not
    // run either.
    pending->drop = QObject::connect(data_scan, &ASDataScan::signalDroppedIterationCalls, context,
                                     [pending] { pending->runDropped(); });
    const bool apply = at_link_end == EAtLinkEnd::Apply;
    pending->link_end = QObject::connect(data_scan, &ASDataScan::signalLinkEndedIteration, context,
                                         [pending, apply] { apply ? pending->run() : pending->runDropped(); });
    pending->finished = QObject::connect(data_scan, &ASDataScan::signalFinishedIteration, context,
                                         [pending] { pending->run(); });
}

void DeferredIterationCall::restartWbqScan(ZData::WBQ::SWBQDataScan* data_scan, QObject* context, Action action,
                                           Action dropped, EAtLinkEnd at_link_end)
{
    connectThenRestart(data_scan, context, std::move(action), std::move(dropped), at_link_end);
}

void DeferredIterationCall::restartWbqScan(ZData::JNX::SJNXDataScan* data_scan, QObject* context, Action action,
                                           Action dropped, EAtLinkEnd at_link_end)
{
    connectThenRestart(data_scan, context, std::move(action), std::move(dropped), at_link_end);
}

void DeferredIterationCall::rewindKhmScan(ZData::KHM::SKHMDataScan* data_scan, ZData::KHM::EKHMRangeNo range_no,
                                          QObject* context, Action action, Action dropped,
                                          EAtLinkEnd at_link_end)
{
    if (!Z_ASSERT_PTR(data_scan))
        return;
    connect(data_scan, context, std::move(action), std::move(dropped), at_link_end);
    // Asked for after connect, for the same reason as the restart: a scan that is paused already
    // reports the end inside this call.
    data_scan->requestRewind(range_no);
}

} // namespace Controller
