#include "configurator/ServicesSetup.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/khm/SKHMDataScan.h"
#include "support/TestRegistry.h"
#include "ui/controllers/DeferredIterationCall.h"

#include <QObject>
#include <QTest>
#include <memory>

using Controller::DeferredIterationCall;
using ZData::WBQ::SWBQDataScan;

// The one-shot change at the end of a scan iteration.
class TestDeferredIterationCall : public QObject {
    Q_OBJECT

    static SWBQDataScan* ds() { return SWBQDataScan::instance(); }

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
    }
    void cleanupTestCase() { ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT); }

    void runsOnceAtTheNextFinishedIteration()
    {
        QObject page;
        int calls = 0;
        DeferredIterationCall::connect(ds(), &page, [&calls] { ++calls; });
        QCOMPARE(calls, 0);
        emit ds()->signalFinishedIteration();
        QCOMPARE(calls, 1);
        emit ds()->signalFinishedIteration();
        QCOMPARE(calls, 1);
    }

    // Two pending changes are applied at the same iteration end, in the
    // order they were made.
    void pendingChangesRunInTheirOrder()
    {
        QObject page;
        QStringList order;
        DeferredIterationCall::connect(ds(), &page, [&order] { order << "points"; });
        DeferredIterationCall::connect(ds(), &page, [&order] { order << "bandwidth"; });
        emit ds()->signalFinishedIteration();
        QCOMPARE(order, QStringList({"points", "bandwidth"}));
    }

    // An action that makes the scan finish again still runs once.
    void actionEndingAnotherIterationRunsOnce()
    {
        QObject page;
        int calls = 0;
        DeferredIterationCall::connect(ds(), &page, [&calls] {
            ++calls;
            emit ds()->signalFinishedIteration();
        });
        emit ds()->signalFinishedIteration();
        QCOMPARE(calls, 1);
    }

    // A page that goes first takes its pending change with it.
    void destroyedContextDropsTheCall()
    {
        auto page = std::make_unique<QObject>();
        int calls = 0;
        DeferredIterationCall::connect(ds(), page.get(), [&calls] { ++calls; });
        page.reset();
        emit ds()->signalFinishedIteration();
        QCOMPARE(calls, 0);
    }

    // The family unloaded: the change never runs, and its dropped action
    // gives back what the page held, once.
    void droppedCallRunsItsDroppedActionOnly()
    {
        QObject page;
        int calls = 0;
        int dropped = 0;
        DeferredIterationCall::connect(
            ds(), &page, [&calls] { ++calls; }, [&dropped] { ++dropped; });
        ds()->dropIterationCalls();
        QCOMPARE(dropped, 1);
        emit ds()->signalFinishedIteration();
        ds()->dropIterationCalls();
        QCOMPARE(calls, 0);
        QCOMPARE(dropped, 1);

        // A change made after the drop runs as usual.
        DeferredIterationCall::connect(
            ds(), &page, [&calls] { ++calls; }, [&dropped] { ++dropped; });
        emit ds()->signalFinishedIteration();
        ds()->dropIterationCalls();
        QCOMPARE(calls, 1);
        QCOMPARE(dropped, 1);
    }

    // The link ended before the slice: a setting takes effect as at the
    // slice's end, resuming nothing while no link is open; a step that needs
    // the instrument is dropped. Neither runs again at a later iteration.
    void linkEndAppliesASettingAndDropsAStep()
    {
        QVERIFY(ds()->isPaused());
        QObject page;
        int settings = 0;
        int settings_dropped = 0;
        int steps = 0;
        int steps_dropped = 0;
        DeferredIterationCall::connect(
            ds(), &page,
            [&settings] {
                ++settings;
                ds()->resumeAfterChange();
            },
            [&settings_dropped] { ++settings_dropped; }, DeferredIterationCall::EAtLinkEnd::Apply);
        DeferredIterationCall::connect(
            ds(), &page, [&steps] { ++steps; }, [&steps_dropped] { ++steps_dropped; },
            DeferredIterationCall::EAtLinkEnd::Drop);
        ds()->endIterationWithLink();
        QCOMPARE(settings, 1);
        QCOMPARE(settings_dropped, 0);
        QCOMPARE(steps, 0);
        QCOMPARE(steps_dropped, 1);
        QVERIFY(ds()->isPaused());

        emit ds()->signalFinishedIteration();
        ds()->endIterationWithLink();
        ds()->dropIterationCalls();
        QCOMPARE(settings + settings_dropped + steps + steps_dropped, 2);
    }

    // The family's services unload (an instrument of another class came):
    // the change goes with them and never runs when the family is back.
    void familyUnloadDropsTheCall()
    {
        QObject page;
        int calls = 0;
        int dropped = 0;
        DeferredIterationCall::connect(
            ds(), &page, [&calls] { ++calls; }, [&dropped] { ++dropped; });
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        QCOMPARE(dropped, 1);
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
        emit ds()->signalFinishedIteration();
        QCOMPARE(calls, 0);
        QCOMPARE(dropped, 1);
    }

    void pausedScanActsInsideTheRestart()
    {
        QVERIFY(ds()->isPaused());
        QObject page;
        int calls = 0;
        DeferredIterationCall::restartWbqScan(ds(), &page, [&calls] { ++calls; });
        QCOMPARE(calls, 1);
    }

    // The KHM scan, paused, rewinds the range at once (the range is the
    // next one swept) and the action runs inside the call.
    void pausedKhmScanActsInsideTheRewind()
    {
        using ZData::KHM::EKHMRangeNo;
        using ZData::KHM::SKHMDataScan;
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::KHM);
        SKHMDataScan* khm = SKHMDataScan::instance();
        QVERIFY(khm->isPaused());
        QObject page;
        int calls = 0;
        DeferredIterationCall::rewindKhmScan(khm, EKHMRangeNo::THIRD, &page, [&calls] { ++calls; });
        QCOMPARE(calls, 1);
        QCOMPARE(khm->getCurrentRange(), EKHMRangeNo::THIRD);
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
    }
};

TESSALY_TEST_CLASS(TestDeferredIterationCall)
#include "tst_DeferredIterationCall.moc"
