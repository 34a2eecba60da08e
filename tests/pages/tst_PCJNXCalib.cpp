#include "ActWhenLive.h"
#include "JnxPagesFixture.h"

#include "ui_MainWindow.h"

#include "core/managers/dm/dp/DPParsePR.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/cal/JNXCalibStore.h"
#include "core/services/JNX/cal/JNXCalibTransfer.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "core/managers/TLinkTiming.h"
#include "ui/components/JNX/JNXCalibIndicator.h"
#include "ui/components/JNX/JNXProcessIndicator.h"
#include "ui/controllers/JNX/PCJNXCalib.h"
#include "ui/controllers/WBQ/PCWBQCalib.h"
#include "ui/controllers/shared/PCShSettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <limits>
#include <memory>

using TestSupport::FakeJnxSweep;
using TestSupport::JnxPagesFixture;
using Circuit = TestSupport::FakeJnxSweep::Circuit;
using ZData::JNX::SJNXCalibration;
using ZData::JNX::SJNXDataScan;
namespace Cmd = TestSupport::FakeCommands;

namespace {

constexpr int WAIT_MS = JnxPagesFixture::WAIT_MS;

SJNXDataScan* ds()
{
    return SJNXDataScan::instance();
}

SJNXCalibration* calib()
{
    return SJNXCalibration::instance();
}

Controller::JNX::PCJNXCalib* calibPage()
{
    return JnxPagesFixture::page<Controller::JNX::PCJNXCalib>();
}

QColor buttonColor(const QAbstractButton* button)
{
    return button->palette().color(QPalette::Button);
}

// The ideal standard the user connects for a measure button's id.
Circuit standard(int id)
{
    Circuit c;
    c.inductance = 0.0;
    c.resistance = id == 4 ? 50.0 : 0.0;
    c.capacitance = id == 1 ? 0.0 : std::numeric_limits<double>::infinity();
    return c;
}

// The slot requests since the mark, as "FCB0 slot=2" and the like, without
// their start and count.
QStringList slotRequestsFrom(const FakeJnxSweep* sweep, int mark)
{
    QStringList out;
    const QVector<FakeJnxSweep::Request>& requests = sweep->requests();
    for (int i = mark; i < requests.size(); ++i) {
        const quint16 command = requests.at(i).command;
        if ((command & 0xFF00) == 0xFC00)
            out << QString::number(command, 16).toUpper() + QStringLiteral(" slot=") + QString::number(requests.at(i).slot);
    }
    return out;
}

} // namespace

// Stands in for the desktop: records the files it is asked to open.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// The JNX calibration page on the main window against the fake
// reflectometer and its calibration slots.
class TestPCJNXCalib : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    Ui_MainWindow* _ui = nullptr;
    std::unique_ptr<JnxPagesFixture> _device;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    DesktopOpener _desktop;

    void openPage() { QVERIFY(TestSupport::openByMenu(_window, calibPage())); }

    QPushButton* measureButton(int id) const
    {
        switch (id) {
        case 1: return _ui->b_jnx_calib_do_open;
        case 2: return _ui->b_jnx_calib_do_short;
        default: return _ui->b_jnx_calib_do_load;
        }
    }

    // Measures a standard through its button with the sweep paused: the
    // button turns yellow at once and green when the standard is measured.
    bool measureThroughButton(int id)
    {
        _device->sweep()->setCircuit(standard(id));
        QSignalSpy finished(calib(), &ZData::Abstract::ASCalibration::signalFinishedCalibration);
        QTest::mouseClick(measureButton(id), Qt::LeftButton);
        if (buttonColor(measureButton(id)) != QColor(Qt::yellow) || _ui->b_jnx_calib_remove_all->isEnabled())
            return false;
        return finished.wait(WAIT_MS) && buttonColor(measureButton(id)) == QColor(Qt::green)
               && JnxPagesFixture::pauseSweep();
    }

    // Reads a complete calibration from the device's slot 1 (124 points)
    // and pauses the sweep after it.
    bool downloadSlotOne()
    {
        QSignalSpy finished(calib()->getCalibTransfer(), &ZData::JNX::CAL::JNXCalibTransfer::signalFinishedRequestCalibData);
        _ui->comb_jnx_calib_slot->setCurrentIndex(0);
        QTest::mouseClick(_ui->b_jnx_calib_download, Qt::LeftButton);
        return finished.wait(WAIT_MS) && calib()->getCalibData()->isFull()
               && QTest::qWaitFor([] { return !ds()->isPaused(); }, WAIT_MS) && JnxPagesFixture::pauseSweep();
    }

    // The enabled states of the step buttons, the slot combo, download,
    // upload and the six file and kit controls, as "on", "off" or "mixed".
    QString controlStates() const
    {
        const auto state = [](const QList<QWidget*>& group) {
            int on = 0;
            for (const QWidget* w : group)
                on += w->isEnabled() ? 1 : 0;
            return on == group.size() ? QStringLiteral("on") : on == 0 ? QStringLiteral("off") : QStringLiteral("mixed");
        };
        return QStringLiteral("steps:%1 slot:%2 download:%3 upload:%4 others:%5")
            .arg(state({_ui->b_jnx_calib_do_open, _ui->b_jnx_calib_do_short, _ui->b_jnx_calib_do_load,
                        _ui->b_jnx_calib_remove_open, _ui->b_jnx_calib_remove_short, _ui->b_jnx_calib_remove_load}),
                 state({_ui->comb_jnx_calib_slot}), state({_ui->b_jnx_calib_download}),
                 state({_ui->b_jnx_calib_upload}),
                 state({_ui->b_jnx_calib_remove_all, _ui->b_jnx_calib_open_file, _ui->b_jnx_calib_save_file,
                        _ui->b_jnx_calib_create_standards, _ui->b_jnx_calib_open_standards_dir,
                        _ui->comb_jnx_calib_standards}));
    }

