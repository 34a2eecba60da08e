#include "FamilyPlug.h"

#include "ui_MainWindow.h"

#include "charts/KHM/ZKHMChartView.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/dm/SerialPort.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeKhmSweep.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QTest>
#include <memory>

using TestSupport::FakeInstrument;
using TestSupport::Plugged;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::DM::SerialPort;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

// How the link ends while the slice is out.
enum class ELinkEnd {
    // The user's Disconnect.
    Disconnect,
    // The instrument falls silent; the host gives the link up once the
    // slice's resends run out.
    Lost,
};

ZData::Abstract::ASDataScan* dataScan(EDeviceClasses family)
{
    switch (family) {
    case EDeviceClasses::VNA_WBQ: return ZData::WBQ::SWBQDataScan::instance();
    case EDeviceClasses::VNA_JNX: return ZData::JNX::SJNXDataScan::instance();
    default: return ZData::KHM::SKHMDataScan::instance();
    }
}

ZData::KHM::DS::KHMRangeSliced* selectedKhmRange(MainWindow* window)
{
    auto* view = qobject_cast<ZChart::KHM::ZKHMChartView*>(window->selectedChartView());
    return view ? ZData::KHM::SKHMDataScan::instance()->getRangeSliced(view->getTargetScanRange()) : nullptr;
}

// What the services hold of the setting the control makes; -1 when there
// is nothing to read it from.
int heldValue(MainWindow* window, const QString& control)
{
    if (control == QLatin1String("comb_wbq_scan_points"))
        return int(ZData::WBQ::SWBQDataScan::instance()->getRangeSliced()->getPoints());
    if (control == QLatin1String("comb_wbq_scan_band"))
        return int(ZData::WBQ::SWBQCalibration::instance()->getBandwidthIdx());
    if (control == QLatin1String("comb_wbq_plots_scan_channel")) {
        auto* view = qobject_cast<ZChart::WBQ::ZWBQChartView*>(window->selectedChartView());
        return view ? int(view->getScanChannel()) : -1;
    }
    if (control == QLatin1String("comb_jnx_scan_points"))
        return int(ZData::JNX::SJNXDataScan::instance()->getScanRange()->getPoints());
    if (control == QLatin1String("comb_jnx_scan_band"))
        return int(ZData::JNX::SJNXCalibration::instance()->getBandwidthIdx());
    if (control == QLatin1String("comb_khm_gen_mode"))
        return int(ZData::KHM::SKHMDataScan::instance()->getScanGenerator()->getMode());
    ZData::KHM::DS::KHMRangeSliced* range = selectedKhmRange(window);
    if (!range)
        return -1;
    if (control == QLatin1String("comb_khm_scan_band"))
        return int(range->getBWIndex());
    if (control == QLatin1String("comb_khm_scan_rfi"))
        return int(range->getRFIIndex());
    if (control == QLatin1String("comb_khm_scan_mode"))
        return int(range->getScanMode());
    return -1;
}

// The value the control's item stands for.
int itemValue(const QComboBox* combo, int index)
{
    const QString name = combo->objectName();
    if (name.endsWith(QLatin1String("_points")))
        return combo->itemText(index).toInt();
    if (name == QLatin1String("comb_wbq_plots_scan_channel"))
        return index + 1; // S11 is channel 1
    return index;
}

} // namespace

Q_DECLARE_METATYPE(ELinkEnd)

// A setting that waits for the slice out when the link ends before the
// slice does: it takes effect then, as at the slice's end, and the next
// link sweeps with it.
class TestChangeAtLinkEnd : public QObject {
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

