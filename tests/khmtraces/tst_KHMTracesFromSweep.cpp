/*
 * Runs the application's data scan against a fake spectrum analyzer on a pseudo terminal and
 * checks the traces taken from its result. Before each test the link is opened, range FIRST is
 * swept once and the scan is paused, so the points stay still while they are compared. The tests
 * then go through the SKHMTraces singleton to save, load, keep in memory or hold those points.
 * Since the managers are singletons too, cleanup() returns them to a neutral state and deletes the
 * stored device profile.
 */
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "support/DeviceManagersSetup.h"
#include "support/DialogSpy.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::SKHMTraces;
using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::TrM::KHMTraceData;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

SKHMDataScan* ds()
{
    return SKHMDataScan::instance();
}

SKHMTraces* traces()
{
    return SKHMTraces::instance();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The text of the points as the trace layout has them: whole hertz, a tab,
// the level with 6 decimals and a tab.
QByteArray dataLines(const QVector<KHMScanPoint>& points)
{
    QByteArray text;
    // Builds the expected text independently of the formatter. The float is widened to double
    // before the multiplication, so 433.92f gives 433920013.43 Hz, and the cast then cuts the
    // fraction, leaving 433920013.
    for (const KHMScanPoint& p : points)
        text += QByteArray::number(quint64(double(p.frequency) * 1000000.0)) + '\t'
            + QByteArray::number(double(p.level), 'f', 6) + "\t\n";
    return text;
}

// The header of range FIRST's default sweep: its limits, 1000 points and
// the bandwidth of index 0.
QByteArray firstRangeHeader()
{
    // The 10000 follows from the first BW entry, 10 kHz, in the options that sweepFirstRange()
    // gives the fake device. Changing that list changes this header.
    return QByteArray("!Start (Hz):      24000000.000000\n"
                      "!Stop (Hz):       1000000000.000000\n"
                      "!Points:          1000\n"
                      "!Bandwidth (Hz):  10000\n"
                      "!Data:\n"
                      "# Hz S RI R 0\n");
}

// Being paused is not enough: commands queued before the pause may still be waiting, so the queue
// must be empty as well.
bool isIdle()
{
    return ds()->isPaused() && CommandQueue::instance()->isEmpty();
}

} // namespace

// Traces of the data scan's real sweep, against the fake spectrum analyzer.
class TestKHMTracesFromSweep : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeInstrument> _instrument;
    // Holds a bare pointer to _instrument, so it must be destroyed before it.
    std::unique_ptr<FakeInstrumentPty> _pty;
    // Watches from before startup until cleanup(), which expects that not a single box was shown.
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    std::unique_ptr<QTemporaryDir> _dir;

    // Starts up, lets range FIRST complete one pass and pauses the sweep.
    bool sweepFirstRange()
    {
        FakeDeviceModel model = FakeDeviceModel::khm();
        model.options = QStringLiteral("SR=24000000,6000000000;BW=10,100,1000;RFO=5,0,-14,-20");
        _instrument = std::make_unique<FakeInstrument>(model);
        _pty = std::make_unique<FakeInstrumentPty>(_instrument.get());
        if (!_pty->open())
            return false;
        SerialPort::instance()->setPortName(_pty->slavePath());
        // The spy is set up before the port is opened, so the signal cannot be missed however
        // early it comes.
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        SerialPort::instance()->open(QString());
        // wait() returns false on a timeout. The class check then makes sure the fake was
        // recognised as a KHM device and not as something else.
        if (!finished.wait(WAIT_MS) || AppConfigurator::instance()->activeDeviceClass() != EDeviceClasses::KHM)
            return false;
        // The range fills up as replies arrive; holding 1000 points marks the first complete pass.
        const bool swept = QTest::qWaitFor(
            [] {
                QVector<KHMScanPoint> points;
                ds()->copyRangeData(EKHMRangeNo::FIRST, points);
                return points.size() == 1000;
            },
            WAIT_MS);
        // The pause is requested even if the sweep did not finish in time. Only then is the
        // outcome reported, and success also needs the link to have gone idle.
        ds()->setIsPaused(true, true);
        return swept && QTest::qWaitFor(isIdle, WAIT_MS);
    }

