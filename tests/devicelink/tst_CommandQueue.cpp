/*
 * Checks the order in which the command queue runs, repeats, steps past and drops its elements.
 * Pushing into an empty queue runs the element at once, and it stays the head until its
 * signalFinishedWork is emitted: true deletes it and steps to the next, false runs it again. No
 * link or instrument takes part, so the tests play the command handler and emit that signal
 * themselves. The queue is one shared instance, so it is emptied and its connections to the test
 * object are cut around each test. What it signals is collected as a list of strings, and most
 * checks compare that list or the current head.
 */
#include "core/common/EDeviceCommands.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/CommandQueueElem.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using ZData::EDeviceCommands;
using ZData::TCommandHeader;
using ZData::DM::CommandQueue;
using ZData::DM::CommandQueueElem;

namespace {

CommandQueue* queue()
{
    return CommandQueue::instance();
}

// Stands in for a handler that reports on the running command. QVERIFY returns only from this
// helper, so on an empty queue the test is marked failed before head() is used, but the caller
// carries on.
void finishHead(bool is_process_finished = true)
{
    QVERIFY(!queue()->isEmpty());
    emit queue()->head()->signalFinishedWork(is_process_finished);
}

// Header that carries an id in its argument word.
TCommandHeader tagged(quint16 id)
{
    // The command code is the same for all tagged elements, so the argument word alone tells them
    // apart.
    return TCommandHeader(quint16(EDeviceCommands::D_GET_OPTIONS), 0xFFFF, id, 0, 0, 0);
}

} // namespace

class TestCommandQueue : public QObject {
    Q_OBJECT

    // What the queue did, in order: "pushed", "run <argument>", "empty".
    QStringList _events;

private slots:
    void initTestCase() { QVERIFY(queue()->init()); }
    void init()
    {
        // clear() emits signalBecameEmpty even on an empty queue, so it comes before the
        // connections; otherwise each event list would begin with "empty".
        queue()->clear();
        _events.clear();
        connect(queue(), &CommandQueue::signalPushedNewCommand, this, [this] { _events << "pushed"; });
        connect(queue(), &CommandQueue::signalGotCommand, this, [this](CommandQueueElem* e) {
            // By the time an element is announced it must already be the head, because handlers
            // finish their command through head().
            QCOMPARE(e, queue()->head());
            _events << QStringLiteral("run %1").arg(e->header().argument());
        });
        connect(queue(), &CommandQueue::signalBecameEmpty, this, [this] { _events << "empty"; });
    }
    void cleanup()
    {
        // This also cuts the connections that tests add with this object as context. Some of those
        // capture test locals by reference, which are gone by now.
        queue()->disconnect(this);
        queue()->clear();
    }

    void pushIntoEmptyQueueRunsAtOnce()
    {
        queue()->pushHeader(tagged(1), false);
        QCOMPARE(_events, (QStringList{"pushed", "run 1"}));
        queue()->pushHeader(tagged(2), false);
        QCOMPARE(_events, (QStringList{"pushed", "run 1", "pushed"}));
        QCOMPARE(queue()->head()->header().argument(), quint16(1));
    }

    void finishingStepsToTheNextAndDeletesTheFinished()
    {
        queue()->pushHeader(tagged(1), false);
        queue()->pushHeader(tagged(2), false);
        // The QPointer turns null when the element is destroyed. It is read right after
        // finishHead(), with no event loop in between, so the deletion has to happen within the
        // emit itself.
        QPointer<CommandQueueElem> first = queue()->head();
        finishHead();
        QVERIFY(first.isNull());
        QCOMPARE(queue()->head()->header().argument(), quint16(2));
        finishHead();
        QVERIFY(queue()->isEmpty());
        QCOMPARE(_events, (QStringList{"pushed", "run 1", "pushed", "run 2", "empty"}));
    }

    void postedFinishStepsLater()
    {
        queue()->pushHeader(tagged(1), false);
        queue()->pushHeader(tagged(2), false);
        // A queued finish waits for the event loop: element 1 is still the head right after
        // posting, and the step comes only while the QTRY macro below processes events.
        QVERIFY(QMetaObject::invokeMethod(queue()->head(), "signalFinishedWork", Qt::QueuedConnection,
                                          Q_ARG(bool, true)));
        QCOMPARE(queue()->head()->header().argument(), quint16(1));
        QTRY_COMPARE_WITH_TIMEOUT(queue()->head()->header().argument(), quint16(2), TestSupport::EVENT_WAIT_MS);
    }

