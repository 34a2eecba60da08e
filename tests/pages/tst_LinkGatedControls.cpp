#include "FamilyPlug.h"

#include "ui_MainWindow.h"

#include "core/configurator/AppConfigurator.h"
#include "core/common/EDeviceCommands.h"
#include "core/managers/MDevice.h"
#include "core/managers/dm/SerialPort.h"
#include "support/DialogSpy.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

using TestSupport::Plugged;
using TestSupport::plugFamily;
using ZData::EDeviceClasses;
using ZData::DM::SerialPort;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

// The same instrument over the same port again, as the device connector
// reconnects it.
bool reopen()
{
    QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
    SerialPort::instance()->open(QString());
    return finished.wait(WAIT_MS);
}

} // namespace


// The pages' controls that command the instrument are usable only while a
// link is open and its start-up has read and restored what they set,
// whatever their own rules say meanwhile.
class TestLinkGatedControls : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;

private slots:
    void initTestCase() { _window = TestSupport::ensureMainWindow(); }
    void init() { _dialogs = std::make_unique<TestSupport::DialogSpy>(); }
    void cleanup()
    {
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        _dialogs.reset();
    }

    void disabledWhileNoLinkIsOpen_data()
    {
        QTest::addColumn<EDeviceClasses>("family");
        QTest::addColumn<QString>("control");
        QTest::newRow("WBQ points") << EDeviceClasses::VNA_WBQ << "comb_wbq_scan_points";
        QTest::newRow("WBQ CW mode") << EDeviceClasses::VNA_WBQ << "cb_wbq_scan_cw_mode_enabled";
        QTest::newRow("WBQ measure open") << EDeviceClasses::VNA_WBQ << "b_wbq_calib_do_open";
        QTest::newRow("WBQ calibration file") << EDeviceClasses::VNA_WBQ << "b_wbq_calib_open_file";
        QTest::newRow("WBQ scan channel") << EDeviceClasses::VNA_WBQ << "comb_wbq_plots_scan_channel";
        QTest::newRow("JNX points") << EDeviceClasses::VNA_JNX << "comb_jnx_scan_points";
        QTest::newRow("JNX CW mode") << EDeviceClasses::VNA_JNX << "cb_jnx_scan_cw_mode_enabled";
        QTest::newRow("JNX measure open") << EDeviceClasses::VNA_JNX << "b_jnx_calib_do_open";
        QTest::newRow("JNX download") << EDeviceClasses::VNA_JNX << "b_jnx_calib_download";
        QTest::newRow("JNX calibration file") << EDeviceClasses::VNA_JNX << "b_jnx_calib_open_file";
        QTest::newRow("KHM start") << EDeviceClasses::KHM << "le_khm_scan_start";
        QTest::newRow("KHM bandwidth") << EDeviceClasses::KHM << "comb_khm_scan_band";
        QTest::newRow("KHM generator mode") << EDeviceClasses::KHM << "comb_khm_gen_mode";
        QTest::newRow("KHM through") << EDeviceClasses::KHM << "b_khm_gen_do_through";
    }
    void disabledWhileNoLinkIsOpen()
    {
        QFETCH(EDeviceClasses, family);
        QFETCH(QString, control);
        QWidget* widget = _window->findChild<QWidget*>(control);
        QVERIFY(widget);

        bool plugged = false;
        const Plugged instrument = plugFamily(family, plugged);
        const auto unplug = qScopeGuard([&instrument] { instrument.unplug(); });
        QVERIFY(plugged);
        QCOMPARE(ZCore::AppConfigurator::instance()->activeDeviceClass(), family);
        QVERIFY(widget->isEnabled());

        SerialPort::instance()->close(true);
        QVERIFY(!widget->isEnabled());
        // The page's own rules still count, but only once a link is back.
        widget->setEnabled(true);
        QVERIFY(!widget->isEnabled());

        QVERIFY(reopen());
        // The calibration pages wait for the start-up's factory read.
        QVERIFY(QTest::qWaitFor([widget] { return widget->isEnabled(); }, WAIT_MS));
    }

    void heldWhileTheStartupReadsAndRestores_data()
    {
        QTest::addColumn<EDeviceClasses>("family");
        QTest::addColumn<QString>("control");
        QTest::addColumn<quint16>("held"); // the start-up's request whose reply is held back
        QTest::addColumn<bool>("usable_offline");
        // The factory slot's range, the read's first request.
        const auto factory_read = quint16(ZData::EDeviceCommands::F_READ_CALIB_RANGE);
        const auto options = quint16(ZData::EDeviceCommands::D_GET_OPTIONS);
        QTest::newRow("WBQ measure open") << EDeviceClasses::VNA_WBQ << "b_wbq_calib_do_open" << factory_read << false;
        QTest::newRow("WBQ points") << EDeviceClasses::VNA_WBQ << "comb_wbq_scan_points" << factory_read << false;
        QTest::newRow("WBQ kit") << EDeviceClasses::VNA_WBQ << "comb_wbq_calib_standards" << factory_read << true;
        QTest::newRow("JNX measure open") << EDeviceClasses::VNA_JNX << "b_jnx_calib_do_open" << factory_read << false;
        QTest::newRow("JNX kit") << EDeviceClasses::VNA_JNX << "comb_jnx_calib_standards" << factory_read << true;
        QTest::newRow("KHM start") << EDeviceClasses::KHM << "le_khm_scan_start" << options << false;
        QTest::newRow("KHM generator mode") << EDeviceClasses::KHM << "comb_khm_gen_mode" << options << false;
    }
    // With the link open, while the start-up still waits for the reply
    // that its reads and restores need, what they would replace cannot be
    // set; the kit, free to choose with no instrument, is held only then.
    void heldWhileTheStartupReadsAndRestores()
    {
        QFETCH(EDeviceClasses, family);
        QFETCH(QString, control);
        QFETCH(quint16, held);
        QFETCH(bool, usable_offline);
        QWidget* widget = _window->findChild<QWidget*>(control);
        QVERIFY(widget);

        bool plugged = false;
        const Plugged instrument = plugFamily(family, plugged);
        const auto unplug = qScopeGuard([&instrument] { instrument.unplug(); });
        QVERIFY(plugged);
        QVERIFY(widget->isEnabled());
        SerialPort::instance()->close(true);
        QCOMPARE(widget->isEnabled(), usable_offline);

        instrument.instrument->resetLink();
        instrument.instrument->holdReplyTo(held);
        SerialPort::instance()->open(QString());
        QVERIFY(QTest::qWaitFor([&instrument] { return instrument.instrument->heldReplies() > 0; }, WAIT_MS));
        QVERIFY(SerialPort::instance()->isOpen());
        QVERIFY(!ZData::MDevice::instance()->isDeviceReady());
        QVERIFY(!widget->isEnabled());
        // The page's own rules still count, but only once the start-up is done.
        widget->setEnabled(true);
        QVERIFY(!widget->isEnabled());

        QCOMPARE(instrument.instrument->writeLateReplies(), 1);
        QVERIFY(QTest::qWaitFor([widget] { return widget->isEnabled(); }, WAIT_MS));
        QVERIFY(ZData::MDevice::instance()->isDeviceReady());
    }
};

TESSALY_TEST_CLASS(TestLinkGatedControls)
#include "tst_LinkGatedControls.moc"