private slots:
    void initTestCase()
    {
        // A type has to be registered before it can travel in queued signals or be recorded by a
        // signal spy.
        qRegisterMetaType<EKHMRangeNo>();
        QVERIFY(TestSupport::initLinkManagers());
    }
    void init()
    {
        // Created ahead of the sweep so that a box raised during startup is counted too.
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(sweepFirstRange());
    }
    void cleanup()
    {
        QCOMPARE(_dialogs->count(), 0);
        // The port is closed while the other end still exists; the pseudo terminal and the
        // instrument behind it go later.
        SerialPort::instance()->close(true);
        CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::KHM);
        // The profile is removed so that settings stored there, such as an edited bandwidth,
        // cannot be picked up at the next test's startup.
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
        _pty.reset();
        _instrument.reset();
        _dir.reset();
        _dialogs.reset();
    }

    // The sweep of range FIRST saved to a file: the trace layout byte for
    // byte, with the range's limits and the bandwidth of its index; a CR LF
    // copy reads back the same points.
    void savedSweepIsTheTraceLayout()
    {
        QVector<KHMScanPoint> points;
        ds()->copyRangeData(EKHMRangeNo::FIRST, points);
        QCOMPARE(points.size(), 1000);
        const QString path = _dir->filePath("sweep.s1p");
        QVERIFY(traces()->saveTraceFile(path, EKHMRangeNo::FIRST));
        QCOMPARE(readAll(path), firstRangeHeader() + dataLines(points));
        // Saving straight to a file leaves no trace behind in the store. The indexes 0 and 1 used
        // further down depend on this.
        QCOMPARE(traces()->getTracesStore()->getTracesCount(), 0);

        QByteArray crlf = readAll(path);
        crlf.replace("\n", "\r\n");
        const QString crlf_path = _dir->filePath("sweep_crlf.s1p");
        QVERIFY(writeAll(crlf_path, crlf));
        // Load order fixes the indexes: the LF file becomes trace 0 and its CR LF copy trace 1.
        QVERIFY(traces()->loadTraceFile(path));
        QVERIFY(traces()->loadTraceFile(crlf_path));
        const QVector<KHMScanPoint>& lf_points = traces()->getTracesStore()->getTrace(0)->getPoints();
        const QVector<KHMScanPoint>& crlf_points = traces()->getTracesStore()->getTrace(1)->getPoints();
        QCOMPARE(crlf_points.size(), 1000);
        for (int i = 0; i < 1000; ++i) {
            QCOMPARE(crlf_points.at(i).frequency, lf_points.at(i).frequency);
            QCOMPARE(crlf_points.at(i).level, lf_points.at(i).level);
            // Levels are written with six decimals, which can be off by half a millionth, so the
            // comparison with the swept points allows 1e-6. The two loaded traces must agree
            // exactly, as their digits are the same.
            QVERIFY(qAbs(crlf_points.at(i).level - points.at(i).level) <= 1e-6f);
        }
        // The stop line ends in a CR here, which must not spoil the number.
        QCOMPARE(traces()->getTracesStore()->getTrace(1)->getStopHz().hz(), 1e9);
    }

    // A save between a bandwidth edit and the range's first reply since
    // writes the points the range holds under the bandwidth they were
    // measured with, not the one edited in.
    void savedBeforeTheEditedRangeRepliesKeepsItsPassHeader()
    {
        QVector<KHMScanPoint> points;
        ds()->copyRangeData(EKHMRangeNo::FIRST, points);
        QCOMPARE(points.size(), 1000);
        // Index 1 is the 100 kHz option. The scan is paused, so no new reply comes in, and a
        // header that followed the edit would say 100000 instead of the expected 10000.
        ds()->getRangeSliced(EKHMRangeNo::FIRST)->setBWIndex(1);
        const QString path = _dir->filePath("edited.s1p");
        QVERIFY(traces()->saveTraceFile(path, EKHMRangeNo::FIRST));
        QCOMPARE(readAll(path), firstRangeHeader() + dataLines(points));
    }

    // A memory trace copies the range's points; a holder snapshots the
    // curve the chart view hands the data scan.
    void memoryTraceAndHolderFromTheDataScan()
    {
        QVector<KHMScanPoint> points;
        ds()->copyRangeData(EKHMRangeNo::FIRST, points);
        QVERIFY(traces()->saveToMemory(EKHMRangeNo::FIRST));
        KHMTraceData* trace = traces()->getTracesStore()->getTrace(0);
        QCOMPARE(trace->getPointsCount(), 1000);
        QCOMPARE(trace->getStartHz().hz(), 24e6);
        QCOMPARE(trace->getPoints().at(999).level, points.at(999).level);

        // x is the frequency in MHz and y the level, given as doubles although scan points store
        // floats.
        ds()->setHolderData({QPointF(433.92, -60.0), QPointF(500.0, -61.5)});
        traces()->createTraceHolder();
        ZData::KHM::TrM::KHMTraceHolderData* holder = traces()->getCurrentHolder();
        QVERIFY(holder);
        QCOMPARE(holder->getPointsCount(), 2);
        // The expected start goes through float as the held point does: about 433920013.43 Hz and
        // not 433920000.
        QCOMPARE(holder->getStartHz().hz(), double(433.92f) * 1e6);
        const QString path = _dir->filePath("holder.s1p");
        QVERIFY(traces()->saveTraceHolderFile(path));
        // Only the end of the file is compared, from the points count on; the start is covered by
        // the holder check above. The holder's bandwidth is that of index 0, 10 kHz.
        QVERIFY(readAll(path).endsWith("!Points:          2\n!Bandwidth (Hz):  10000\n!Data:\n# Hz S RI R 0\n"
                                       "433920013\t-60.000000\t\n500000000\t-61.500000\t\n"));
    }
};

TESSALY_TEST_CLASS(TestKHMTracesFromSweep)
#include "tst_KHMTracesFromSweep.moc"