    void urgentElementsGoRightBehindTheHead_data()
    {
        QTest::addColumn<QStringList>("pushes"); // id, "!" for urgent
        QTest::addColumn<QStringList>("order");
        QTest::newRow("urgent into empty") << QStringList{"1!"} << QStringList{"1"};
        QTest::newRow("behind the only one") << QStringList{"1", "2!"} << QStringList{"1", "2"};
        // Element 1 runs as soon as it is pushed, so 4 cannot pass it and lands directly behind
        // it: 1, 2, 3 becomes 1, 4, 2, 3.
        QTest::newRow("before the waiting ones") << QStringList{"1", "2", "3", "4!"}
                                                 << QStringList{"1", "4", "2", "3"};
        // Each urgent push takes the place right behind the head, so the later one overtakes the
        // earlier: 1, 3, 2 after the first, 1, 4, 3, 2 after the second.
        QTest::newRow("urgent in a row run reversed") << QStringList{"1", "2", "3!", "4!"}
                                                      << QStringList{"1", "4", "3", "2"};
        QTest::newRow("urgent, then normal") << QStringList{"1", "2", "3!", "5"}
                                             << QStringList{"1", "3", "2", "5"};
    }
    void urgentElementsGoRightBehindTheHead()
    {
        QFETCH(QStringList, pushes);
        QFETCH(QStringList, order);
        for (QString p : pushes) {
            const bool urgent = p.endsWith('!');
            p.remove('!');
            queue()->pushHeader(tagged(quint16(p.toUInt())), urgent);
        }
        while (!queue()->isEmpty())
            finishHead();
        QStringList ran;
        for (const QString& e : qAsConst(_events))
            if (e.startsWith("run "))
                ran << e.mid(4);
        QCOMPARE(ran, order);
        QCOMPARE(_events.last(), QStringLiteral("empty"));
    }

    void urgentPushWhileTheHeadRunsDoesNotInterruptIt()
    {
        // A reply handler pushes the resend element and then finishes the
        // running one; the resend must run next, before older waiting work.
        queue()->pushHeader(tagged(1), false);
        queue()->pushHeader(tagged(2), false);
        // Connected after element 1 has already run once, so only the repeat below triggers it.
        // The recording slot from init() was connected earlier and is called first, so it still
        // sees element 1 as the head.
        connect(queue(), &CommandQueue::signalGotCommand, this, [](CommandQueueElem* e) {
            if (e->header().argument() == 1) {
                CommandQueue::instance()->pushBare(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE, true);
                emit e->signalFinishedWork(true);
            }
        });
        finishHead(false); // run element 1 again, now with the handler above
        QCOMPARE(queue()->head()->header().command(), quint16(EDeviceCommands::O_RESEND_PACKET_FROM_DEVICE));
        finishHead();
        QCOMPARE(queue()->head()->header().argument(), quint16(2));
    }

