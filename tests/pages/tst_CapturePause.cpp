#include "JnxPagesFixture.h"
#include "KhmPagesFixture.h"
#include "WbqInstrumentFixture.h"

#include "ui_MainWindow.h"

#include "core/common/modules/UI.h"
#include "core/managers/MDevice.h"
#include "core/managers/TLinkTiming.h"
#include "core/managers/dm/SerialPort.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "support/DialogSpy.h"
#include "support/FakeCommands.h"
#include "support/FakeJnxSweep.h"
#include "support/FakeKhmSweep.h"
#include "support/FakeWbqSweep.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "ui/controllers/JNX/PCJNXCalib.h"
#include "ui/controllers/KHM/PCKHMGenerator.h"
#include "ui/controllers/WBQ/PCWBQCalib.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>

using TestSupport::FakeInstrument;
using TestSupport::FakeKhmSweep;
using TestSupport::FakeWbqSweep;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr int KHM_S21 = 2;

bool showsIcon(const QAbstractButton* button, const QString& path)
{
    const QSize size(32, 32);
    return button->icon().pixmap(size).toImage()
           == ZCore::UtilityModules::UI::loadIcon(path).pixmap(size).toImage();
}

QColor buttonColor(const QAbstractButton* button)
{
    return button->palette().color(QPalette::Button);
}

// An open at the end of a short line: its phase turns with the frequency,
// so a slice stored under another one's frequencies shows.
FakeWbqSweep::Circuit openAtLineEnd()
{
    FakeWbqSweep::Circuit open;
    open.resistance = 0.0;
    open.inductance = 0.0;
    open.capacitance = 0.0;
    open.lineDelay = 40e-12;
    return open;
}

double db(std::complex<float> value)
{
    return 20.0 * std::log10(std::abs(std::complex<double>(value.real(), value.imag())));
}

} // namespace

