#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/MNotify.h"
#include "core/managers/MSettings.h"
#include "core/managers/dm/CommandQueue.h"
#include "core/managers/dm/SerialPort.h"
#include "core/managers/ntf/ANotificationListener.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "core/managers/ntf/UIUpdateChartArrange.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/KHMServices.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "support/DeviceManagersSetup.h"
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>
#include <functional>
#include <memory>
#include <optional>

using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::MDevice;
using ZData::DM::CommandQueue;
using ZData::DM::SerialPort;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMDataScan;
using ZData::KHM::DS::KHMRangeSliced;
using ZData::KHM::DS::KHMScanGenerator;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeInstrument;
using TestSupport::FakeInstrumentPty;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr quint16 DA_SET_GENERATOR = 0xDA01;
const QString THREE_RANGE_OPTIONS = QStringLiteral("SR=24000000,6000000000;BW=10,100,1000;RFO=5,0,-14,-20");

SKHMDataScan* ds()
{
    return SKHMDataScan::instance();
}

SerialPort* link()
{
    return SerialPort::instance();
}

struct KhmRequest {
    quint64 start = 0;
    quint64 stop = 0;
    quint16 count = 0;
    quint8 bw = 0;
    quint8 mode = 0;
    quint8 rfi = 0;
};

std::optional<KhmRequest> decode(const FakeFrame& frame)
{
    if (frame.command != TestSupport::FakeCommands::DA_GET_SCAN_DATA || frame.payload.size() != 21)
        return std::nullopt;
    const char* p = frame.payload.constData();
    KhmRequest r;
    r.start = qFromLittleEndian<quint64>(p);
    r.stop = qFromLittleEndian<quint64>(p + 8);
    r.count = qFromLittleEndian<quint16>(p + 16);
    r.bw = quint8(p[18]);
    r.mode = quint8(p[19]);
    r.rfi = quint8(p[20]);
    return r;
}

// n frequencies from start to stop (MHz), then n levels.
QByteArray spectrum(const KhmRequest& r, int n, int extra_bytes)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    const double step = n > 1 ? (double(r.stop) - double(r.start)) / (n - 1) : 0.0;
    for (int k = 0; k < n; ++k)
        stream << float((double(r.start) + k * step) / 1e6);
    for (int k = 0; k < n; ++k)
        stream << float(-80.0 + 0.01 * k);
    data.append(QByteArray(extra_bytes, '\x55'));
    return data;
}

class ArrangeListener : public ZCore::ANotificationListener {
public:
    void processNotification(const ZCore::NM::ZNotification&, std::unique_ptr<ZCore::TSome::Base>& payload) override
    {
        if (const auto* value = ZCore::TSome::valueIf<UI::Ntf::UIUpdateChartArrange>(payload.get()))
            arrangements << value->arrangement_idx;
    }
    QVector<int> arrangements;
};

} // namespace

// The KHM sweep against a fake instrument that answers the scan and the
// generator commands with a plain spectrum.
class TestKHMDataScanSweep : public QObject {
    Q_OBJECT

    FakeInstrument* _instrument = nullptr;
    FakeInstrumentPty* _pty = nullptr;
    // Dies after every test, with the connections made on it.
    QObject* _context = nullptr;
    // Points of the next replies: -1 as asked.
    int _reply_points = -1;
    int _extra_bytes = 0;
    // The reply to this scan request (counted from 1) is held back.
    int _hold_request = 0;
    int _served = 0;

    bool plugAndStart(const QString& options)
    {
        FakeDeviceModel model = FakeDeviceModel::khm();
        model.options = options;
        _instrument = new FakeInstrument(model, this);
        _instrument->setCommandHandler(TestSupport::FakeCommands::DA_GET_SCAN_DATA,
                                       [this](FakeInstrument& device, const FakeFrame& request) {
                                           return answerScan(device, request);
                                       });
        _instrument->setCommandHandler(DA_SET_GENERATOR, [](FakeInstrument& device, const FakeFrame& request) {
            return std::optional<FakeFrame>(device.makeReply(request));
        });
        _pty = new FakeInstrumentPty(_instrument, this);
        return connectLink();
    }

    bool connectLink()
    {
        if (!_pty->open())
            return false;
        link()->setPortName(_pty->slavePath());
        QSignalSpy finished(MDevice::instance(), &MDevice::signalStartupFinished);
        link()->open(QString());
        return finished.wait(WAIT_MS) && AppConfigurator::instance()->activeDeviceClass() == EDeviceClasses::KHM;
    }

