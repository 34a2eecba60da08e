/*
 * Checks what the abstract service classes promise to their subclasses: the order of steps in
 * load() and unload() and what a failed step leaves behind, the pause state of a data scan, and
 * switching a component on and off. Small fakes override the virtual steps and write them to a
 * list named calls. A test drives the public methods of the base class, then compares that list,
 * the signals caught and the messages logged. The null implementations are checked directly
 * through their shared instances.
 */
#include "core/managers/dm/SerialPort.h"
#include "core/managers/dm/TcpLink.h"
#include "core/services/abstract/ASDataScan.h"
#include "core/services/abstract/AService.h"
#include "core/services/abstract/ASwitchable.h"
#include "core/services/abstract/null/SNullDataScan.h"
#include "core/services/abstract/null/SNullDeviceParams.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The first argument of every signal the spy caught, in order.
QVariantList firstArguments(const QSignalSpy& spy)
{
    QVariantList out;
    for (const QList<QVariant>& args : spy)
        out << args.first();
    return out;
}

// Stands in for a service whose connection steps can be made to fail through load_ok and
// unload_ok. The resource steps return nothing, so they have no way to report a failure to the
// base class.
class FakeService : public ZCore::Abstract::AService {
public:
    QString tag() const override { return "FakeService"; }
    bool loadConnections() override { return record("loadConnections", load_ok); }
    bool unloadConnections() override { return record("unloadConnections", unload_ok); }
    void loadResources() override { record("loadResources", true); }
    void unloadResources() override { record("unloadResources", true); }

    bool load_ok = true;
    bool unload_ok = true;
    QStringList calls;

private:
    // Notes the step before handing back its result, so a step that fails still appears in calls.
    bool record(const char* step, bool result)
    {
        calls << step;
        return result;
    }
};

class FakeScan : public ZData::Abstract::ASDataScan {
public:
    // The pause flag is read at the moment of the call, which shows that the base class sets it
    // before it calls the slot: a start sees paused=0, a stop sees paused=1. The bool is printed
    // as a number by arg().
    void slotStart() override { calls << QString("start(paused=%1)").arg(isPaused()); }
    void slotStop() override { calls << QString("stop(paused=%1)").arg(isPaused()); }
    void slotResetScan() override { calls << "reset"; }
    // Hears the link as a family's scan does.
    void listenToLink()
    {
        // Both callbacks do nothing, because the test looks at what the base class itself does
        // when the link opens or closes.
        connectLink(
            link_connections, [](ZData::DM::CommandQueueElem*, const ZData::TDeviceReply&) {}, [] {});
    }
    QStringList calls;
    QVector<QMetaObject::Connection> link_connections;
    // As CW mode holds a network analyzer's sweep.
    bool held = false;

protected:
    // Asked by the base class when a change ends: while it returns true, resumeAfterChange()
    // leaves the sweep paused.
    bool holdsSweep() const override { return held; }
};

// Counterpart of FakeService for a component that is switched on and off: it notes both connection
// steps, and the two flags choose whether they succeed.
class FakeSwitchable : public ZCore::Abstract::ASwitchable {
public:
    QString tag() const override { return "FakeSwitchable"; }
    bool loadActiveConnections() override
    {
        calls << "connect";
        return connect_ok;
    }
    bool unloadActiveConnections() override
    {
        calls << "disconnect";
        return disconnect_ok;
    }
    bool connect_ok = true;
    bool disconnect_ok = true;
    QStringList calls;
};

// Shared by the tests that expect a second load() to be refused and the one that expects it not to
// be. The tag of the fake comes first in the text.
const char kAlreadyLoaded[] = "FakeService >> trying to load connections, but connections had been already loaded";

} // namespace

class TestServiceRoles : public QObject {
    Q_OBJECT
private slots:
    void loadTwiceDoesNothingTheSecondTime()
    {
        FakeService service;
        QVERIFY(service.load());
        // Resources come before connections; unload() goes the other way round.
        QCOMPARE(service.calls, (QStringList{"loadResources", "loadConnections"}));

        TestSupport::LogCapture log;
        // Emptied so that the list shows the steps of the second load() alone, which must be none.
        // The call still returns true, since the service is in the state that was asked for.
        service.calls.clear();
        QVERIFY(service.load());
        QVERIFY(service.calls.isEmpty());
        QVERIFY(log.contains(QtWarningMsg, kAlreadyLoaded));
    }