private slots:
    void initTestCase()
    {
        _window = TestSupport::ensureMainWindow();
        _ui = _window->ui();
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &_desktop, "open");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init()
    {
        // No calibration of an earlier test is restored at the start-up.
        QDir(TestSupport::TestEnvironment::instance().appDataPath() + QStringLiteral("/calibs")).removeRecursively();
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _device = std::make_unique<JnxPagesFixture>();
        _desktop.opened.clear();
    }
    void cleanup()
    {
        _device.reset();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        _dialogs.reset();
    }

    // OPEN, SHORT and LOAD through their buttons: each turns yellow, then
    // green; the complete calibration is autosaved and remembered as the
    // device's last used file, and it corrects the sweep.
    void measuringTheStandardsAutosavesTheCalibration()
    {
        QVERIFY(_device->plug());
        openPage();
        auto* letters = _ui->sb_main->findChild<Ui::Components::JNX::JNXCalibIndicator*>();
        QVERIFY(letters && letters->findChild<QTextEdit*>());
        QCOMPARE(letters->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("Factory"));
        ds()->getScanRange()->setPoints(100, true);
        for (int id : {1, 2, 4})
            QVERIFY2(measureThroughButton(id), qPrintable(QString::number(id)));
        QVERIFY(calib()->getCalibData()->isFull());
        QCOMPARE(letters->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("SOL"));
        QCOMPARE(calibPage()->defaultButtonColor(), QGuiApplication::palette().color(QPalette::Button));

        const QString id = ZData::MDevice::instance()->deviceInfo().id;
        const QString base = TestSupport::TestEnvironment::instance().appDataPath() + QStringLiteral("/calibs/VNA_JNX");
        const QString autosave = base + QLatin1Char('/') + id + QStringLiteral("/autosave.cbinx");
        QVERIFY2(QFileInfo(autosave).isFile(), qPrintable(autosave));
        QCOMPARE(calib()->getCalibStore()->lastUsedCalibFile(id), autosave);
        QFile table(base + QStringLiteral("/calib_table.yaml"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(table.readAll());
        QVERIFY2(text.contains(id) && text.contains(QStringLiteral("autosave.cbinx")), qPrintable(text));

        // The sweep of a circuit comes back corrected.
        Circuit dut;
        dut.resistance = 22.0;
        dut.inductance = 4e-9;
        dut.capacitance = 3e-12;
        _device->sweep()->setCircuit(dut);
        ds()->slotRewind();
        QSignalSpy last(ds(), &ZData::Abstract::ASDataScan::signalProcessedLastSlice);
        ds()->setIsPaused(false, true);
        QVERIFY(last.wait(WAIT_MS));
        QVERIFY(JnxPagesFixture::pauseSweep());
        for (quint32 i : {0u, 50u, 99u}) {
            const ZData::TScanPoint p = ds()->getScanPoint(i);
            const std::complex<double> expected = _device->sweep()->expectedS11(double(p.frequency));
            QVERIFY2(std::abs(std::complex<double>(p.value) - expected) < 1e-3, qPrintable(QString::number(i)));
        }
    }

    // A calibration of up to 124 points written into slot 2: the range,
    // eight VCO parts and three standards, all to slot 2; the page is locked
    // meanwhile and everything is usable again at the end, the sweep
    // running.
    void uploadWritesTheCalibrationIntoTheChosenSlot()
    {
        QVERIFY(_device->plug());
        openPage();
        QCOMPARE(_ui->comb_jnx_calib_slot->count(), 8);
        QVERIFY(downloadSlotOne());
        QVERIFY(_ui->b_jnx_calib_upload->isEnabled());
        _ui->comb_jnx_calib_slot->setCurrentIndex(1);
        QCOMPARE(_ui->comb_jnx_calib_slot->currentText(), QStringLiteral("2"));

        const int mark = _device->sweep()->requests().size();
        QSignalSpy started(calib()->getCalibTransfer(), &ZData::JNX::CAL::JNXCalibTransfer::signalInitSendCalibData);
        QSignalSpy finished(calib()->getCalibTransfer(),
                            &ZData::JNX::CAL::JNXCalibTransfer::signalFinishedSendCalibData);
        auto* process = _ui->sb_main->findChild<Ui::Components::JNX::JNXProcessIndicator*>();
        QVERIFY(process);
        QTest::mouseClick(_ui->b_jnx_calib_upload, Qt::LeftButton);
        QCOMPARE(started.count(), 1);
        QCOMPARE(process->statusLabel()->text(), QStringLiteral("Sending calib"));
        QCOMPARE(buttonColor(_ui->b_jnx_calib_upload), QColor(Qt::yellow));
        QCOMPARE(controlStates(), QStringLiteral("steps:off slot:off download:off upload:off others:off"));
        QVERIFY(finished.wait(WAIT_MS));

        QStringList expected{QStringLiteral("FCB0 slot=2")};
        for (int i = 0; i < 8; ++i)
            expected << QStringLiteral("FCB2 slot=2");
        for (int i = 0; i < 3; ++i)
            expected << QStringLiteral("FCB1 slot=2");
        QCOMPARE(slotRequestsFrom(_device->sweep(), mark), expected);
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:on others:on"));
        QCOMPARE(buttonColor(_ui->b_jnx_calib_upload), calibPage()->defaultButtonColor());
        QTRY_VERIFY_WITH_TIMEOUT(!ds()->isPaused(), WAIT_MS);
        QCOMPARE(process->statusLabel()->text(), QStringLiteral("Scanning"));
    }

    // A slot read or write cut by a lost link: once the instrument is back
    // the page is usable as after any start-up, neither transfer button is
    // left painted as running, and no transfer runs.
    void transferCutByALostLinkLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void transferCutByALostLinkLeavesNothingBehind()
    {
        QFETCH(bool, write);
        QVERIFY(_device->plug());
        openPage();
        QVERIFY(downloadSlotOne());
        _ui->comb_jnx_calib_slot->setCurrentIndex(1);
        auto* transfer = calib()->getCalibTransfer();
        QSignalSpy started(transfer, write ? &ZData::JNX::CAL::JNXCalibTransfer::signalInitSendCalibData
                                           : &ZData::JNX::CAL::JNXCalibTransfer::signalInitRequestCalibData);
        QTest::mouseClick(write ? _ui->b_jnx_calib_upload : _ui->b_jnx_calib_download, Qt::LeftButton);
        QVERIFY(!started.isEmpty() || started.wait(WAIT_MS));
        QVERIFY(calib()->getCalibTransfer()->isTransferring());
        _device->unplug();

        QVERIFY(_device->plug());
        QVERIFY(!calib()->getCalibTransfer()->isTransferring());
        QCOMPARE(buttonColor(_ui->b_jnx_calib_download), calibPage()->defaultButtonColor());
        QCOMPARE(buttonColor(_ui->b_jnx_calib_upload), calibPage()->defaultButtonColor());
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:off others:on"));
    }

    // LOAD measured again over a full calibration on 50-150 MHz, with a load
    // of another value connected, and after its second slice the start
    // moves to 120 MHz, the point count or the bandwidth changes: the
    // measurement ends there, the calibration is the full one of the press
    // with LOAD as measured before (none of the two slices stored), the
    // page takes presses again and says so, and no standard is on another
    // grid. Back on the grid, LOAD measured again corrects the sweep to the
    // circuit.
    void standardMeasuredAcrossAGridChangeIsNotStored_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("start") << QStringLiteral("start");
        QTest::newRow("points") << QStringLiteral("points");
        QTest::newRow("bandwidth") << QStringLiteral("bandwidth");
    }
    void standardMeasuredAcrossAGridChangeIsNotStored()
    {
        QFETCH(QString, change);
        using ZCore::TFrequency;
        QVERIFY(_device->plug());
        openPage();
        ZData::JNX::DS::JNXRangeSliced* range = ds()->getScanRange();
        const auto onGrid = [range] {
            range->setStart(TFrequency(50, TFrequency::MHz), true);
            range->setStop(TFrequency(150, TFrequency::MHz), true);
            range->setPoints(400, true);
            calib()->setBandwidthIdx(0);
        };
        onGrid();
        for (int id : {1, 2, 4})
            QVERIFY2(measureThroughButton(id), qPrintable(QString::number(id)));
        QVERIFY(calib()->getCalibData()->isFull());
        _dialogs->clear();
        const ZData::JNX::CAL::JNXCalibData before(*calib()->getCalibData());

        Circuit other_load = standard(4);
        other_load.resistance = 30.0;
        _device->sweep()->setCircuit(other_load);
        int slices = 0;
        const QMetaObject::Connection move = connect(
            ds(), &SJNXDataScan::signalParsedScanChannelData, this, [this, &slices, change, range] {
                if (++slices != 2)
                    return;
                QMetaObject::invokeMethod(
                    this,
                    [change, range] {
                        if (change == QLatin1String("start"))
                            range->setStart(TFrequency(120, TFrequency::MHz), true);
                        else if (change == QLatin1String("points"))
                            range->setPoints(100, true);
                        else
                            calib()->setBandwidthIdx(1);
                    },
                    Qt::QueuedConnection);
            });
        QSignalSpy finished(calib(), &ZData::Abstract::ASCalibration::signalFinishedCalibration);
        QSignalSpy measured(calib(), &SJNXCalibration::signalFinishedCalibType);
        QTest::mouseClick(_ui->b_jnx_calib_do_load, Qt::LeftButton);
        QVERIFY(finished.wait(WAIT_MS));
        disconnect(move);
        QVERIFY(slices >= 2);
        QCOMPARE(measured.count(), 0);
        QCOMPARE(calib()->getMeasuredStandard(), quint8(0));
        const ZData::JNX::CAL::JNXCalibData* data = calib()->getCalibData();
        QVERIFY(data->isFull());
        QCOMPARE(data->getRange().getStart(), quint64(50000000));
        QCOMPARE(data->getRange().getStop(), quint64(150000000));
        QCOMPARE(data->getRange().getPoints(), quint16(400));
        for (int k = 0; k < 400; ++k)
            QVERIFY2(data->getLoad()[k] == before.getLoad()[k], qPrintable(QString::number(k)));
        QCOMPARE(buttonColor(_ui->b_jnx_calib_do_load), QColor(Qt::green));
        QVERIFY(buttonColor(_ui->b_jnx_calib_do_load) != QColor(Qt::yellow));
        // Still complete: it may go into a slot.
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:on others:on"));
        QCOMPARE(_dialogs->count(), 1);
        QVERIFY2(_dialogs->last().text.contains(_ui->b_jnx_calib_do_load->text()), qPrintable(_dialogs->last().text));

        QVERIFY(JnxPagesFixture::pauseSweep());
        onGrid();
        QVERIFY(measureThroughButton(4));
        QVERIFY(calib()->getCalibData()->isFull());
        Circuit dut;
        dut.resistance = 22.0;
        dut.inductance = 4e-9;
        dut.capacitance = 3e-12;
        _device->sweep()->setCircuit(dut);
        QVERIFY(JnxPagesFixture::sweepOnce());
        double worst = 0.0;
        for (quint32 i = 0; i < 400; ++i) {
            const ZData::TScanPoint p = ds()->getScanPoint(i);
            worst = std::max(worst, std::abs(std::complex<double>(p.value)
                                             - _device->sweep()->expectedS11(double(p.frequency))));
        }
        QVERIFY2(worst < 1e-4, qPrintable(QString::number(worst)));
    }

    // "Do open" over the factory calibration, pressed while the sweep runs
    // above the band break, and the start moves while it measures: the box
    // says the measurement was abandoned, and the calibration is the
    // factory's again on its own range. A sweep across both bands then
    // reads the circuit at every point, as without the measurement; a
    // calibration narrowed to the measurement's grid would read the lower
    // band through the upper band's standards. (The other changes that
    // abandon a standard are in standardMeasuredAcrossAGridChangeIsNotStored.)
    void abandonedStandardLeavesTheCalibrationAsItWas()
    {
        using ZCore::TFrequency;
        QVERIFY(_device->plug());
        // The upper band seen through a box of its own, in the factory slot
        // too: the next start-up reads it.
        FakeJnxSweep::ErrorBox upper;
        upper.directivity = {-0.1, 0.06};
        upper.sourceMatch = {0.2, -0.1};
        upper.reflectionTracking = std::polar(0.7, 0.9);
        _device->sweep()->setUpperBandErrorBox(upper);
        QSignalSpy closed(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed);
        ZData::DM::SerialPort::instance()->close(true);
        QVERIFY(!closed.isEmpty());
        QVERIFY(_device->reconnect());
        openPage();
        auto* letters = _ui->sb_main->findChild<Ui::Components::JNX::JNXCalibIndicator*>();
        QVERIFY(letters && letters->findChild<QTextEdit*>());
        QCOMPARE(letters->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("Factory"));
        const ZData::JNX::CAL::JNXCalibData before(*calib()->getCalibData());
        QVERIFY(before.getRange().getPoints() > 0);

        ZData::JNX::DS::JNXRangeSliced* range = ds()->getScanRange();
        range->setStart(TFrequency(150, TFrequency::MHz), true);
        range->setStop(TFrequency(600, TFrequency::MHz), true);
        range->setPoints(300, true);
        _device->sweep()->setCircuit(standard(1));
        _dialogs->clear();
        QObject context;
        bool changed = false;
        connect(ds(), &SJNXDataScan::signalParsedScanChannelData, &context, [&] {
            if (changed || calib()->getMeasuredStandard() == 0)
                return;
            changed = true;
            QMetaObject::invokeMethod(
                &context, [range] { range->setStart(TFrequency(200, TFrequency::MHz), true); },
                Qt::QueuedConnection);
        });
        QSignalSpy abandoned(calib(), &SJNXCalibration::signalAbandonedCalibType);
        QVERIFY(_device->sweepRunning());
        QTest::mouseClick(_ui->b_jnx_calib_do_open, Qt::LeftButton);
        QVERIFY(abandoned.wait(WAIT_MS));
        QVERIFY(changed);
        QCOMPARE(_dialogs->count(), 1);
        QVERIFY2(_dialogs->last().text.contains(_ui->b_jnx_calib_do_open->text()), qPrintable(_dialogs->last().text));
        QVERIFY2(_dialogs->last().text.contains(QStringLiteral("Nothing of it was stored")),
                 qPrintable(_dialogs->last().text));

        const ZData::JNX::CAL::JNXCalibData* data = calib()->getCalibData();
        QCOMPARE(data->getCalibrationType(), before.getCalibrationType());
        QCOMPARE(data->getRange().getStart(), before.getRange().getStart());
        QCOMPARE(data->getRange().getStop(), before.getRange().getStop());
        QCOMPARE(data->getRange().getPoints(), before.getRange().getPoints());
        QCOMPARE(letters->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("Factory"));
        QVERIFY(buttonColor(_ui->b_jnx_calib_do_open) != QColor(Qt::yellow));
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:off others:on"));

        // Across both bands, as the trace shows it.
        QVERIFY(JnxPagesFixture::pauseSweep());
        range->setStart(TFrequency(50, TFrequency::MHz), true);
        range->setStop(TFrequency(1000, TFrequency::MHz), true);
        range->setPoints(200, true);
        Circuit dut;
        dut.resistance = 22.0;
        dut.inductance = 4e-9;
        dut.capacitance = 3e-12;
        _device->sweep()->setCircuit(dut);
        QVERIFY(JnxPagesFixture::sweepOnce());
        QCOMPARE(int(ds()->getPointsCount()), 200);
        double worst = 0.0;
        quint64 worst_at = 0;
        for (quint32 i = 0; i < 200; ++i) {
            const ZData::TScanPoint p = ds()->getScanPoint(i);
            const double error = std::abs(std::complex<double>(p.value)
                                          - _device->sweep()->expectedS11(double(p.frequency)));
            if (error > worst) {
                worst = error;
                worst_at = p.frequency;
            }
        }
        QVERIFY2(worst < 1e-4, qPrintable(QStringLiteral("%1 off at %2 Hz").arg(worst).arg(worst_at)));
    }

    // "Do open" pressed as soon as it can be, while the instrument connects
    // again: the press waits for the start-up's factory read and the
    // restore of the last file, so the Open measured is kept, and with the
    // Short and the Load it turns the sweep back into the circuit. The
    // factory slot is of another error box than the one the sweep sees,
    // so a factory standard taken for the measured one shows at every
    // point.
    void standardPressedAsTheInstrumentConnectsIsKept()
    {
        QVERIFY(_device->plug());
        openPage();
        FakeJnxSweep* sweep = _device->sweep();
        FakeJnxSweep::Slot factory = sweep->slot(0);
        factory.measured = false;
        sweep->setSlot(0, factory);
        FakeJnxSweep::ErrorBox box = FakeJnxSweep::defaultErrorBox();
        box.directivity += std::complex<double>(0.06, -0.04);
        box.sourceMatch += std::complex<double>(-0.05, 0.08);
        box.reflectionTracking *= std::polar(0.8, 0.5);
        sweep->setErrorBox(box);

        QSignalSpy closed(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed);
        ZData::DM::SerialPort::instance()->close(true);
        QVERIFY(!closed.isEmpty());
        QVERIFY(!_ui->b_jnx_calib_do_open->isEnabled());
        sweep->setCircuit(standard(1));
        _dialogs->clear();
        QSignalSpy measured(calib(), &SJNXCalibration::signalFinishedCalibType);
        QSignalSpy abandoned(calib(), &SJNXCalibration::signalAbandonedCalibType);
        TestSupport::ActWhenLive press(_ui->b_jnx_calib_do_open,
                                       [this] { QTest::mouseClick(_ui->b_jnx_calib_do_open, Qt::LeftButton); });
        _device->instrument()->resetLink();
        ZData::DM::SerialPort::instance()->open(QString());
        QVERIFY(QTest::qWaitFor([&] { return !measured.isEmpty() || !abandoned.isEmpty(); }, WAIT_MS));
        QVERIFY(press.wasDeviceReady());
        QCOMPARE(measured.count(), 1);
        QCOMPARE(measured.constFirst().constFirst().toInt(), 1);
        QCOMPARE(buttonColor(_ui->b_jnx_calib_do_open), QColor(Qt::green));
        // Whatever the start-up does from here on leaves the Open as measured.
        QVERIFY(QTest::qWaitFor([] { return ZData::MDevice::instance()->isDeviceReady(); }, WAIT_MS));
        QVERIFY(JnxPagesFixture::pauseSweep());
        QVERIFY(JnxPagesFixture::sweepOnce());
        QVERIFY(JnxPagesFixture::pauseSweep());
        QVERIFY(abandoned.isEmpty());
        QCOMPARE(_dialogs->count(), 0);
        QCOMPARE(buttonColor(_ui->b_jnx_calib_do_open), QColor(Qt::green));

        for (int id : {2, 4})
            QVERIFY2(measureThroughButton(id), qPrintable(QString::number(id)));
        QVERIFY(calib()->getCalibData()->isFull());
        Circuit dut;
        dut.resistance = 22.0;
        dut.inductance = 4e-9;
        dut.capacitance = 3e-12;
        sweep->setCircuit(dut);
        QVERIFY(JnxPagesFixture::sweepOnce());
        const quint32 points = ds()->getScanRange()->getPoints();
        QCOMPARE(ds()->getPointsCount(), points);
        double worst = 0.0;
        quint64 worst_at = 0;
        for (quint32 i = 0; i < points; ++i) {
            const ZData::TScanPoint p = ds()->getScanPoint(i);
            const double error = std::abs(std::complex<double>(p.value) - sweep->expectedS11(double(p.frequency)));
            if (error > worst) {
                worst = error;
                worst_at = p.frequency;
            }
        }
        QVERIFY2(worst < 1e-4, qPrintable(QStringLiteral("%1 off at %2 Hz").arg(worst).arg(worst_at)));
    }

    // The instrument stops answering during a slot read, a slot write or
    // a standard's measurement: once the link is given up the step ends,
    // the page takes presses again and says what was abandoned, the status
    // says the connection was lost, and the calibration indicator shows
    // what the next connection starts with. The slot cut while written
    // keeps its range and VCO tables; read back later it is refused, not
    // shown as a calibration. "Loaded from" names the calibration then in
    // use, also when a refused read had said the factory one was.
    void stepCutByAHungInstrument_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("refused_read_before");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("letters");
        QTest::newRow("read") << QStringLiteral("read") << false << QStringLiteral("slot #1") << QStringLiteral("SOL");
        QTest::newRow("write") << QStringLiteral("write") << false << QStringLiteral("slot #2")
                               << QStringLiteral("SOL");
        QTest::newRow("measure") << QStringLiteral("measure") << false << QStringLiteral("Open")
                                 << QStringLiteral("SOL");
        QTest::newRow("measure after a refused read")
            << QStringLiteral("measure") << true << QStringLiteral("Open") << QStringLiteral("SOL");
    }
    void stepCutByAHungInstrument()
    {
        QFETCH(QString, step);
        QFETCH(bool, refused_read_before);
        QFETCH(QString, message);
        QFETCH(QString, letters);
        QVERIFY(_device->plug());
        openPage();
        // A grid of more points than one data part, whatever the profile
        // kept from earlier: the slot cut while written then lacks standards.
        ZData::JNX::DS::JNXRangeSliced* range = ds()->getScanRange();
        range->setStart(ZCore::TFrequency(50, ZCore::TFrequency::MHz), true);
        range->setStop(ZCore::TFrequency(1000, ZCore::TFrequency::MHz), true);
        range->setPoints(200, true);
        // A complete calibration remembered for the device.
        for (int id : {1, 2, 4})
            QVERIFY(measureThroughButton(id));
        QVERIFY(calib()->getCalibData()->isFull());
        auto* indicator = _ui->sb_main->findChild<Ui::Components::JNX::JNXCalibIndicator*>();
        auto* process = _ui->sb_main->findChild<Ui::Components::JNX::JNXProcessIndicator*>();
        QVERIFY(indicator && indicator->findChild<QTextEdit*>() && process);
        QLabel* source = _ui->l_jnx_calib_loaded_source_name;
        if (refused_read_before) {
            _device->sweep()->injectFault(Cmd::F_READ_CALIB_VCO, FakeJnxSweep::Fault::WrongStart);
            QSignalSpy read(calib()->getCalibTransfer(),
                            &ZData::JNX::CAL::JNXCalibTransfer::signalFinishedRequestCalibData);
            _ui->comb_jnx_calib_slot->setCurrentIndex(0);
            QTest::mouseClick(_ui->b_jnx_calib_download, Qt::LeftButton);
            QVERIFY(read.wait(WAIT_MS));
            QCOMPARE(source->text(), QStringLiteral("slot #1 unreadable, factory calibration in use"));
            QVERIFY(JnxPagesFixture::pauseSweep());
        }
        _dialogs->clear();

        // The instrument hangs at the first standard's points.
        const quint16 hang_at = step == QLatin1String("read")    ? quint16(Cmd::F_READ_CALIB_DATA)
                                : step == QLatin1String("write") ? quint16(Cmd::F_WRITE_CALIB_DATA)
                                                                 : quint16(Cmd::DA_GET_SCAN_DATA);
        const QMetaObject::Connection hang = connect(
            _device->sweep(), &FakeJnxSweep::signalRequestServed, this,
            [this, hang_at](const FakeJnxSweep::Request& request) {
                if (request.command == hang_at)
                    _device->hang();
            });
        auto restore_timing = qScopeGuard([] { ZData::TLinkTiming::divisor = 2; });
        ZData::TLinkTiming::divisor = 40;
        QSignalSpy closed(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed);
        QPushButton* pressed = step == QLatin1String("read")    ? _ui->b_jnx_calib_download
                               : step == QLatin1String("write") ? _ui->b_jnx_calib_upload
                                                                : _ui->b_jnx_calib_do_open;
        _ui->comb_jnx_calib_slot->setCurrentIndex(step == QLatin1String("write") ? 1 : 0);
        _device->sweep()->setCircuit(standard(1));
        QTest::mouseClick(pressed, Qt::LeftButton);
        QVERIFY(closed.wait(WAIT_MS));
        disconnect(hang);
        restore_timing.dismiss();
        ZData::TLinkTiming::divisor = 2;

        QCOMPARE(process->statusLabel()->text(), QStringLiteral("Lost connection"));
        QVERIFY(!calib()->getCalibTransfer()->isTransferring());
        QCOMPARE(calib()->getMeasuredStandard(), quint8(0));
        for (QPushButton* button : {_ui->b_jnx_calib_download, _ui->b_jnx_calib_upload, _ui->b_jnx_calib_do_open})
            QVERIFY(buttonColor(button) != QColor(Qt::yellow));
        // What needs no instrument is usable at once.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 _ui->b_jnx_calib_save_file, _ui->b_jnx_calib_create_standards, _ui->b_jnx_calib_open_standards_dir,
                 _ui->comb_jnx_calib_standards})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(_dialogs->count(), 1);
        QVERIFY2(_dialogs->last().text.contains(message), qPrintable(_dialogs->last().text));
        // The next connection restores the autosaved calibration.
        QCOMPARE(indicator->findChild<QTextEdit*>()->toPlainText(), letters);
        QCOMPARE(source->text(), calib()->getCalibData()->getLoadedSlotText());
        QVERIFY(!source->styleSheet().contains(QStringLiteral("255, 0, 0")));

        const FakeJnxSweep::Slot half = _device->sweep()->slot(2);
        QVERIFY(_device->reconnect());
        QVERIFY2(controlStates().startsWith(QStringLiteral("steps:on slot:on download:on")), qPrintable(controlStates()));
        if (step != QLatin1String("write"))
            return;
        QVERIFY(!half.isEmpty() && !half.vco0.isEmpty());
        _dialogs->clear();
        QSignalSpy read(calib()->getCalibTransfer(), &ZData::JNX::CAL::JNXCalibTransfer::signalFinishedRequestCalibData);
        _ui->comb_jnx_calib_slot->setCurrentIndex(1);
        QTest::mouseClick(_ui->b_jnx_calib_download, Qt::LeftButton);
        QVERIFY(read.wait(WAIT_MS));
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), quint8(0));
        QCOMPARE(indicator->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("Factory"));
        QCOMPARE(_ui->l_jnx_calib_loaded_source_name->text(),
                 QStringLiteral("slot #2 unreadable, factory calibration in use"));
        QCOMPARE(_dialogs->count(), 1);
        QVERIFY2(_dialogs->last().text.contains(QStringLiteral("no usable standards")), qPrintable(_dialogs->last().text));
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:off others:on"));
    }

    // A refused slot read falls back to the factory calibration, and the
    // page says so only while there is one: after a start-up whose factory
    // read was answered empty or cut, with no last file to restore, the
    // sweep goes on uncorrected.
    void failedSlotReadTellsWhatIsInUse_data()
    {
        QTest::addColumn<QString>("factory_read");
        QTest::addColumn<QString>("text");
        QTest::newRow("factory read empty, slot read fails")
            << QStringLiteral("empty") << QStringLiteral("slot #1 unreadable, no calibration in use");
        QTest::newRow("factory read cut, slot read fails")
            << QStringLiteral("cut") << QStringLiteral("slot #1 unreadable, no calibration in use");
        QTest::newRow("factory read, slot read fails")
            << QString() << QStringLiteral("slot #1 unreadable, factory calibration in use");
    }
    void failedSlotReadTellsWhatIsInUse()
    {
        QFETCH(QString, factory_read);
        QFETCH(QString, text);
        QVERIFY(_device->plug());
        if (!factory_read.isEmpty()) {
            // The start-up again, the factory slot answered badly.
            ZData::DM::SerialPort::instance()->close(true);
            if (factory_read == QLatin1String("empty"))
                _device->instrument()->answerEmpty(Cmd::F_READ_CALIB_RANGE);
            else
                _device->sweep()->injectFault(Cmd::F_READ_CALIB_RANGE, FakeJnxSweep::Fault::ShortPayload);
            QSignalSpy ready(ZData::MDevice::instance(), &ZData::MDevice::signalDeviceReady);
            QVERIFY(_device->reconnect());
            QVERIFY(!ready.isEmpty() || ready.wait(WAIT_MS));
            QVERIFY(calib()->getFactoryCalibData()->getRange().isEmpty());
        }
        openPage();
        _device->sweep()->injectFault(Cmd::F_READ_CALIB_VCO, FakeJnxSweep::Fault::WrongStart);
        _ui->comb_jnx_calib_slot->setCurrentIndex(0);
        QSignalSpy read(calib()->getCalibTransfer(), &ZData::JNX::CAL::JNXCalibTransfer::signalFinishedRequestCalibData);
        QTest::mouseClick(_ui->b_jnx_calib_download, Qt::LeftButton);
        QVERIFY(read.wait(WAIT_MS));
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), quint8(0));
        QCOMPARE(calib()->getCalibData()->getRange().isEmpty(), !factory_read.isEmpty());
        QLabel* source = _ui->l_jnx_calib_loaded_source_name;
        QCOMPARE(source->text(), text);
        QVERIFY(source->styleSheet().contains(QStringLiteral("255, 0, 0")));
    }

    // A measure or remove button pressed while a slot read or write waits
    // for the slice in flight: the transfer starts and the step is dropped,
    // so it neither changes the calibration being written or read nor
    // unlocks the page during the transfer.
    void stepPressedWhileATransferWaitsIsDropped_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("measure");
        QTest::newRow("read, measure") << false << true;
        QTest::newRow("read, remove") << false << false;
        QTest::newRow("write, measure") << true << true;
        QTest::newRow("write, remove") << true << false;
    }
    void stepPressedWhileATransferWaitsIsDropped()
    {
        QFETCH(bool, write);
        QFETCH(bool, measure);
        QVERIFY(_device->plug());
        openPage();
        QVERIFY(downloadSlotOne());
        // Slot 1 again for a read: it holds a complete calibration.
        _ui->comb_jnx_calib_slot->setCurrentIndex(write ? 1 : 0);
        auto* transfer = calib()->getCalibTransfer();
        QSignalSpy started(transfer, write ? &ZData::JNX::CAL::JNXCalibTransfer::signalInitSendCalibData
                                           : &ZData::JNX::CAL::JNXCalibTransfer::signalInitRequestCalibData);
        QSignalSpy finished(transfer, write ? &ZData::JNX::CAL::JNXCalibTransfer::signalFinishedSendCalibData
                                            : &ZData::JNX::CAL::JNXCalibTransfer::signalFinishedRequestCalibData);
        QSignalSpy measured(calib(), &SJNXCalibration::signalFinishedCalibType);
        QVERIFY(_device->sweepRunning());

        QTest::mouseClick(write ? _ui->b_jnx_calib_upload : _ui->b_jnx_calib_download, Qt::LeftButton);
        QTest::mouseClick(measure ? _ui->b_jnx_calib_do_load : _ui->b_jnx_calib_remove_load, Qt::LeftButton);
        QVERIFY(started.wait(WAIT_MS));
        QCOMPARE(calib()->getMeasuredStandard(), quint8(0));
        if (write) {
            // The calibration being written stays as it was.
            QCOMPARE(buttonColor(_ui->b_jnx_calib_do_load), QColor(Qt::green));
            QVERIFY(calib()->getCalibData()->isFull());
        }
        QCOMPARE(controlStates(), QStringLiteral("steps:off slot:off download:off upload:off others:off"));

        QVERIFY(!finished.isEmpty() || finished.wait(WAIT_MS));
        QCOMPARE(calib()->getMeasuredStandard(), quint8(0));
        QCOMPARE(measured.count(), 0);
        QVERIFY(calib()->getCalibData()->isFull());
        QCOMPARE(buttonColor(_ui->b_jnx_calib_do_load), QColor(Qt::green));
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:on others:on"));
    }

    // A step that needs the instrument, pressed while the slice's reply is
    // held, is dropped by the user's Disconnect before it runs: the box
    // says once which step was not done and why, and only the link holds
    // the page's controls. The next connection restores the calibration of
    // the last file, measures no standard, reads or writes no slot and
    // takes presses again.
    void stepDroppedWithTheLinkIsTold_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("told");
        QTest::newRow("remove all") << QStringLiteral("remove all")
                                    << QStringLiteral("\u201cRemove all\u201d was not done");
        QTest::newRow("remove a standard") << QStringLiteral("remove short")
                                           << QStringLiteral("\u201cRemove Short\u201d was not done");
        QTest::newRow("slot read") << QStringLiteral("read")
                                   << QStringLiteral("\u201cGet calibration data\u201d was not done");
        QTest::newRow("slot write") << QStringLiteral("write")
                                    << QStringLiteral("\u201cSend calibration data\u201d was not done");
        QTest::newRow("measure") << QStringLiteral("measure")
                                 << QStringLiteral("The measurement of Open was abandoned");
    }
    void stepDroppedWithTheLinkIsTold()
    {
        QFETCH(QString, step);
        QFETCH(QString, told);
        QVERIFY(_device->plug());
        openPage();
        for (int id : {1, 2, 4})
            QVERIFY(measureThroughButton(id));
        QVERIFY(calib()->getCalibData()->isFull());
        _ui->comb_jnx_calib_slot->setCurrentIndex(1);
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:on others:on"));

        TestSupport::FakeInstrument* instrument = _device->instrument();
        instrument->holdReplyTo(Cmd::DA_GET_SCAN_DATA);
        ds()->setIsPaused(false, true);
        QTRY_COMPARE_WITH_TIMEOUT(instrument->heldReplies(), 1, WAIT_MS);
        const int mark = _device->sweep()->requests().size();
        _dialogs->clear();
        QPushButton* pressed = step == QLatin1String("remove all")     ? _ui->b_jnx_calib_remove_all
                               : step == QLatin1String("remove short") ? _ui->b_jnx_calib_remove_short
                               : step == QLatin1String("read")         ? _ui->b_jnx_calib_download
                               : step == QLatin1String("write")        ? _ui->b_jnx_calib_upload
                                                                       : _ui->b_jnx_calib_do_open;
        QTest::mouseClick(pressed, Qt::LeftButton);
        QVERIFY(calib()->getCalibData()->isFull()); // waits for the slice
        QCOMPARE(calib()->getMeasuredStandard(), quint8(0));
        ZData::MDevice::instance()->disconnectByUser();
        QVERIFY(QTest::qWaitFor([] { return !ZData::MDevice::instance()->isAnyLinkOpen(); }, WAIT_MS));
        QCOMPARE(_dialogs->count(), 1);
        const QString text = _dialogs->last().text;
        QVERIFY2(text.contains(told) && text.contains(QStringLiteral("the connection to the instrument was lost")),
                 qPrintable(text));
        // Only the link holds the controls now.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 _ui->b_jnx_calib_do_open, _ui->b_jnx_calib_remove_short, _ui->b_jnx_calib_remove_all,
                 _ui->b_jnx_calib_download, _ui->b_jnx_calib_upload, _ui->comb_jnx_calib_slot,
                 _ui->b_jnx_calib_open_file})
            QVERIFY2(TestSupport::pageAllows(control), qPrintable(control->objectName()));
        QVERIFY(_ui->b_jnx_calib_save_file->isEnabled());

        QSignalSpy measured(calib(), &SJNXCalibration::signalFinishedCalibType);
        QVERIFY(_device->reconnect());
        QVERIFY(QTest::qWaitFor([] { return ZData::MDevice::instance()->isDeviceReady(); }, WAIT_MS));
        QVERIFY(JnxPagesFixture::sweepOnce());
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(measured.count(), 0);
        QCOMPARE(calib()->getMeasuredStandard(), quint8(0));
        for (const QString& request : slotRequestsFrom(_device->sweep(), mark))
            QVERIFY2(!request.endsWith(QStringLiteral(" slot=2")), qPrintable(request));
        QVERIFY(calib()->getCalibData()->isFull());
        QCOMPARE(_ui->l_jnx_calib_loaded_source_name->text(), calib()->getCalibData()->getLoadedSlotText());
        for (int id : {1, 2, 4})
            QCOMPARE(buttonColor(measureButton(id)), QColor(Qt::green));
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:on others:on"));
    }

    // The calibration changed while the user has paused the sweep with the
    // window's button: the pause stays, with the button live to resume it.
    // A write pressed behind a removal, both waiting for the slice the
    // pause drops, finds the calibration incomplete and does not start;
    // nothing is written and the page takes presses again.
    void calibrationChangeKeepsTheUsersPause_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("standards"); // the calibration type left
        QTest::newRow("remove all") << QStringLiteral("remove all") << 0;
        QTest::newRow("remove a standard") << QStringLiteral("remove") << 3;
        QTest::newRow("write behind a removal") << QStringLiteral("write") << 3;
    }
    void calibrationChangeKeepsTheUsersPause()
    {
        QFETCH(QString, change);
        QFETCH(int, standards);
        QVERIFY(_device->plug());
        openPage();
        QVERIFY(downloadSlotOne());
        _ui->comb_jnx_calib_slot->setCurrentIndex(1);
        QSignalSpy write(calib()->getCalibTransfer(), &ZData::JNX::CAL::JNXCalibTransfer::signalInitSendCalibData);
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QVERIFY(_device->sweepRunning());
        QTRY_VERIFY_WITH_TIMEOUT(pause->isEnabled() && !ds()->isPaused(), WAIT_MS);
        const int mark = _device->sweep()->requests().size();
        if (change == QLatin1String("write")) {
            QTest::mouseClick(_ui->b_jnx_calib_remove_load, Qt::LeftButton);
            QVERIFY(_ui->b_jnx_calib_upload->isEnabled());
            QTest::mouseClick(_ui->b_jnx_calib_upload, Qt::LeftButton);
            QVERIFY(calib()->getCalibData()->isFull()); // both still wait
            QTest::mouseClick(pause, Qt::LeftButton);
        } else {
            QTest::mouseClick(pause, Qt::LeftButton);
            QVERIFY(ds()->isPaused());
            QTest::mouseClick(change == QLatin1String("remove all") ? _ui->b_jnx_calib_remove_all
                                                                     : _ui->b_jnx_calib_remove_load,
                              Qt::LeftButton);
        }
        QCOMPARE(int(calib()->getCalibData()->getCalibrationType()), standards);
        QCOMPARE(write.count(), 0);
        QVERIFY(!calib()->getCalibTransfer()->isTransferring());
        QCOMPARE(slotRequestsFrom(_device->sweep(), mark), QStringList());
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:off others:on"));
        QVERIFY(buttonColor(_ui->b_jnx_calib_upload) != QColor(Qt::yellow));
        QVERIFY(ds()->isPaused());
        QVERIFY(pause->isEnabled());

        // The slice the pause dropped has its answer first.
        QVERIFY(QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); }, WAIT_MS));
        QSignalSpy served(_device->sweep(), &FakeJnxSweep::signalRequestServed);
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(!ds()->isPaused());
        QVERIFY(served.wait(WAIT_MS));
    }

    // Only a complete calibration goes into a slot: with the factory
    // calibration the upload stays disabled and asking for it sends nothing.
    void factoryCalibrationIsNeverUploaded()
    {
        QVERIFY(_device->plug());
        openPage();
        QCOMPARE(calib()->getCalibData()->getCalibrationType(), quint8(0));
        QVERIFY(_ui->b_jnx_calib_download->isEnabled());
        QVERIFY(!_ui->b_jnx_calib_upload->isEnabled());
        calibPage()->slotFinishedSendCalibData();
        calibPage()->slotFinishedCalibration();
        QVERIFY(!_ui->b_jnx_calib_upload->isEnabled());

        const int mark = _device->sweep()->requests().size();
        calibPage()->slotUploadCalib();
        QVERIFY(!calib()->getCalibTransfer()->isTransferring());
        QCOMPARE(slotRequestsFrom(_device->sweep(), mark), QStringList());
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:off others:on"));
    }

    // A device without slots gets the single "presets are disabled" entry;
    // download and upload stay off, and neither sends a slot request, not
    // even for the entry's -1.
    void noSlotsNoSlotRequest()
    {
        TestSupport::FakeDeviceModel model = TestSupport::FakeDeviceModel::jnx();
        model.options.replace(QStringLiteral("PR=8"), QStringLiteral("PR=0"));
        QVERIFY(_device->plug(model));
        openPage();
        QCOMPARE(_ui->comb_jnx_calib_slot->count(), 1);
        QCOMPARE(_ui->comb_jnx_calib_slot->itemText(0), QStringLiteral("presets are disabled"));
        QVERIFY(!_ui->b_jnx_calib_download->isEnabled());
        QVERIFY(!_ui->b_jnx_calib_upload->isEnabled());

        const int mark = _device->sweep()->requests().size();
        calibPage()->slotDownloadCalib();
        calibPage()->slotUploadCalib();
        // A measured standard gives the controls back, but not these two.
        QVERIFY(measureThroughButton(1));
        QVERIFY(!_ui->b_jnx_calib_download->isEnabled());
        QVERIFY(!_ui->b_jnx_calib_upload->isEnabled());
        QCOMPARE(slotRequestsFrom(_device->sweep(), mark), QStringList());
    }

    // What each step of the page switches, with a complete calibration
    // loaded from slot 1. Steps that wait for the end of the iteration are
    // taken with the sweep running, so they are seen waiting.
    void enabledStateTable_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("locked_before");
        QTest::addColumn<QString>("expected");
        QTest::newRow("measure waits") << "measure" << false << "steps:off slot:on download:off upload:off others:off";
        QTest::newRow("measured") << "measured" << true << "steps:on slot:on download:on upload:on others:on";
        QTest::newRow("remove waits") << "remove" << false << "steps:off slot:on download:on upload:on others:on";
        QTest::newRow("download waits") << "download" << false << "steps:on slot:off download:off upload:off others:off";
        QTest::newRow("upload waits") << "upload" << false << "steps:on slot:off download:off upload:off others:off";
        QTest::newRow("read starts") << "read starts" << false << "steps:off slot:off download:off upload:off others:off";
        QTest::newRow("read ends") << "read ends" << true << "steps:on slot:on download:on upload:on others:on";
        QTest::newRow("write starts") << "write starts" << false << "steps:off slot:off download:off upload:off others:off";
        QTest::newRow("write ends") << "write ends" << true << "steps:on slot:on download:on upload:on others:on";
    }
    void enabledStateTable()
    {
        QFETCH(QString, operation);
        QFETCH(bool, locked_before);
        QFETCH(QString, expected);
        QVERIFY(_device->plug());
        openPage();
        QVERIFY(downloadSlotOne());
        QCOMPARE(controlStates(), QStringLiteral("steps:on slot:on download:on upload:on others:on"));
        Controller::JNX::PCJNXCalib* page = calibPage();
        if (locked_before) {
            page->slotInitSendCalibData();
            QCOMPARE(controlStates(), QStringLiteral("steps:off slot:off download:off upload:off others:off"));
        } else {
            QVERIFY(_device->sweepRunning());
        }
        if (operation == QLatin1String("measure"))
            page->slotDoCalib(2);
        else if (operation == QLatin1String("measured"))
            page->slotFinishedCalibType(2);
        else if (operation == QLatin1String("remove"))
            page->slotRemoveCalib(2);
        else if (operation == QLatin1String("download"))
            page->slotDownloadCalib();
        else if (operation == QLatin1String("upload"))
            page->slotUploadCalib();
        else if (operation == QLatin1String("read starts"))
            page->slotInitRequestCalibData();
        else if (operation == QLatin1String("read ends"))
            page->slotFinishedRequestCalibData();
        else if (operation == QLatin1String("write starts"))
            page->slotInitSendCalibData();
        else if (operation == QLatin1String("write ends"))
            page->slotFinishedSendCalibData();
        QCOMPARE(controlStates(), expected);
    }

    // The kit label is red when the calibration's kit is not the chosen one
    // and otherwise in the theme's text colour, so that it stays readable on
    // the dark theme's background.
    void kitLabelReadsInEitherTheme_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("light, no kit chosen or recorded") << 0 << QString() << QColor(Qt::black);
        QTest::newRow("dark, no kit chosen or recorded") << 1 << QString() << QColor(Qt::white);
        QTest::newRow("light, recorded kit not chosen") << 0 << QStringLiteral("coax") << QColor(Qt::red);
        QTest::newRow("dark, recorded kit not chosen") << 1 << QStringLiteral("coax") << QColor(Qt::red);
    }
    void kitLabelReadsInEitherTheme()
    {
        QFETCH(int, theme);
        QFETCH(QString, recorded);
        QFETCH(QColor, colour);
        QVERIFY(_device->plug());
        Controller::Shared::PCShSettings* settings = nullptr;
        for (auto* controller : UI::UIConfig::PgControllersRepo::instance()->sharedControllers()) {
            if (auto* found = qobject_cast<Controller::Shared::PCShSettings*>(controller))
                settings = found;
        }
        QVERIFY(settings);
        settings->slotSelectedTheme(theme);
        auto restore_light = qScopeGuard([settings] { settings->slotSelectedTheme(0); });
        openPage();
        QCOMPARE(_ui->comb_jnx_calib_standards->currentIndex(), 0);
        calib()->getCalibData()->setDescription(recorded);
        calibPage()->slotRetranslate();

        QLabel* label = _ui->l_jnx_calib_kit_file_name;
        QCOMPARE(label->text(), recorded.isEmpty() ? QStringLiteral("no file") : recorded);
        label->ensurePolished();
        QCOMPARE(label->palette().color(label->foregroundRole()), colour);
    }

    // A new kit typed as "kit.desktop" is created, and opened, as
    // "kit.desktop.yaml": the desktop is never handed another file type.
    // Both families' pages share the dialog.
    void newKitIsAlwaysAYamlFile_data()
    {
        QTest::addColumn<int>("device_class");
        QTest::newRow("JNX") << int(ZData::EDeviceClasses::VNA_JNX);
        QTest::newRow("WBQ") << int(ZData::EDeviceClasses::VNA_WBQ);
    }
    void newKitIsAlwaysAYamlFile()
    {
        QFETCH(int, device_class);
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses(device_class));
        Controller::Abstract::APgVnaCalib* page = nullptr;
        for (auto* controller :
             UI::UIConfig::PgControllersRepo::instance()->controllers(ZData::EDeviceClasses(device_class))) {
            if (auto* found = qobject_cast<Controller::Abstract::APgVnaCalib*>(controller))
                page = found;
        }
        QVERIFY(page);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        page->slotCalibCreateStandardsFile();
        QFileDialog* dialog = page->kitDialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->setDirectory(dir.path());
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(QStringLiteral("kit.desktop"));
        static_cast<QDialog*>(dialog)->accept();

        const QString created = dir.filePath(QStringLiteral("kit.desktop.yaml"));
        QCOMPARE(_desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(created)}));
        QVERIFY(QFileInfo(created).isFile());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("kit.desktop"))));
        QCOMPARE(Controller::Abstract::APgVnaCalib::kitFilePath(QStringLiteral("/k/kit.YAML")),
                 QStringLiteral("/k/kit.YAML"));
    }

    // The presets count as the instrument reports it: what the 16-bit slot
    // number cannot carry is refused, a large count is cut to the parser's
    // bound, and the window goes on answering. entries -1: refused, and the
    // slots of the instrument before are gone with Get and Send.
    void presetsCountFromTheInstrument_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("entries");
        QTest::newRow("PR=0") << "PR=0" << 0;
        QTest::newRow("4") << "PR=4" << 4;
        QTest::newRow("65535") << "PR=65535" << int(ZData::DP::DPParsePR::MAX_PRESETS);
        QTest::newRow("65536") << "PR=65536" << -1;
        QTest::newRow("4294967295") << "PR=4294967295" << -1;
        QTest::newRow("garbage") << "PR=4 slots" << -1;
    }
    void presetsCountFromTheInstrument()
    {
        QFETCH(QString, option);
        QFETCH(int, entries);
        TestSupport::FakeDeviceModel model = TestSupport::FakeDeviceModel::jnx();
        QVERIFY(model.options.contains(QRegularExpression(QStringLiteral("PR=\\d+"))));
        model.options.replace(QRegularExpression(QStringLiteral("PR=\\d+")), option);
        QComboBox* slot_combo = _ui->comb_jnx_calib_slot;
        if (entries < 0) {
            // An instrument with slots came before.
            QVERIFY(_device->plug());
            QVERIFY(slot_combo->count() > 0);
            _device->unplug();
        }
        QVERIFY(_device->plug(model));
        openPage();
        const std::optional<quint32>& count = ZData::JNX::SJNXDeviceParams::instance()->getPresetsCount();
        if (entries < 0) {
            QVERIFY(!count.has_value());
            QCOMPARE(slot_combo->count(), 0);
            QVERIFY(!_ui->b_jnx_calib_download->isEnabled());
            QVERIFY(!_ui->b_jnx_calib_upload->isEnabled());
            return;
        }
        QVERIFY(count.has_value());
        if (entries == 0) {
            QCOMPARE(slot_combo->count(), 1);
            QCOMPARE(slot_combo->itemData(0).toInt(), -1);
            QVERIFY(!_ui->b_jnx_calib_download->isEnabled());
            return;
        }
        QCOMPARE(slot_combo->count(), entries);
        QCOMPARE(slot_combo->itemData(0).toUInt(), 1u);
        QCOMPARE(slot_combo->itemData(entries - 1).toUInt(), uint(entries));
        QCOMPARE(slot_combo->currentIndex(), 0);
        QVERIFY(_ui->b_jnx_calib_download->isEnabled());
    }
};

TESSALY_TEST_CLASS(TestPCJNXCalib)
#include "tst_PCJNXCalib.moc"
