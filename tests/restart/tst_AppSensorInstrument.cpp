#include "support/AppProcess.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeHttpBridge.h"
#include "support/TempAppHome.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <memory>

namespace {

constexpr int WAIT_MS = 180000;

} // namespace

// The application, started offscreen and connected to a sensor instrument
// (type 140) behind the HTTP bridge, loads the sensor class: its four chart
// views and its charts page show, and it ends cleanly. The application is
// driven from inside (app_driver): an instrument that does not sweep gives
// no other event to wait for.
class TestAppSensorInstrument : public QObject {
    Q_OBJECT

private slots:
    void showsTheSensorViewsAndQuits()
    {
        TestSupport::FakeHttpBridge bridge(TestSupport::FakeDeviceModel::myb());
        QVERIFY(bridge.listen());
        TestSupport::TempAppHome home(QStringLiteral(TESSALY_APP_DRIVER_PATH));
        QVERIFY(home.create(true));
        TestSupport::AppProcess app;
        home.setUp(app);
        QProcessEnvironment env = app.processEnvironment();
        env.insert("TESSALY_DRIVER_BRIDGE", bridge.address());
        env.insert("TESSALY_DRIVER_SWEEPS", "0");
        env.insert("TESSALY_DRIVER_PAGE", "p_myb_charts");
        env.insert("TESSALY_DRIVER_TIMEOUT_S", "150");
        app.setProcessEnvironment(env);
        app.start();
        QVERIFY(app.waitForStarted(WAIT_MS));
        // The bridge answers on this thread: the wait turns the event loop.
        QVERIFY(QTest::qWaitFor([&app] { return app.state() == QProcess::NotRunning; }, WAIT_MS));
        const QByteArray out = app.readAllStandardOutput();
        const QByteArray err = app.readAllStandardError();
        QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0, err.right(4000).constData());
        QVERIFY2(!err.contains("CRITICAL"), err.right(4000).constData());
        QVERIFY2(out.contains("views ZMYBChartView [ UL ]; ZMYBChartView [ UR ]; ZMYBChartView [ BL ]; "
                              "ZMYBChartView [ BR ]\n"),
                 out.constData());
        QVERIFY2(out.contains("page p_myb_charts\n"), out.constData());
    }
};

TESSALY_TEST_CLASS(TestAppSensorInstrument)
#include "tst_AppSensorInstrument.moc"