    void failedLoadKeepsServiceUnloaded()
    {
        FakeService service;
        service.load_ok = false;
        TestSupport::LogCapture log;
        QVERIFY(!service.load());
        QVERIFY(log.contains(QtWarningMsg, "FakeService >> failed to load connections"));

        // Not loaded, so the next attempt runs the protocol again.
        service.load_ok = true;
        service.calls.clear();
        QVERIFY(service.load());
        QCOMPARE(service.calls, (QStringList{"loadResources", "loadConnections"}));
        // The same capture covers the failed attempt and the one after it, so the warning is ruled
        // out for both.
        QVERIFY(!log.contains(kAlreadyLoaded));
    }

    void unloadOfNeverLoadedServiceRunsBothSteps()
    {
        FakeService service;
        // unload() does not ask whether the service was loaded: it runs both steps and reports
        // success.
        QVERIFY(service.unload());
        QCOMPARE(service.calls, (QStringList{"unloadConnections", "unloadResources"}));
    }

    void failedUnloadKeepsResourcesAndLoadedFlag()
    {
        FakeService service;
        QVERIFY(service.load());
        service.unload_ok = false;
        service.calls.clear();

        TestSupport::LogCapture log;
        QVERIFY(!service.unload());
        // The resources stay because the connections that may still use them did not go: unload()
        // stops at the first failed step.
        QCOMPARE(service.calls, QStringList{"unloadConnections"});
        QVERIFY(log.contains(QtWarningMsg, "FakeService >> failed to unload connections"));

        service.calls.clear();
        // The loaded flag is seen through load(): success without a single step, plus the warning,
        // means that the service still counts as loaded.
        QVERIFY(service.load());
        QVERIFY(service.calls.isEmpty());
        QVERIFY(log.contains(QtWarningMsg, kAlreadyLoaded));
    }

    void pauseOperations_data()
    {
        // start_paused is the state before the call, and user picks setUserPaused() over
        // setIsPaused(). The notify column has no effect on the user rows. The last three columns
        // are what is expected: steps run, and the arguments of the two signals.
        QTest::addColumn<bool>("start_paused");
        QTest::addColumn<bool>("user");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QVariantList>("scan_pause");
        QTest::addColumn<QVariantList>("user_pause");

        // Nothing changes here, so no slot runs, yet the signal goes out: notify asks for the
        // signal whether or not the state is new.
        QTest::newRow("pause paused, notify")
            << true << false << true << true << QStringList() << QVariantList{true} << QVariantList();
        QTest::newRow("pause paused, silent")
            << true << false << true << false << QStringList() << QVariantList() << QVariantList();
        QTest::newRow("resume paused, notify")
            << true << false << false << true << QStringList{"start(paused=0)"} << QVariantList{false}
            << QVariantList();
        QTest::newRow("pause running, silent")
            << false << false << true << false << QStringList{"stop(paused=1)"} << QVariantList()
            << QVariantList();
        QTest::newRow("user resumes paused")
            << true << true << false << false << QStringList{"start(paused=0)"} << QVariantList()
            << QVariantList{false};
        QTest::newRow("user pauses paused")
            << true << true << true << false << QStringList() << QVariantList() << QVariantList{true};
        // A pause by the user is told through signalUserScanPause alone, while the slot runs as it
        // does for a system pause.
        QTest::newRow("user pauses running")
            << false << true << true << false << QStringList{"stop(paused=1)"} << QVariantList()
            << QVariantList{true};
    }
    void pauseOperations()
    {
        QFETCH(bool, start_paused);
        QFETCH(bool, user);
        QFETCH(bool, paused);
        QFETCH(bool, notify);
        QFETCH(QStringList, calls);
        QFETCH(QVariantList, scan_pause);
        QFETCH(QVariantList, user_pause);

        FakeScan scan;
        // A scan begins paused. For rows that start running, the next line therefore calls
        // slotStart(), and the clear() after it drops that entry.
        QVERIFY(scan.isPaused());
        scan.setIsPaused(start_paused, false);
        scan.calls.clear();

        // Attached after the setup, so that the spies hold the signals of the tested call alone.
        QSignalSpy scan_spy(&scan, &ZData::Abstract::ASDataScan::signalScanPause);
        QSignalSpy user_spy(&scan, &ZData::Abstract::ASDataScan::signalUserScanPause);
        if (user)
            scan.setUserPaused(paused);
        else
            scan.setIsPaused(paused, notify);

        QCOMPARE(scan.isPaused(), paused);
        QCOMPARE(scan.calls, calls);
        QCOMPARE(firstArguments(scan_spy), scan_pause);
        QCOMPARE(firstArguments(user_spy), user_pause);
    }