    std::optional<FakeFrame> answerScan(FakeInstrument& device, const FakeFrame& request)
    {
        const std::optional<KhmRequest> r = decode(request);
        if (!r)
            return std::nullopt;
        if (++_served == _hold_request)
            device.injectFault(FakeInstrument::Fault::LateReply, 1);
        const int n = _reply_points < 0 ? r->count : _reply_points;
        return device.makeReply(request, spectrum(*r, n, _extra_bytes));
    }

    QVector<KhmRequest> scanRequests() const
    {
        QVector<KhmRequest> out;
        for (const FakeFrame& frame : _instrument->receivedFrames()) {
            if (const std::optional<KhmRequest> r = decode(frame))
                out << *r;
        }
        return out;
    }

    QVector<FakeFrame> framesOf(quint16 command) const
    {
        QVector<FakeFrame> out;
        for (const FakeFrame& frame : _instrument->receivedFrames()) {
            if (frame.command == command)
                out << frame;
        }
        return out;
    }

    // Pauses the scan once this many slices have been stored (counted while
    // the context lives; the test's by default).
    void pauseAfterSlices(int slices, QObject* context = nullptr)
    {
        auto count = std::make_shared<int>(0);
        connect(ds(), &SKHMDataScan::signalParsedScanRangeData, context ? context : _context, [count, slices] {
            if (++*count == slices)
                ds()->setIsPaused(true, true);
        });
    }

    static bool isIdle() { return ds()->isPaused() && CommandQueue::instance()->isEmpty(); }

    // FIRST swept in S21 from its first point until its first slice is
    // stored and the instrument holds back the reply to the second request;
    // parsed counts from that first slice on.
    bool sweepToAHeldSecondReply(QSignalSpy& parsed)
    {
        if (!plugAndStart(THREE_RANGE_OPTIONS) || !pauseAndSettle())
            return false;
        ds()->getScanGenerator()->setMode(2);
        if (!pauseAndSettle())
            return false;
        ds()->slotRewind(EKHMRangeNo::FIRST);
        _instrument->clearReceivedFrames();
        _served = 0;
        _hold_request = 2;
        parsed.clear();
        ds()->setIsPaused(false, true);
        return QTest::qWaitFor([this, &parsed] { return _served == 2 && parsed.count() == 1; }, WAIT_MS);
    }

    // Stops the sweep the start-up began and waits until nothing is out.
    bool pauseAndSettle()
    {
        ds()->setIsPaused(true, true);
        return QTest::qWaitFor(isIdle, WAIT_MS);
    }

    // The ranges of the next slices, from FIRST on.
    QVector<int> sweepRanges(int slices)
    {
        QVector<int> ranges;
        QObject scope;
        connect(ds(), &SKHMDataScan::signalParsedScanRangeData, &scope,
                [&ranges](EKHMRangeNo range_no) { ranges << int(range_no); });
        pauseAfterSlices(slices, &scope);
        ds()->setIsPaused(false, true);
        if (!QTest::qWaitFor(isIdle, WAIT_MS))
            ranges.clear();
        return ranges;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<EKHMRangeNo>();
        QVERIFY(TestSupport::initLinkManagers());
    }

    void init() { _context = new QObject(this); }