    void callbackRunsInsteadOfTheSignal()
    {
        TestSupport::LogCapture log;
        QList<TCommandHeader> calls;
        queue()->pushCommand(
            EDeviceCommands::DA_GET_SCAN_DATA, [&](const TCommandHeader& h) { calls << h; }, 2, false);
        QCOMPARE(_events, (QStringList{"pushed"}));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].command(), quint16(EDeviceCommands::DA_GET_SCAN_DATA));
        QCOMPARE(calls[0].fulltype(), quint16(0xFFFF));
        QCOMPARE(calls[0].argument(), quint16(2));
        QCOMPARE(calls[0].length(), quint16(0));
        QCOMPARE(calls[0].frameIndex(), quint16(0));
        QCOMPARE(calls[0].checksum(), quint16(0));
        QVERIFY(!log.contains(">> CQ emit signalGotCommand"));

        // The callback did not finish its element, so this one waits behind it. Its run has no
        // callback and writes the log line, which shows that the check above looked for the right
        // text.
        queue()->pushBare(EDeviceCommands::D_GET_DEVICE_TYPE, false);
        finishHead();
        QVERIFY(log.contains(QtDebugMsg, "CommandQueue >> CQ emit signalGotCommand"));
    }

    void callbackMayFinishItsOwnElement()
    {
        int runs = 0;
        // The emit deletes the element while its callback is still running, so the queue must keep
        // the function alive until it returns. The captured string is read afterwards to show that
        // the closure still holds its data.
        const auto finishAtOnce = [&runs, marker = QString("still alive")](const TCommandHeader&) {
            ++runs;
            emit CommandQueue::instance()->head()->signalFinishedWork(true);
            QCOMPARE(marker, QStringLiteral("still alive")); // the closure outlives its element
        };
        queue()->push(tagged(1), finishAtOnce, false);
        QCOMPARE(runs, 1);
        QVERIFY(queue()->isEmpty());

        queue()->pushHeader(tagged(2), false);
        queue()->push(tagged(3), finishAtOnce, false);
        // One finish empties the queue here: it steps from 2 to 3, whose callback finishes 3
        // inside that same step.
        finishHead();
        QCOMPARE(runs, 2);
        QVERIFY(queue()->isEmpty());
    }

    void rerunningTheHeadKeepsOneFinishOneStep()
    {
        queue()->pushHeader(tagged(1), false);
        queue()->pushHeader(tagged(2), false);
        queue()->pushHeader(tagged(3), false);
        finishHead(false);
        finishHead(false);
        // One run from the push and two repeats. If a repeat hooked up the finish signal again,
        // the single finish below would step more than once and skip element 2.
        QCOMPARE(_events.filter("run 1").size(), 3);
        finishHead();
        QCOMPARE(queue()->head()->header().argument(), quint16(2));
        finishHead();
        QCOMPARE(queue()->head()->header().argument(), quint16(3));
    }

    void serverCommandsAreFlagged_data()
    {
        QTest::addColumn<quint16>("command");
        QTest::addColumn<bool>("viaServerPush");
        QTest::addColumn<bool>("server");
        QTest::newRow("S_GET_ACTUAL_VERSION") << quint16(EDeviceCommands::S_GET_ACTUAL_VERSION) << false << true;
        QTest::newRow("S_GET_UPDATE") << quint16(EDeviceCommands::S_GET_UPDATE) << false << true;
        QTest::newRow("S_CLEAR_UPDATE_CACHE") << quint16(EDeviceCommands::S_CLEAR_UPDATE_CACHE) << false << true;
        QTest::newRow("S_UPDATE_ACTUAL_VERSION") << quint16(EDeviceCommands::S_UPDATE_ACTUAL_VERSION) << false
                                                 << true;
        QTest::newRow("device command") << quint16(EDeviceCommands::D_GET_OPTIONS) << false << false;
        QTest::newRow("queue command") << quint16(EDeviceCommands::STARTUP_VERIFY) << false << false;
        // The same code is unflagged in the device command row, so here the kind of push decides,
        // not the code.
        QTest::newRow("server push of any code") << quint16(EDeviceCommands::D_GET_OPTIONS) << true << true;
    }
    void serverCommandsAreFlagged()
    {
        QFETCH(quint16, command);
        QFETCH(bool, viaServerPush);
        QFETCH(bool, server);
        QList<CommandQueueElem*> announced;
        connect(queue(), &CommandQueue::signalGotCommand, this, [&](CommandQueueElem* e) { announced << e; });
        if (viaServerPush)
            queue()->pushServerCommand(EDeviceCommands(command), false);
        else
            queue()->pushBare(EDeviceCommands(command), false);
        QCOMPARE(_events.first(), QStringLiteral("pushed"));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced[0]->header().command(), command);
        QCOMPARE(announced[0]->isServerCommand(), server);
        QVERIFY(!announced[0]->hasPrepare());
    }

    void clearDropsEverythingWithoutFinishing()
    {
        queue()->pushHeader(tagged(1), false);
        queue()->pushHeader(tagged(2), false);
        QPointer<CommandQueueElem> head = queue()->head();
        QSignalSpy finished(head.data(), &CommandQueueElem::signalFinishedWork);
        // Drops the events of the two pushes, so that what follows comes from clear() alone: one
        // "empty", however many elements were waiting.
        _events.clear();
        queue()->clear();
        QVERIFY(head.isNull());
        QVERIFY(queue()->isEmpty());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(_events, (QStringList{"empty"}));

        queue()->clear();
        QCOMPARE(_events, (QStringList{"empty", "empty"}));

        // Running at once shows that clear() leaves no trace of the dropped head that would make
        // new work wait.
        queue()->pushHeader(tagged(3), false);
        QCOMPARE(_events.last(), QStringLiteral("run 3"));
    }
};

TESSALY_TEST_CLASS(TestCommandQueue)
#include "tst_CommandQueue.moc"