    void settingWaitingForTheSliceIsKept_data()
    {
        QTest::addColumn<EDeviceClasses>("family");
        QTest::addColumn<QString>("control");
        QTest::addColumn<ELinkEnd>("end");
        const EDeviceClasses wbq = EDeviceClasses::VNA_WBQ;
        const EDeviceClasses jnx = EDeviceClasses::VNA_JNX;
        const EDeviceClasses khm = EDeviceClasses::KHM;
        const ELinkEnd disconnect = ELinkEnd::Disconnect;
        QTest::newRow("WBQ points") << wbq << "comb_wbq_scan_points" << disconnect;
        QTest::newRow("WBQ bandwidth") << wbq << "comb_wbq_scan_band" << disconnect;
        QTest::newRow("WBQ chart channel") << wbq << "comb_wbq_plots_scan_channel" << disconnect;
        QTest::newRow("WBQ bandwidth, link lost") << wbq << "comb_wbq_scan_band" << ELinkEnd::Lost;
        QTest::newRow("JNX points") << jnx << "comb_jnx_scan_points" << disconnect;
        QTest::newRow("JNX bandwidth") << jnx << "comb_jnx_scan_band" << disconnect;
        QTest::newRow("JNX points, link lost") << jnx << "comb_jnx_scan_points" << ELinkEnd::Lost;
        QTest::newRow("KHM bandwidth") << khm << "comb_khm_scan_band" << disconnect;
        QTest::newRow("KHM RF input") << khm << "comb_khm_scan_rfi" << disconnect;
        QTest::newRow("KHM scan mode") << khm << "comb_khm_scan_mode" << disconnect;
        QTest::newRow("KHM generator mode") << khm << "comb_khm_gen_mode" << disconnect;
        QTest::newRow("KHM RF input, link lost") << khm << "comb_khm_scan_rfi" << ELinkEnd::Lost;
    }
    // The setting is chosen while the instrument holds the slice's reply
    // back; the link ends before it comes. The services take the setting
    // at the link's end, the control shows it and is live again once the
    // next link's start-up is done, and that start-up, which restores the
    // profile, keeps it.
    void settingWaitingForTheSliceIsKept()
    {
        QFETCH(EDeviceClasses, family);
        QFETCH(QString, control);
        QFETCH(ELinkEnd, end);
        auto* combo = _window->findChild<QComboBox*>(control);
        QVERIFY(combo);

        bool plugged = false;
        const Plugged instrument = TestSupport::plugFamily(family, plugged);
        const auto unplug = qScopeGuard([&instrument] { instrument.unplug(); });
        QVERIFY(plugged);
        QVERIFY(QTest::qWaitFor([combo] { return combo->isEnabled(); }, WAIT_MS));
        const int before = heldValue(_window, control);
        QVERIFY(before >= 0);
        QCOMPARE(itemValue(combo, combo->currentIndex()), before);
        // To or from S21 the generator mode waits for the slice; the others
        // always do.
        int target = control == QLatin1String("comb_khm_gen_mode") ? 2 : -1;
        for (int i = 1; target < 0 && i < combo->count(); ++i) {
            const int index = (combo->currentIndex() + i) % combo->count();
            if (itemValue(combo, index) != before)
                target = index;
        }
        QVERIFY(target >= 0);
        const int chosen = itemValue(combo, target);
        QVERIFY(chosen != before);

        FakeInstrument* device = instrument.instrument;
        if (end == ELinkEnd::Lost)
            device->injectFault(FakeInstrument::Fault::Silence, 1 << 20);
        else
            device->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        device->clearReceivedFrames();
        const auto slice_out = [device] {
            for (const TestSupport::FakeFrame& frame : device->receivedFrames())
                if (frame.command == TestSupport::FakeCommands::DA_GET_SCAN_DATA)
                    return true;
            return false;
        };
        dataScan(family)->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor(slice_out, WAIT_MS));

        combo->setCurrentIndex(target);
        QVERIFY(!combo->isEnabled());
        QCOMPARE(heldValue(_window, control), before);

        if (end == ELinkEnd::Disconnect)
            MDevice::instance()->disconnectByUser();
        QVERIFY(QTest::qWaitFor([] { return !MDevice::instance()->isAnyLinkOpen(); }, WAIT_MS));
        QCOMPARE(heldValue(_window, control), chosen);
        QCOMPARE(combo->currentIndex(), target);
        QVERIFY(!combo->isEnabled()); // no link

        device->clearFaults();
        device->resetLink();
        SerialPort::instance()->open(QString());
        QVERIFY(QTest::qWaitFor([combo] { return combo->isEnabled(); }, WAIT_MS));
        QVERIFY(MDevice::instance()->isDeviceReady());
        QCOMPARE(heldValue(_window, control), chosen);
        QCOMPARE(combo->currentIndex(), target);
        if (control == QLatin1String("comb_khm_gen_mode")) {
            // The instrument's generator, set by the start-up's restore.
            QVERIFY(QTest::qWaitFor([device, chosen] { return int(device->khmSweep()->generator().mode) == chosen; },
                                    WAIT_MS));
        }
    }
};

TESSALY_TEST_CLASS(TestChangeAtLinkEnd)
#include "tst_ChangeAtLinkEnd.moc"