    void repeatedUserResumeEmitsWithoutRestarting()
    {
        FakeScan scan;
        QSignalSpy user_spy(&scan, &ZData::Abstract::ASDataScan::signalUserScanPause);
        // The first call takes the scan from paused to running and starts it. The second finds it
        // running and starts nothing, but both are told to listeners, hence one step and two
        // signals.
        scan.setUserPaused(false);
        scan.setUserPaused(false);
        QCOMPARE(scan.calls, QStringList{"start(paused=0)"});
        QCOMPARE(user_spy.count(), 2);
    }

    // A change that paused the sweep ends its pause: the sweep runs on
    // unless the user paused it, and then the user's pause is told again.
    // Any resume ends the user's pause. A mode that holds the sweep keeps it.
    void resumeAfterChangeKeepsOnlyTheUsersPause_data()
    {
        QTest::addColumn<QString>("before"); // "user", "system", "resumed" or "held"
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QVariantList>("scan_pause");
        QTest::addColumn<QVariantList>("user_pause");
        // In this row the user's pause is made before the spies are attached, so the one true in
        // user_pause comes from resumeAfterChange() telling it again. The change's own pause gives
        // the true in scan_pause.
        QTest::newRow("user's pause") << "user" << true << QVariantList{true} << QVariantList{true};
        QTest::newRow("system pause") << "system" << false << QVariantList{true, false} << QVariantList{};
        QTest::newRow("user's pause ended by a resume")
            << "resumed" << false << QVariantList{true, false} << QVariantList{};
        QTest::newRow("a mode holding the sweep") << "held" << true << QVariantList{true} << QVariantList{};
    }
    void resumeAfterChangeKeepsOnlyTheUsersPause()
    {
        QFETCH(QString, before);
        QFETCH(bool, paused);
        QFETCH(QVariantList, scan_pause);
        QFETCH(QVariantList, user_pause);
        FakeScan scan;
        scan.setIsPaused(false, false);
        if (before == QLatin1String("user") || before == QLatin1String("resumed"))
            scan.setUserPaused(true);
        if (before == QLatin1String("resumed")) {
            // A silent resume that does not come from the user still clears the user's pause, so
            // the change that follows ends with the sweep running.
            scan.setIsPaused(false, false);
            QVERIFY(!scan.isUserPaused());
        }
        scan.held = before == QLatin1String("held");
        QSignalSpy scan_spy(&scan, &ZData::Abstract::ASDataScan::signalScanPause);
        QSignalSpy user_spy(&scan, &ZData::Abstract::ASDataScan::signalUserScanPause);
        // The change's own pause, as a rewind takes it.
        scan.setIsPaused(true, true);
        scan.resumeAfterChange();
        QCOMPARE(scan.isPaused(), paused);
        // A held sweep stays paused without the user having asked for it: for "held" paused is
        // true and isUserPaused() false, for "user" both are true.
        QCOMPARE(scan.isUserPaused(), paused && !scan.held);
        QCOMPARE(firstArguments(scan_spy), scan_pause);
        QCOMPARE(firstArguments(user_spy), user_pause);
    }