// The window's pause button through the captures that take a sweep of
// their own: the KHM through reference and the WBQ and JNX calibration
// standards, each with the instrument answering late. While the capture
// sweeps, the button shows the sweep running and is off, so that no pause
// cuts the capture. A pause of the user's, clicked with the capture's
// button or before it, stays the user's: the capture gets its whole sweep,
// and the sweep stays paused after it with the button live to resume it.
class TestCapturePause : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    Ui_MainWindow* _ui = nullptr;
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    std::unique_ptr<TestSupport::WbqInstrumentFixture> _wbq;
    std::unique_ptr<TestSupport::JnxPagesFixture> _jnx;
    std::unique_ptr<TestSupport::KhmPagesFixture> _khm;
    // Holds the connections of one test.
    std::unique_ptr<QObject> _watch;

    // The family's capture as the test drives it.
    ZData::Abstract::ASDataScan* _ds = nullptr;
    ZData::Abstract::ASCalibration* _calib = nullptr;
    QPushButton* _capture = nullptr;
    FakeInstrument* _instrument = nullptr;

    // The pause button at each slice the capture stores: (enabled, the
    // pause icon shown).
    bool _capturing = false;
    QVector<QPair<bool, bool>> _seen;
    // Run at the capture's first slice.
    std::function<void()> _at_first_slice;

    void recordSlice()
    {
        if (!_capturing)
            return;
        _seen << qMakePair(_ui->b_toggle_scan_pause->isEnabled(),
                           showsIcon(_ui->b_toggle_scan_pause, QStringLiteral(":/ui/pause_scan")));
        if (_seen.size() == 1 && _at_first_slice)
            _at_first_slice();
    }

    // Plugs the family's instrument in, opens the page of its capture and
    // leaves the sweep running with the capture's device connected.
    void setUp(const QString& family)
    {
        if (family == QLatin1String("WBQ")) {
            _wbq = std::make_unique<TestSupport::WbqInstrumentFixture>();
            QVERIFY(_wbq->plug());
            QVERIFY(TestSupport::openByMenu(
                _window, TestSupport::familyPage<Controller::WBQ::PCWBQCalib>(ZData::EDeviceClasses::VNA_WBQ)));
            _instrument = _wbq->instrument();
            _instrument->wbqSweep()->setCircuit(openAtLineEnd());
            _ds = ZData::WBQ::SWBQDataScan::instance();
            _calib = ZData::WBQ::SWBQCalibration::instance();
            _capture = _ui->b_wbq_calib_do_open;
            connect(ZData::WBQ::SWBQDataScan::instance(), &ZData::WBQ::SWBQDataScan::signalParsedScanChannelData,
                    _watch.get(), [this] { recordSlice(); });
        } else if (family == QLatin1String("JNX")) {
            _jnx = std::make_unique<TestSupport::JnxPagesFixture>();
            QVERIFY(_jnx->plugAndStart());
            QVERIFY(TestSupport::openByMenu(
                _window, TestSupport::JnxPagesFixture::page<Controller::JNX::PCJNXCalib>()));
            _instrument = _jnx->instrument();
            _jnx->sweep()->setCircuit(openAtLineEnd());
            _ds = ZData::JNX::SJNXDataScan::instance();
            _calib = ZData::JNX::SJNXCalibration::instance();
            _capture = _ui->b_jnx_calib_do_open;
            connect(ZData::JNX::SJNXDataScan::instance(), &ZData::JNX::SJNXDataScan::signalParsedScanChannelData,
                    _watch.get(), [this] { recordSlice(); });
            _ds->setIsPaused(false, true);
        } else {
            _khm = std::make_unique<TestSupport::KhmPagesFixture>(TestSupport::KhmPagesFixture::Sweep::Running);
            QVERIFY(_khm->plugAndStart());
            QVERIFY(_khm->open(TestSupport::KhmPagesFixture::page<Controller::KHM::PCKHMGenerator>()));
            _ui->comb_khm_gen_mode->setCurrentIndex(KHM_S21);
            QVERIFY(QTest::qWaitFor(
                [this] {
                    return _ui->comb_khm_gen_mode->isEnabled()
                           && TestSupport::KhmPagesFixture::ds()->getScanGenerator()->getMode() == KHM_S21;
                },
                WAIT_MS));
            _instrument = _khm->instrument();
            _khm->sweep()->setPath(FakeKhmSweep::Path::TwoPort);
            _ds = ZData::KHM::SKHMDataScan::instance();
            _calib = ZData::KHM::SKHMCalibration::instance();
            _capture = _ui->b_khm_gen_do_through;
            connect(ZData::KHM::SKHMDataScan::instance(), &ZData::KHM::SKHMDataScan::signalParsedScanRangeData,
                    _watch.get(), [this] { recordSlice(); });
        }
        connect(_calib, &ZData::Abstract::ASCalibration::signalStartedCalibration, _watch.get(),
                [this] { _capturing = true; });
        connect(_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration, _watch.get(),
                [this] { _capturing = false; });
        QPushButton* pause = _ui->b_toggle_scan_pause;
        QVERIFY(QTest::qWaitFor([this, pause] { return pause->isEnabled() && !_ds->isPaused(); }, WAIT_MS));
        QVERIFY(_capture->isEnabled());
    }

    // Two whole sweeps after the capture, then its result: the device it
    // was taken on reads 0 dB through it at every point.
    void checkResult(const QString& family)
    {
        if (family == QLatin1String("KHM")) {
            QSignalSpy ended(TestSupport::KhmPagesFixture::ds(), &ZData::KHM::SKHMDataScan::signalProcessedLastRangeSlice);
            QVERIFY(QTest::qWaitFor([&ended] { return ended.size() >= 2; }, WAIT_MS));
            QVector<ZData::KHM::DS::KHMScanPoint> points;
            TestSupport::KhmPagesFixture::ds()->copyRangeData(ZData::KHM::EKHMRangeNo::FIRST, points);
            QVERIFY(!points.isEmpty());
            for (const ZData::KHM::DS::KHMScanPoint& p : qAsConst(points))
                QVERIFY2(std::abs(p.level) <= 0.01,
                         qPrintable(QStringLiteral("%1 MHz: %2 dB").arg(p.frequency).arg(p.level)));
            return;
        }
        QSignalSpy ended(_ds, &ZData::Abstract::ASDataScan::signalProcessedLastSlice);
        QVERIFY(QTest::qWaitFor([&ended] { return ended.size() >= 2; }, WAIT_MS));
        QVector<ZData::TScanPoint> points;
        if (family == QLatin1String("WBQ")) {
            auto* ds = ZData::WBQ::SWBQDataScan::instance();
            for (quint32 k = 0; k < ds->getPointsCount(1); ++k)
                points << ds->getScanPoint(1, k);
        } else {
            auto* ds = ZData::JNX::SJNXDataScan::instance();
            for (quint32 k = 0; k < ds->getPointsCount(); ++k)
                points << ds->getScanPoint(k);
        }
        QVERIFY(!points.isEmpty());
        for (const ZData::TScanPoint& p : qAsConst(points))
            QVERIFY2(std::abs(db(p.value)) <= 0.01,
                     qPrintable(QStringLiteral("%1 Hz: %2 dB").arg(p.frequency).arg(db(p.value))));
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<ZData::KHM::EKHMRangeNo>();
        _window = TestSupport::ensureMainWindow();
        _ui = _window->ui();
    }
    void init()
    {
        // No calibration of an earlier row is restored at the start-up.
        QDir(TestSupport::TestEnvironment::instance().appDataPath() + QStringLiteral("/calibs")).removeRecursively();
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _watch = std::make_unique<QObject>();
        // Reply time-outs of 5 s and more: the main window shares the thread.
        ZData::TLinkTiming::divisor = 2;
        _capturing = false;
        _seen.clear();
        _at_first_slice = nullptr;
    }
    void cleanup()
    {
        _watch.reset();
        _wbq.reset();
        _jnx.reset();
        _khm.reset();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        QDir(TestSupport::TestEnvironment::instance().appDataPath() + QStringLiteral("/calibs")).removeRecursively();
        _dialogs.reset();
        ZData::TLinkTiming::divisor = 1;
    }

    void captureKeepsTheWindowTrue_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("pause"); // the user's: none, "with it" (the same turn) or "before it"
        for (const QString& family : {QStringLiteral("KHM"), QStringLiteral("WBQ"), QStringLiteral("JNX")}) {
            for (const QString& pause : {QString(), QStringLiteral("with it"), QStringLiteral("before it")}) {
                const QString row = pause.isEmpty() ? family : family + QStringLiteral(", paused ") + pause;
                QTest::newRow(qPrintable(row)) << family << pause;
            }
        }
    }
    void captureKeepsTheWindowTrue()
    {
        QFETCH(QString, family);
        QFETCH(QString, pause);
        setUp(family);
        if (QTest::currentTestFailed())
            return;
        QPushButton* button = _ui->b_toggle_scan_pause;
        // The instrument answers the slice out late: the capture waits for it.
        _instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        QVERIFY(QTest::qWaitFor([this] { return _instrument->heldReplies() == 1; }, WAIT_MS));
        QSignalSpy finished(_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration);
        if (pause == QLatin1String("before it")) {
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(_ds->isUserPaused());
        }
        QTest::mouseClick(_capture, Qt::LeftButton);
        if (pause == QLatin1String("with it")) {
            QVERIFY(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(_instrument->writeLateReplies(), 1);
        QVERIFY(finished.wait(WAIT_MS));

        QVERIFY(!_seen.isEmpty());
        for (const QPair<bool, bool>& seen : qAsConst(_seen)) {
            QVERIFY2(!seen.first, "the button took a pause while the capture swept");
            QVERIFY2(seen.second, "the button showed the sweep paused while the capture swept");
        }
        QVERIFY(button->isEnabled());
        QCOMPARE(buttonColor(button), QColor(Qt::green));
        if (!pause.isEmpty()) {
            QVERIFY(_ds->isPaused());
            QVERIFY(_ds->isUserPaused());
            QVERIFY(showsIcon(button, QStringLiteral(":/ui/resume_scan")));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(!_ds->isPaused());
        QVERIFY(showsIcon(button, QStringLiteral(":/ui/pause_scan")));
        checkResult(family);
    }

    // A capture cut by the link, before its first slice (the press still
    // waits for the slice out) or while it sweeps: the page says it was
    // abandoned. After the reconnect a change that restarts the sweep (the
    // bandwidth) leaves it running with the pause button live, and one
    // pause and resume go through the button.
    void captureCutByTheLink_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("sweeping"); // the capture's sweep had begun
        for (const QString& family : {QStringLiteral("KHM"), QStringLiteral("WBQ"), QStringLiteral("JNX")}) {
            QTest::newRow(qPrintable(family + QStringLiteral(", before its first slice"))) << family << false;
            QTest::newRow(qPrintable(family + QStringLiteral(", while it sweeps"))) << family << true;
        }
    }
    void captureCutByTheLink()
    {
        QFETCH(QString, family);
        QFETCH(bool, sweeping);
        setUp(family);
        if (QTest::currentTestFailed())
            return;
        QPushButton* button = _ui->b_toggle_scan_pause;
        _dialogs->clear();
        // The instrument keeps a slice's answer: before the capture's first
        // one, or after it.
        const auto hold = [this] { _instrument->holdReplyTo(TestSupport::FakeCommands::DA_GET_SCAN_DATA); };
        if (sweeping) {
            _at_first_slice = hold;
        } else {
            hold();
            QVERIFY(QTest::qWaitFor([this] { return _instrument->heldReplies() == 1; }, WAIT_MS));
        }
        QTest::mouseClick(_capture, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return _instrument->heldReplies() == 1; }, WAIT_MS));
        QCOMPARE(_capturing, sweeping);
        QCOMPARE(_seen.size(), sweeping ? 1 : 0);
        ZData::DM::SerialPort::instance()->close(true);

        if (family == QLatin1String("KHM")) {
            QCOMPARE(_ui->l_khm_gen_through_note->text(),
                     QStringLiteral("Through calibration stopped: the connection was lost."));
        } else {
            QCOMPARE(_dialogs->count(), 1);
            QVERIFY2(_dialogs->last().text.contains(_capture->text() + QStringLiteral(" was abandoned"))
                         && _dialogs->last().text.contains(QStringLiteral("the connection to the instrument was lost")),
                     qPrintable(_dialogs->last().text));
        }

        // The same instrument again, sweeping.
        if (family == QLatin1String("WBQ")) {
            QVERIFY(_wbq->reconnect());
        } else if (family == QLatin1String("JNX")) {
            QVERIFY(_jnx->reconnect());
            _ds->setIsPaused(false, true);
        } else {
            _instrument->resetLink();
            QSignalSpy started(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
            ZData::DM::SerialPort::instance()->open(QString());
            QVERIFY(started.wait(WAIT_MS));
        }
        QVERIFY(QTest::qWaitFor([this, button] { return button->isEnabled() && !_ds->isPaused(); }, WAIT_MS));
        QComboBox* band = family == QLatin1String("WBQ")   ? _ui->comb_wbq_scan_band
                          : family == QLatin1String("JNX") ? _ui->comb_jnx_scan_band
                                                           : _ui->comb_khm_scan_band;
        QVERIFY(band->count() > 1);
        band->setCurrentIndex((band->currentIndex() + 1) % band->count());
        QVERIFY(QTest::qWaitFor([this, band] { return band->isEnabled() && !_ds->isPaused(); }, WAIT_MS));
        QVERIFY(button->isEnabled());
        QVERIFY(showsIcon(button, QStringLiteral(":/ui/pause_scan")));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(_ds->isPaused());
        QVERIFY(button->isEnabled());
        QVERIFY(showsIcon(button, QStringLiteral(":/ui/resume_scan")));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!_ds->isPaused());
        QVERIFY(showsIcon(button, QStringLiteral(":/ui/pause_scan")));
    }

    // A change made while a capture sweeps over a pause of the user's
    // (FIRST's bandwidth on the KHM scan page, which restarts the pass but
    // keeps the capture): the capture sweeps on to its end with the button
    // off, and only then does the sweep stay paused for the user.
    void changeDuringACaptureLeavesItSweeping()
    {
        setUp(QStringLiteral("KHM"));
        if (QTest::currentTestFailed())
            return;
        QPushButton* button = _ui->b_toggle_scan_pause;
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(_ds->isUserPaused());
        bool changed = false;
        connect(ZData::KHM::SKHMDataScan::instance(), &ZData::KHM::SKHMDataScan::signalParsedScanRangeData,
                _watch.get(), [this, &changed](ZData::KHM::EKHMRangeNo, quint16 start) {
                    if (changed || !_capturing || start == 0)
                        return;
                    changed = true;
                    QMetaObject::invokeMethod(
                        _watch.get(),
                        [this] {
                            QComboBox* band = _ui->comb_khm_scan_band;
                            band->setCurrentIndex((band->currentIndex() + 1) % band->count());
                        },
                        Qt::QueuedConnection);
                });
        QSignalSpy finished(_calib, &ZData::Abstract::ASCalibration::signalFinishedCalibration);
        QTest::mouseClick(_capture, Qt::LeftButton);
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(changed);
        QVERIFY(ZData::KHM::SKHMCalibration::instance()->isCalibrated());

        QVERIFY(!_seen.isEmpty());
        for (const QPair<bool, bool>& seen : qAsConst(_seen)) {
            QVERIFY2(!seen.first, "the button took a pause while the capture swept");
            QVERIFY2(seen.second, "the button showed the sweep paused while the capture swept");
        }
        QVERIFY(_ds->isPaused());
        QVERIFY(_ds->isUserPaused());
        QVERIFY(button->isEnabled());
        QVERIFY(showsIcon(button, QStringLiteral(":/ui/resume_scan")));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!_ds->isPaused());
        checkResult(QStringLiteral("KHM"));
    }
};

TESSALY_TEST_CLASS(TestCapturePause)
#include "tst_CapturePause.moc"