    void cleanup()
    {
        delete _context;
        _context = nullptr;
        link()->close(true);
        CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        // Every test starts from the default profile of the family.
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::KHM);
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
        delete _pty;
        delete _instrument;
        _pty = nullptr;
        _instrument = nullptr;
        _reply_points = -1;
        _extra_bytes = 0;
        _hold_request = 0;
        _served = 0;
    }

    // A fresh profile: one generator set-up at the end of the restore, then
    // the first range in one request of 1000 points.
    void startUpSendsGeneratorThenFirstRange()
    {
        QVERIFY(plugAndStart(THREE_RANGE_OPTIONS));
        pauseAfterSlices(1);
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        QVector<quint16> order;
        for (const FakeFrame& frame : _instrument->receivedFrames()) {
            if (frame.command == DA_SET_GENERATOR || frame.command == TestSupport::FakeCommands::DA_GET_SCAN_DATA)
                order << frame.command;
        }
        QVERIFY(order.size() >= 2);
        QCOMPARE(order.first(), DA_SET_GENERATOR);
        QCOMPARE(order.at(1), TestSupport::FakeCommands::DA_GET_SCAN_DATA);
        const QVector<FakeFrame> setups = framesOf(DA_SET_GENERATOR);
        QCOMPARE(setups.size(), 1);
        QCOMPARE(setups.first().payload.toHex(' '), QByteArray("00 94 35 77 00 00 00 00 02 00"));
        QCOMPARE(setups.first().argument, quint16(0));
        const FakeFrame first = framesOf(TestSupport::FakeCommands::DA_GET_SCAN_DATA).first();
        QCOMPARE(first.argument, quint16(0));
        // The default ranges carry RF input 1, which this device has not.
        QCOMPARE(first.payload.toHex(' '),
                 QByteArray("00 36 6e 01 00 00 00 00 00 ca 9a 3b 00 00 00 00 e8 03 00 00 00"));
        QCOMPARE(int(ds()->getRangesCount()), 1);
        QVERIFY(ds()->hasRangeData(EKHMRangeNo::FIRST));
        QCOMPARE(ds()->getRangeData(EKHMRangeNo::FIRST).size(), 1000);
        QCOMPARE(ds()->getRangePoint(EKHMRangeNo::FIRST, 5000).frequency, 1000.0f);

        // The profile holds the default table.
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup("Scan");
        QCOMPARE(settings->beginReadArray("ranges"), 4);
        const QStringList starts{"24000000", "1200000000", "4100000000", "7500000000"};
        const QStringList stops{"1000000000", "4000000000", "7200000000", "9000000000"};
        for (int i = 0; i < 4; ++i) {
            settings->setArrayIndex(unsigned(i));
            QCOMPARE(settings->value<QString>("start_hz", QString()), starts.at(i));
            QCOMPARE(settings->value<QString>("stop_hz", QString()), stops.at(i));
            QCOMPARE(settings->value<QString>("rfi_index", QString()), QString("1"));
        }
        settings->endArray();
        settings->beginGroup("generator");
        QCOMPARE(settings->value<QString>("mode", QString()), QString("0"));
        QCOMPARE(settings->value<QString>("target_freq", QString()), QString("2000000000"));
        QCOMPARE(settings->value<QString>("rfo_index", QString()), QString("2"));
        settings->endGroup();
        settings->endGroup();
    }

    // An RF-input index the device does not list becomes 0 when its options
    // arrive, said once.
    void rfInputIndexOutsideTheDeviceList_data()
    {
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("warnings");
        QTest::newRow("no RF-input option") << QString() << 0 << 1;
        QTest::newRow("one input") << QString(";RFI=0") << 0 << 1;
        QTest::newRow("four inputs") << QString(";RFI=0,10,20,30") << 1 << 0;
        QTest::newRow("two inputs") << QString(";RFI=0,10") << 1 << 0;
    }
    void rfInputIndexOutsideTheDeviceList()
    {
        QFETCH(QString, inputs);
        QFETCH(int, sent);
        QFETCH(int, warnings);
        TestSupport::LogCapture log;
        QVERIFY(plugAndStart(THREE_RANGE_OPTIONS + inputs));
        pauseAfterSlices(3);
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        const QVector<KhmRequest> requests = scanRequests();
        QVERIFY(requests.size() >= 3);
        for (const KhmRequest& r : requests)
            QCOMPARE(int(r.rfi), sent);
        QCOMPARE(log.count("SKHMDataScan >> RF-input index outside the device's"), warnings);
        QCOMPARE(int(ds()->getRangeSliced(EKHMRangeNo::FOURTH)->getRFIIndex()), sent);
    }

    // A bandwidth index the device does not list is sent as 0, said once.
    void bandwidthIndexIsCheckedBeforeEachRequest()
    {
        QVERIFY(plugAndStart(THREE_RANGE_OPTIONS));
        QVERIFY(pauseAndSettle());
        _instrument->clearReceivedFrames();
        ds()->getRangeSliced(EKHMRangeNo::FIRST)->setBWIndex(5);
        TestSupport::LogCapture log;
        QCOMPARE(sweepRanges(3).size(), 3);
        for (const KhmRequest& r : scanRequests())
            QCOMPARE(int(r.bw), 0);
        QCOMPARE(log.count("SKHMDataScan >> bandwidth index 5 is outside the device's 3 bandwidths, 0 is sent"), 1);

        _instrument->clearReceivedFrames();
        ds()->getRangeSliced(EKHMRangeNo::FIRST)->setBWIndex(2);
        QCOMPARE(sweepRanges(2).size(), 2);
        for (const KhmRequest& r : scanRequests())
            QCOMPARE(int(r.bw), 2);
    }

    // Sweeps rotate over the ranges that have views on (FIRST with none), as
    // far as the device's ranges go. Views on FIRST, SECOND and FOURTH
    // once swept THIRD in place of FOURTH, whose view stayed empty.
    void rotationOverRangeUsers_data()
    {
        QTest::addColumn<QString>("mscan");
        QTest::addColumn<QVector<int>>("views");
        QTest::addColumn<QVector<int>>("ranges");
        QTest::newRow("multi-scan, two views") << "1" << QVector<int>{0, 1} << QVector<int>{0, 1, 0, 1, 0, 1};
        QTest::newRow("multi-scan, one view") << "1" << QVector<int>{0} << QVector<int>{0, 0, 0, 0};
        QTest::newRow("multi-scan, no view") << "1" << QVector<int>{} << QVector<int>{0, 0, 0};
        QTest::newRow("multi-scan, three views") << "1" << QVector<int>{0, 1, 2} << QVector<int>{0, 1, 2, 0, 1, 2};
        QTest::newRow("multi-scan, four views") << "1" << QVector<int>{0, 1, 2, 3} << QVector<int>{0, 1, 2, 3, 0, 1};
        QTest::newRow("multi-scan, views on FIRST, SECOND and FOURTH")
            << "1" << QVector<int>{0, 1, 3} << QVector<int>{0, 1, 3, 0, 1, 3};
        QTest::newRow("multi-scan, one view on THIRD") << "1" << QVector<int>{2} << QVector<int>{2, 2, 2};
        QTest::newRow("multi-scan, two views on SECOND") << "1" << QVector<int>{1, 1} << QVector<int>{1, 1, 1};
        QTest::newRow("no multi-scan, two views") << "0" << QVector<int>{0, 1} << QVector<int>{0, 0, 0, 0};
    }
    void rotationOverRangeUsers()
    {
        QFETCH(QString, mscan);
        QFETCH(QVector<int>, views);
        QFETCH(QVector<int>, ranges);
        QVERIFY(plugAndStart("SR=24000000,12000000000;BW=10,100,1000;RFO=5,0,-14,-20;MSCAN=" + mscan));
        QVERIFY(pauseAndSettle());
        ds()->slotRewind(EKHMRangeNo::FIRST);
        for (int range : views)
            ds()->changeRangeUsers(EKHMRangeNo(range), true);
        _instrument->clearReceivedFrames();
        QCOMPARE(sweepRanges(ranges.size()), ranges);
        // Each request asked for its own range, whole.
        const QVector<KhmRequest> requests = scanRequests();
        const quint64 starts[] = {24000000ull, 1200000000ull, 4100000000ull, 7500000000ull};
        for (int k = 0; k < ranges.size(); ++k) {
            QCOMPARE(requests.at(k).start, starts[ranges.at(k)]);
            QCOMPARE(int(requests.at(k).count), 1000);
        }
    }

    // A view switched off while SECOND is swept sends the sweep back to
    // FIRST; a switch-off with no view on changes nothing.
    void rangeUsersNeverWrapBelowZero()
    {
        QVERIFY(plugAndStart("SR=24000000,12000000000;BW=10,100,1000;RFO=5,0,-14,-20;MSCAN=1"));
        QVERIFY(pauseAndSettle());
        ds()->slotRewind(EKHMRangeNo::FIRST);
        TestSupport::LogCapture log;
        ds()->changeRangeUsers(EKHMRangeNo::FIRST, false);
        QCOMPARE(int(ds()->getRangeUsers()), 0);
        QCOMPARE(log.count("SKHMDataScan >> range users already at zero, switch-off ignored"), 1);
        QCOMPARE(sweepRanges(4), (QVector<int>{0, 0, 0, 0}));

        ds()->changeRangeUsers(EKHMRangeNo::FIRST, true);
        ds()->changeRangeUsers(EKHMRangeNo::SECOND, true);
        QCOMPARE(sweepRanges(1), QVector<int>{0});
        QCOMPARE(ds()->getCurrentRange(), EKHMRangeNo::SECOND);
        ds()->changeRangeUsers(EKHMRangeNo::SECOND, false);
        QCOMPARE(ds()->getCurrentRange(), EKHMRangeNo::FIRST);
        QCOMPARE(sweepRanges(3), (QVector<int>{0, 0, 0}));
    }

    // A slice out when the rotation leaves its range (its last view switched
    // off, or a view switched on elsewhere) is stored under the range it was
    // asked for, for each pair of ranges; the next slice is the new range's.
    void replyLandsInTheRangeItWasAskedFor_data()
    {
        QTest::addColumn<bool>("switch_on");
        QTest::newRow("last view switched off") << false;
        QTest::newRow("view switched on") << true;
    }
    void replyLandsInTheRangeItWasAskedFor()
    {
        QFETCH(bool, switch_on);
        QVERIFY(plugAndStart("SR=24000000,12000000000;BW=10,100,1000;RFO=5,0,-14,-20;MSCAN=1"));
        QVERIFY(pauseAndSettle());
        for (int from = 0; from < SKHMDataScan::RANGES_COUNT; ++from) {
            for (int to = 0; to < SKHMDataScan::RANGES_COUNT; ++to) {
                if (from == to)
                    continue;
                const QString pair = QStringLiteral("%1 to %2").arg(from).arg(to);
                const auto from_no = EKHMRangeNo(from);
                const auto to_no = EKHMRangeNo(to);
                ds()->slotRewind(from_no);
                // Switched on: FIRST alone swept with no view, else the range's one view.
                if (!switch_on || from != 0)
                    ds()->changeRangeUsers(from_no, true);
                if (!switch_on)
                    ds()->changeRangeUsers(to_no, true);
                QCOMPARE(ds()->getCurrentRange(), from_no);
                QObject scope;
                bool switched = false;
                connect(_instrument, &FakeInstrument::signalFrameReceived, &scope,
                        [&switched, switch_on, from_no, to_no](const FakeFrame& frame) {
                            if (frame.command != TestSupport::FakeCommands::DA_GET_SCAN_DATA || switched)
                                return;
                            switched = true;
                            ds()->changeRangeUsers(switch_on ? to_no : from_no, switch_on);
                        });
                const QVector<int> stored = sweepRanges(1);
                QVERIFY2(switched, qPrintable(pair));
                QCOMPARE(stored, QVector<int>{from});
                for (int r = 0; r < SKHMDataScan::RANGES_COUNT; ++r) {
                    const KHMRangeSliced* range = ds()->getRangeSliced(EKHMRangeNo(r));
                    QVector<ZData::KHM::DS::KHMScanPoint> points;
                    ds()->copyAccumulatorData(EKHMRangeNo(r), points);
                    for (const ZData::KHM::DS::KHMScanPoint& point : qAsConst(points)) {
                        QVERIFY2(point.frequency >= range->getStart().mhz() - 0.01
                                     && point.frequency <= range->getStop().mhz() + 0.01,
                                 qPrintable(pair + QStringLiteral(": range %1 holds %2 MHz").arg(r).arg(point.frequency)));
                    }
                }
                QCOMPARE(ds()->getCurrentRange(), to_no);
                QCOMPARE(sweepRanges(1), QVector<int>{to});
                ds()->changeRangeUsers(to_no, false);
                if (switch_on && from != 0)
                    ds()->changeRangeUsers(from_no, false);
                QCOMPARE(int(ds()->getRangeUsers()), 0);
            }
        }
    }

    // The change to S21 asked for while a slice is out waits for its reply:
    // that slice is stored in the old layout, the next request is the first
    // S21 slice, and only FIRST is swept from then on.
    // A mode change left waiting when the link goes (or the family unloads)
    // goes with it: the iteration's end neither applies it nor resumes.
    void modeChangeLeftWaitingIsDropped()
    {
        QVERIFY(plugAndStart("SR=24000000,12000000000;BW=10,100,1000;RFO=5,0,-14,-20"));
        QVERIFY(pauseAndSettle());
        KHMScanGenerator* generator = ds()->getScanGenerator();
        QCOMPARE(int(generator->getMode()), 0);
        connect(_instrument, &FakeInstrument::signalFrameReceived, _context,
                [this, generator](const FakeFrame& frame) {
                    if (frame.command == TestSupport::FakeCommands::DA_GET_SCAN_DATA && scanRequests().size() == 1) {
                        generator->setMode(2);
                        ds()->dropIterationCalls();
                    }
                });
        QSignalSpy finished(ds(), &SKHMDataScan::signalFinishedIteration);
        _instrument->clearReceivedFrames();
        ds()->setIsPaused(false, true);
        QVERIFY(finished.wait(WAIT_MS));
        QCOMPARE(int(generator->getMode()), 0);
        QVERIFY(ds()->isPaused());
    }

    // A mode change to or from S21 while the user has paused the sweep is
    // applied at once and sent to the generator; the sweep stays paused and
    // asks for no slice, as after a dropped reference.
    void modeChangeWhilePausedKeepsThePause_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("to S21") << 0 << 2;
        QTest::newRow("from S21") << 2 << 1;
    }
    void modeChangeWhilePausedKeepsThePause()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QVERIFY(plugAndStart("SR=24000000,12000000000;BW=10,100,1000;RFO=5,0,-14,-20;MSCAN=1"));
        QVERIFY(pauseAndSettle());
        KHMScanGenerator* generator = ds()->getScanGenerator();
        generator->setMode(quint8(from));
        QVERIFY(pauseAndSettle());
        QCOMPARE(int(generator->getMode()), from);
        ds()->setUserPaused(true);
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        _instrument->clearReceivedFrames();

        generator->setMode(quint8(to));
        QCOMPARE(int(generator->getMode()), to);
        QVERIFY(QTest::qWaitFor(
            [this] {
                return !scanRequests().isEmpty()
                    || (!framesOf(DA_SET_GENERATOR).isEmpty() && CommandQueue::instance()->isEmpty());
            },
            WAIT_MS));
        QVERIFY(ds()->isPaused());
        QCOMPARE(scanRequests().size(), 0);
        const QVector<FakeFrame> setups = framesOf(DA_SET_GENERATOR);
        QCOMPARE(setups.size(), 1);
        QCOMPARE(int(setups.first().payload.at(9)), to);
    }

    void modeChangeWhileASliceIsInFlight()
    {
        QVERIFY(plugAndStart("SR=24000000,12000000000;BW=10,100,1000;RFO=5,0,-14,-20;MSCAN=1"));
        QVERIFY(pauseAndSettle());
        ds()->slotRewind(EKHMRangeNo::FIRST);
        ds()->changeRangeUsers(EKHMRangeNo::FIRST, true);
        ds()->changeRangeUsers(EKHMRangeNo::SECOND, true);
        KHMScanGenerator* generator = ds()->getScanGenerator();
        ArrangeListener listener;
        const ZCore::NM::ZNotification key(ZCore::NM::ZNotification::ECategory::UI, 0);
        ZCore::MNotify::instance()->addListener(key, &listener);
        QVector<int> modes_at_parse;
        connect(ds(), &SKHMDataScan::signalParsedScanRangeData, _context,
                [&modes_at_parse, generator] { modes_at_parse << generator->getMode(); });
        // The third request is out when the mode is asked for.
        connect(_instrument, &FakeInstrument::signalFrameReceived, _context,
                [this, generator](const FakeFrame& frame) {
                    if (frame.command == TestSupport::FakeCommands::DA_GET_SCAN_DATA && scanRequests().size() == 3)
                        generator->setMode(2);
                });
        QSignalSpy finished(ds(), &SKHMDataScan::signalFinishedIteration);
        _instrument->clearReceivedFrames();
        pauseAfterSlices(9);
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));

        QCOMPARE(modes_at_parse.mid(0, 3), (QVector<int>{0, 0, 0}));
        QCOMPARE(modes_at_parse.at(3), 2);
        QCOMPARE(finished.count(), 1);
        const QVector<KhmRequest> requests = scanRequests();
        QCOMPARE(requests.at(2).start, 24000000ull);
        QCOMPARE(int(requests.at(2).count), 1000);
        // S21: FIRST alone, five slices of 100 from its start.
        QCOMPARE(requests.at(3).start, 24000000ull);
        QCOMPARE(requests.at(3).stop, 219591182ull);
        for (int k = 3; k < requests.size(); ++k) {
            QCOMPARE(int(requests.at(k).count), 100);
            QVERIFY(requests.at(k).stop <= 1000000000ull);
        }
        QCOMPARE(requests.at(7).stop, 1000000000ull);
        QCOMPARE(requests.at(8).start, 24000000ull);
        QCOMPARE(int(ds()->getRangesCount()), 1);
        QCOMPARE(listener.arrangements, QVector<int>{0});
        // The generator command went out with the new mode.
        const QVector<FakeFrame> setups = framesOf(DA_SET_GENERATOR);
        QCOMPARE(setups.size(), 1);
        QCOMPARE(setups.first().payload.toHex(' '), QByteArray("00 94 35 77 00 00 00 00 02 02"));
        ZCore::MNotify::instance()->removeListener(key, &listener);
    }

    // A range edited while one of its slices is out (S21 sweeps a range in
    // slices of 100) drops that slice's reply: the range starts again at its
    // new first slice, with no point of the old layout and none at 0 Hz.
    void sliceAskedBeforeItsRangeWasEditedIsDropped()
    {
        QVERIFY(plugAndStart("SR=24000000,12000000000;BW=10,100,1000;RFO=5,0,-14,-20;MSCAN=1"));
        QVERIFY(pauseAndSettle());
        ds()->getScanGenerator()->setMode(2);
        QVERIFY(pauseAndSettle());
        ds()->slotRewind(EKHMRangeNo::FIRST);
        _instrument->clearReceivedFrames();
        KHMRangeSliced* first = ds()->getRangeSliced(EKHMRangeNo::FIRST);
        connect(_instrument, &FakeInstrument::signalFrameReceived, _context, [this, first](const FakeFrame& frame) {
            if (frame.command == TestSupport::FakeCommands::DA_GET_SCAN_DATA && scanRequests().size() == 3)
                first->setStart(ZCore::TFrequency(100e6), true);
        });
        QSignalSpy parsed(ds(), &SKHMDataScan::signalParsedScanRangeData);
        pauseAfterSlices(3);
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));

        const QVector<KhmRequest> requests = scanRequests();
        QVERIFY(requests.size() >= 4);
        QCOMPARE(requests.at(3).start, 100000000ull);
        // Two slices of the old pass, then the new pass's first.
        QCOMPARE(parsed.count(), 3);
        QCOMPARE(parsed.at(2).at(1).toUInt(), 0u);
        QVector<ZData::KHM::DS::KHMScanPoint> points;
        ds()->copyAccumulatorData(EKHMRangeNo::FIRST, points);
        QVERIFY(!points.isEmpty());
        for (const ZData::KHM::DS::KHMScanPoint& point : qAsConst(points))
            QVERIFY2(point.frequency >= 100.0 - 0.01 && point.frequency <= first->getStop().mhz() + 0.01,
                     qPrintable(QStringLiteral("FIRST holds %1 MHz").arg(point.frequency)));
    }

    // A reply that comes after a stop is dropped, and the slice it answered
    // is asked for again after the resume.
    void lateReplyAfterStopIsDropped()
    {
        QSignalSpy parsed(ds(), &SKHMDataScan::signalParsedScanRangeData);
        QVERIFY(sweepToAHeldSecondReply(parsed));
        ds()->setIsPaused(true, true);
        TestSupport::LogCapture log;
        QCOMPARE(_instrument->writeLateReplies(), 1);
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        QCOMPARE(parsed.count(), 1);
        QVERIFY(log.contains(QtWarningMsg, "SKHMDataScan >> dropping scan request"));
        QVERIFY(log.contains(QtInfoMsg,
                             "SKHMDataScan >> enqueued redundant request scan; reverting to last point index"));
        QVERIFY(log.contains(QtWarningMsg,
                             "KHMRangeSliced >> reverting from point index: 200 to last point index: 100"));
        QCOMPARE(scanRequests().size(), 2);

        pauseAfterSlices(1);
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        const QVector<KhmRequest> requests = scanRequests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(2).start, requests.at(1).start);
        QCOMPARE(requests.at(2).stop, requests.at(1).stop);
        QCOMPARE(parsed.count(), 2);
        QCOMPARE(parsed.last().at(1).toUInt(), 100u);
    }

    // A rewind and a resume while a slice is out and unanswered: nothing is
    // queued before its late reply, which is dropped; the pass then starts
    // over at the range's first point.
    void sliceOutHoldsTheNextRequestAcrossARewind()
    {
        QSignalSpy parsed(ds(), &SKHMDataScan::signalParsedScanRangeData);
        QVERIFY(sweepToAHeldSecondReply(parsed));
        QSignalSpy pushed(CommandQueue::instance(), &CommandQueue::signalPushedNewCommand);
        ds()->slotRewind(EKHMRangeNo::FIRST);
        ds()->setIsPaused(false, true);
        QCOMPARE(pushed.count(), 0);

        pauseAfterSlices(1);
        QCOMPARE(_instrument->writeLateReplies(), 1);
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        const QVector<KhmRequest> requests = scanRequests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(2).start, requests.at(0).start);
        QCOMPARE(requests.at(2).stop, requests.at(0).stop);
        QCOMPARE(parsed.count(), 2);
        QCOMPARE(parsed.last().at(1).toUInt(), 0u);
    }

    // The points of a reply land at the slice's start whatever their count.
    void replyLengths_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("stored");
        QTest::newRow("as asked") << -1 << 0 << 1000;
        QTest::newRow("1010 points") << 1010 << 0 << 1010;
        QTest::newRow("1020 points") << 1020 << 0 << 1020;
        QTest::newRow("fewer") << 600 << 0 << 600;
        QTest::newRow("not a multiple of 8") << 600 << 5 << 600;
        QTest::newRow("4 bytes") << 0 << 4 << 0;
        QTest::newRow("empty") << 0 << 0 << 0;
    }
    void replyLengths()
    {
        QFETCH(int, points);
        QFETCH(int, extra);
        QFETCH(int, stored);
        QVERIFY(plugAndStart(THREE_RANGE_OPTIONS));
        QVERIFY(pauseAndSettle());
        ds()->slotRewind(EKHMRangeNo::FIRST);
        ds()->slotClearBuffersData(EKHMRangeNo::FIRST);
        _reply_points = points;
        _extra_bytes = extra;
        QSignalSpy parsed(ds(), &SKHMDataScan::signalParsedScanRangeData);
        QSignalSpy processed(ds(), &SKHMDataScan::signalProcessedScanRangeData);
        pauseAfterSlices(2);
        ds()->setIsPaused(false, true);
        QVERIFY(QTest::qWaitFor(isIdle, WAIT_MS));
        QCOMPARE(parsed.count(), 2);
        QCOMPARE(processed.count(), 2);
        QCOMPARE(parsed.first().at(1).toUInt(), 0u);
        QCOMPARE(int(parsed.first().at(2).toUInt()), stored);
        QVERIFY(ds()->hasRangeData(EKHMRangeNo::FIRST));
        QCOMPARE(ds()->getRangeData(EKHMRangeNo::FIRST).size(), stored);
        QVector<ZData::KHM::DS::KHMScanPoint> raw;
        ds()->copyAccumulatorData(EKHMRangeNo::FIRST, raw);
        QCOMPARE(raw.size(), stored);
        if (stored > 0) {
            QCOMPARE(raw.first().frequency, 24.0f);
            QCOMPARE(raw.last().level, float(-80.0 + 0.01 * (stored - 1)));
        }
    }

    // A profile that stores S21 sweeps FIRST alone in the S21 layout from
    // the first request on: the family loads with the generator off, and
    // the loop is paused while the generator restores (so its mode signal
    // is blocked).
    void restoredS21SweepsOneRangeFromTheFirstRequest()
    {
        QVERIFY(plugAndStart("SR=24000000,12000000000;BW=10,100,1000;RFO=5,0,-14,-20;MSCAN=1"));
        QVERIFY(pauseAndSettle());
        link()->close(true);
        QVERIFY(QTest::qWaitFor([] { return !link()->isOpen(); }, WAIT_MS));
        // Unloading the family writes its profile; the next start-up loads it.
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QFile file(ZCore::MSettings::instance()->currentProfilePathOf(EDeviceClasses::KHM));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        const QRegularExpression mode(QStringLiteral("(generator:\\s*\\n\\s*mode: )0"));
        const QRegularExpressionMatch match = mode.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        text.replace(match.capturedStart(), match.capturedLength(), match.captured(1) + QLatin1Char('2'));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();

        ArrangeListener listener;
        const ZCore::NM::ZNotification key(ZCore::NM::ZNotification::ECategory::UI, 0);
        ZCore::MNotify::instance()->addListener(key, &listener);
        _instrument->clearReceivedFrames();
        QVector<int> ranges;
        connect(ds(), &SKHMDataScan::signalParsedScanRangeData, _context,
                [&ranges](EKHMRangeNo range_no) { ranges << int(range_no); });
        QVERIFY(connectLink());
        // Two views on while FIRST's first pass is under way.
        ds()->changeRangeUsers(EKHMRangeNo::FIRST, true);
        ds()->changeRangeUsers(EKHMRangeNo::SECOND, true);
        QVERIFY(QTest::qWaitFor([&ranges] { return ranges.size() >= 12; }, WAIT_MS));
        QVERIFY(pauseAndSettle());
        ZCore::MNotify::instance()->removeListener(key, &listener);

        QCOMPARE(int(ds()->getScanGenerator()->getMode()), 2);
        QCOMPARE(int(ds()->getRangesCount()), 1);
        QCOMPARE(listener.arrangements, QVector<int>{0});
        QCOMPARE(ranges, QVector<int>(ranges.size(), 0));
        const QVector<KhmRequest> requests = scanRequests();
        QCOMPARE(requests.first().start, 24000000ull);
        QCOMPARE(requests.first().stop, 219591182ull);
        for (const KhmRequest& r : requests)
            QCOMPARE(int(r.count), 100);
        const QVector<FakeFrame> setups = framesOf(DA_SET_GENERATOR);
        QCOMPARE(setups.size(), 1);
        QCOMPARE(setups.first().payload.toHex(' '), QByteArray("00 94 35 77 00 00 00 00 02 02"));
    }
};

TESSALY_TEST_CLASS(TestKHMDataScanSweep)
#include "tst_KHMDataScanSweep.moc"