    // A capture's sweep belongs to the link it was taken on: once that link
    // closes, on either transport, or a new one opens, the end of a change
    // resumes the sweep as any change does, not as a capture's sweep, which
    // would keep the pause button off.
    void captureEndsWithItsLink_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("serial port closed") << "serial closed";
        QTest::newRow("bridge closed") << "bridge closed";
        QTest::newRow("serial port opened") << "serial opened";
    }
    void captureEndsWithItsLink()
    {
        QFETCH(QString, event);
        FakeScan scan;
        // Has to come before the link signals below, or the scan would not hear them.
        scan.listenToLink();
        scan.resumeForCapture();
        QVERIFY(!scan.isPaused());
        // The signals are emitted by hand on the shared link objects, so neither a port nor a
        // bridge has to be open.
        if (event == QLatin1String("serial closed"))
            emit ZData::DM::SerialPort::instance()->signalClosed();
        else if (event == QLatin1String("bridge closed"))
            emit ZData::DM::TcpLink::instance()->signalClosed();
        else
            emit ZData::DM::SerialPort::instance()->signalOpened();
        // Attached after the link event, so that what is counted belongs to the change below.
        QSignalSpy capture_spy(&scan, &ZData::Abstract::ASDataScan::signalCaptureSweep);
        QSignalSpy scan_spy(&scan, &ZData::Abstract::ASDataScan::signalScanPause);
        // A change's own pause, as a rewind takes it, and its end.
        scan.setIsPaused(true, true);
        scan.resumeAfterChange();
        QVERIFY(!scan.isPaused());
        // This is what tells the two kinds of resume apart: a sweep still held as a capture's
        // would be announced through signalCaptureSweep. The plain pause and resume show up as
        // true, false on the other signal.
        QCOMPARE(capture_spy.count(), 0);
        QCOMPARE(firstArguments(scan_spy), (QVariantList{true, false}));
    }

    void switchable()
    {
        FakeSwitchable component;
        QVERIFY(!component.isSwitched());
        component.setSwitched(true);
        QVERIFY(component.isSwitched());
        component.setSwitched(true);
        // Two setSwitched(true) calls give one connect, since the second finds the flag already
        // set.
        QCOMPARE(component.calls, QStringList{"connect"});
        // switchOn() does not look at the flag.
        QVERIFY(component.switchOn());
        QCOMPARE(component.calls, (QStringList{"connect", "connect"}));

        TestSupport::LogCapture log;
        component.disconnect_ok = false;
        // A failed disconnect leaves the component switched on, so the switchOff() below has
        // something to retry.
        component.setSwitched(false);
        QVERIFY(component.isSwitched());
        QVERIFY(log.contains(QtWarningMsg, "FakeSwitchable >> failed to unload active connections"));

        component.disconnect_ok = true;
        QVERIFY(component.switchOff());
        QVERIFY(!component.isSwitched());
        component.connect_ok = false;
        // The mirror case: when connecting fails, the component stays switched off.
        QVERIFY(!component.switchOn());
        QVERIFY(!component.isSwitched());
        QVERIFY(log.contains(QtWarningMsg, "FakeSwitchable >> failed to load active connections"));
    }

    void nullDeviceParamsRejectsEveryOption_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("scan range") << "SR=100000,6000000000";
        QTest::newRow("bandwidth") << "BW=10,100,1000";
        QTest::newRow("empty") << "";
    }
    void nullDeviceParamsRejectsEveryOption()
    {
        QFETCH(QString, part);
        // For "BW=10,100,1000" eq is 2, which gives the key BW and three values. For the empty
        // text eq is -1 and leftRef() takes the whole text, so both key and values are empty.
        const int eq = part.indexOf('=');
        const QStringRef key = part.leftRef(eq);
        // The refs point into part, which has to outlive them.
        const QVector<QStringRef> values = eq < 0 ? QVector<QStringRef>() : part.midRef(eq + 1).split(',');
        ZData::NullImpl::SNullDeviceParams* params = ZData::NullImpl::SNullDeviceParams::instance();
        QCOMPARE(params->tag(), QString("SNullDeviceParams"));
        QVERIFY(!params->parse(key, values).ok);
    }

    void nullDataScanStartsPausedAndLoads()
    {
        ZData::NullImpl::SNullDataScan* scan = ZData::NullImpl::SNullDataScan::instance();
        QCOMPARE(scan->tag(), QString("SNullDataScan"));
        QVERIFY(scan->isPaused());
        TestSupport::LogCapture log;
        // The instance is shared by the whole process, so the load() is paired with an unload().
        // Both must succeed without logging anything.
        QVERIFY(scan->load());
        QVERIFY(scan->unload());
        QVERIFY(log.entries().isEmpty());
    }
};

TESSALY_TEST_CLASS(TestServiceRoles)
#include "tst_ServiceRoles.moc"
