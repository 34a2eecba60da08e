/*
 * Checks how KHM traces are created, written to and read back from text files, and what the user
 * and the log are told when that fails. A fake scan source supplies the ranges and the holder
 * curve, while the bandwidths come from the shared SKHMDeviceParams singleton, so init() sets both
 * again before a test body runs. Saves are judged by the exact bytes on disk, the fields left on
 * the trace and the files found in a temporary folder. Loads are judged by the trace returned, or
 * by the box shown and the line logged. Tests with a _data() partner run once per row of it.
 */
#include "FakeKHMTraceSource.h"
#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/SKHMDeviceParams.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesFormatter.h"
#include "core/services/khm/trm/KHMTracesHolderFormatter.h"
#include "support/DialogSpy.h"
#include "support/FileSizeLimitedChild.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <memory>

using ZData::KHM::EKHMRangeNo;
using ZData::KHM::SKHMDeviceParams;
using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::TrM::KHMTraceData;
using ZData::KHM::TrM::KHMTraceHolderData;
using ZData::KHM::TrM::KHMTracesFormatter;
using ZData::KHM::TrM::KHMTracesHolderFormatter;

namespace {

// The layout for range FIRST as init() sets it up. Limits carry six decimals, point frequencies
// are whole hertz, and a data line ends in a tab before the newline. Bandwidth 10000 is the 10 kHz
// option times 1000. Load tests damage copies of this text, so a change here shifts their inputs
// as well.
const QByteArray kExample = "!Start (Hz):      24000000.000000\n"
                            "!Stop (Hz):       25000000.000000\n"
                            "!Points:          2\n"
                            "!Bandwidth (Hz):  10000\n"
                            "!Data:\n"
                            "# Hz S RI R 0\n"
                            "24000000\t-87.250000\t\n"
                            "25000000\t-90.500000\t\n";
// Plays the file a user already has at the target path. Refused saves must leave exactly these
// bytes behind.
const QByteArray kPrecious = "!Start (Hz):      1.000000\nprecious content\n";
// The box texts are templates whose %1 takes the file path. They must match the English catalogue
// that initTestCase() installs, down to the line breaks.
const QString kDamagedHeader = "trace file header is damaged: %1.\nIts start and stop must be numbers and its points "
                               "count from 0 to 65535.\nPlease, check the file and try again.";
const QString kCantCreate = "failed to create trace file at: %1.\nPlease, check its path and try again.";

// Frequency is in MHz and stored as float, so a value such as 433.92 is held as about 433.920013.
// Expected file texts have to allow for that.
KHMScanPoint point(float mhz, float level)
{
    KHMScanPoint p;
    p.frequency = mhz;
    p.level = level;
    return p;
}

// The marker returned on a failed open keeps a missing file from comparing equal to an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly cuts an existing file to nothing first. The QFile closes on return, so
// the bytes are written out before a formatter opens the same path.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Bandwidth option values are kHz.
void setBandwidths(const QStringList& khz)
{
    // The parameters are a singleton: without clearData() the options of an earlier test would
    // still be there.
    SKHMDeviceParams* dp = SKHMDeviceParams::instance();
    dp->clearData();
    // An empty list stops after the clearing, which is how a test gets a device that has reported
    // no bandwidths.
    if (khz.isEmpty())
        return;
    // QStringRef only points at a string it does not own, so the key needs a named variable that
    // lives through parse(). The values likewise point into the caller's list.
    const QString key = "BW";
    QVector<QStringRef> values;
    for (const QString& v : khz)
        values.append(QStringRef(&v));
    // A failing QVERIFY marks the test as failed but returns from this helper only; the calling
    // test carries on.
    QVERIFY(dp->parse(QStringRef(&key), values).ok);
}

} // namespace

class TestKHMTracesFormatter : public QObject {
    Q_OBJECT

    FakeKHMTraceSource _source;
    std::unique_ptr<QTranslator> _english;
    // Made anew for each test, so listing the folder shows exactly what that test left there.
    std::unique_ptr<QTemporaryDir> _dir;
    // Both formatters are given the address of _source, which is a plain member of the class and
    // so outlives them.
    std::unique_ptr<KHMTracesFormatter> _formatter;
    std::unique_ptr<KHMTracesHolderFormatter> _holder_formatter;

private slots:
    void initTestCase()
    {
        // Box texts are checked against the English catalogue.
        _english = std::make_unique<QTranslator>();
        // The catalogue is a compiled-in resource. If it did not load, the comparisons of box
        // texts would fail for a reason unrelated to the formatters.
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
    }
    void cleanupTestCase()
    {
        // The application keeps a bare pointer to the translator, so it is taken out before the
        // object is deleted.
        QCoreApplication::removeTranslator(_english.get());
        _english.reset();
        // The singleton outlives this class, and bandwidths left in it would be seen by whatever
        // runs next in the process.
        SKHMDeviceParams::instance()->clearData();
    }
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
        // Three options in kHz, so range indexes 0, 1 and 2 stand for 10000, 100000 and 1000000
        // Hz, and index 3 is already beyond the list.
        setBandwidths({"10", "100", "1000"});
        // _source lives as long as the test object, so ranges and holder points set by the
        // previous test are dropped here.
        _source.ranges.clear();
        _source.holder.clear();
        // These two points and bandwidth index 0 are what kExample spells out. Tests that need an
        // unknown range use THIRD, which is not set here or in any test.
        _source.setRange(EKHMRangeNo::FIRST, {point(24.0f, -87.25f), point(25.0f, -90.5f)}, 0);
        _formatter = std::make_unique<KHMTracesFormatter>(ZData::KHM::SKHMCalibration::instance(), &_source,
                                                          SKHMDeviceParams::instance(),
                                                          ZData::KHM::SKHMTraces::instance());
        _holder_formatter = std::make_unique<KHMTracesHolderFormatter>(
            ZData::KHM::SKHMCalibration::instance(), &_source, SKHMDeviceParams::instance(),
            ZData::KHM::SKHMTraces::instance());
    }
    void cleanup()
    {
        // The formatters go first, then the folder; deleting a QTemporaryDir also deletes the
        // files in it.
        _formatter.reset();
        _holder_formatter.reset();
        _dir.reset();
    }

    // Null services must not crash. The constructor logs a warning for each of the four, and later
    // calls fail quietly: no trace, no file and no box.
    void missingServicesAreSoftAssertions()
    {
        TestSupport::LogCapture log;
        KHMTracesFormatter formatter(nullptr, nullptr, nullptr, nullptr);
        for (const char* member : {"_khm_calib", "_khm_source", "_khm_dp", "_khm_traces"})
            QVERIFY(log.contains(QtWarningMsg, QString("failed expression: (%1) != nullptr").arg(member)));
        TestSupport::DialogSpy dialogs;
        QVERIFY(!formatter.createTrace(EKHMRangeNo::FIRST));
        KHMTraceData trace(ZCore::TFrequency(1e6), ZCore::TFrequency(2e6), 0);
        QVERIFY(!formatter.saveTrace(&trace, _dir->filePath("x.s1p"), EKHMRangeNo::FIRST));
        QVERIFY(!QFile::exists(_dir->filePath("x.s1p")));
        QCOMPARE(dialogs.count(), 0);
    }

    void createTraceOfARange()
    {
        // The caller owns the returned trace, hence the unique_ptr.
        std::unique_ptr<KHMTraceData> trace(_formatter->createTrace(EKHMRangeNo::FIRST));
        QVERIFY(trace);
        QCOMPARE(trace->getStartHz().hz(), 24e6);
        QCOMPARE(trace->getStopHz().hz(), 25e6);
        QCOMPARE(trace->getPointsCount(), 2);
        QCOMPARE(trace->getPoints().at(1).level, -90.5f);

        TestSupport::LogCapture log;
        // An unknown range gives a null trace and a logged assertion, with the rest of the
        // formatter still usable.
        QVERIFY(!_formatter->createTrace(EKHMRangeNo::THIRD));
        QVERIFY(log.contains(QtWarningMsg, "failed expression: has_range"));
    }

    // A range saved to a file is the two-point trace of the format's
    // documented layout, byte for byte, whatever the file is called;
    // nothing is kept.
    void saveRangeTraceByteExact_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("s1p") << "x.s1p";
        QTest::newRow("s2p") << "x.s2p";
        QTest::newRow("no suffix") << "x";
    }
    void saveRangeTraceByteExact()
    {
        QFETCH(QString, name);
        const QString path = _dir->filePath(name);
        // The target already holds other text, so an exact match afterwards proves the old content
        // was replaced and not added to.
        QVERIFY(writeAll(path, kPrecious + kPrecious));
        TestSupport::DialogSpy dialogs;
        QVERIFY(_formatter->saveRangeTrace(path, EKHMRangeNo::FIRST));
        QCOMPARE(readAll(path), kExample);
        QCOMPARE(dialogs.count(), 0);
        // The file under test is the only one in the folder, so a helper file left over from the
        // save would show up here.
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{name});
    }

    // The bandwidth is the list entry at the range's index, in whole hertz;
    // the trace keeps it and is tied to the file.
    void saveTraceStampsTheBandwidth_data()
    {
        QTest::addColumn<QStringList>("bandwidths");
        QTest::addColumn<int>("bw_index");
        QTest::addColumn<int>("stamped");
        QTest::newRow("first") << QStringList{"10", "100"} << 0 << 10000;
        QTest::newRow("second") << QStringList{"10", "100"} << 1 << 100000;
        // 1.0007 kHz is 1000.7 Hz. Cutting the fraction gives 1000, where rounding would give
        // 1001.
        QTest::newRow("fraction truncated") << QStringList{"1.0007"} << 0 << 1000;
    }
    void saveTraceStampsTheBandwidth()
    {
        QFETCH(QStringList, bandwidths);
        QFETCH(int, bw_index);
        QFETCH(int, stamped);
        setBandwidths(bandwidths);
        // The range's own level is 0 while the trace below has -3. The range is needed for its
        // bandwidth index; the points to be written belong to the trace.
        _source.setRange(EKHMRangeNo::SECOND, {point(1.0f, 0.0f)}, quint8(bw_index));
        KHMTraceData trace(ZCore::TFrequency(1e6), ZCore::TFrequency(1e6), 1);
        trace.getPoints() = {point(1.0f, -3.0f)};
        const QString path = _dir->filePath("t.s1p");
        QVERIFY(_formatter->saveTrace(&trace, path, EKHMRangeNo::SECOND));
        // Besides writing the file, a successful save changes the trace passed in: bandwidth, file
        // path and the loaded-from-file flag.
        QCOMPARE(trace.getBandwidthHz(), stamped);
        QVERIFY(trace.isLoadedFromFile());
        QCOMPARE(trace.getFilePath(), path);
        QVERIFY(readAll(path).contains("!Bandwidth (Hz):  " + QByteArray::number(stamped) + "\n"));
    }

    // A refused save leaves an existing file exactly as it was, and the
    // trace too.
    void refusedSaveKeepsFile_data()
    {
        QTest::addColumn<QStringList>("bandwidths");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("box");
        QTest::newRow("empty bandwidth list") << QStringList() << "FIRST"
                                              << "KHMTracesFormatter >> failed to get BW values"
                                              << "trace is not saved: the device has reported no bandwidths.";
        // The log gives the index as stored, from 0, and the box counts from 1: index 3 is told to
        // the user as bandwidth 4.
        QTest::newRow("index beyond the list")
            << QStringList{"10"} << "FOURTH" << "KHMTracesFormatter >> bandwidth index 3 is beyond the 1 known BW values"
            << "trace is not saved: bandwidth 4 is not among the 1 bandwidths the device reported.\n"
               "Please, choose a bandwidth and save again.";
        QTest::newRow("no such range") << QStringList{"10"} << "THIRD"
                                       << "KHMTracesFormatter >> no scan range EKHMRangeNo::THIRD"
                                       << "trace is not saved: there is no scan range to take it from.";
        // 1e7 kHz is 1e10 Hz, above the int maximum of 2147483647, while getBandwidthHz() is
        // compared with ints.
        QTest::newRow("bandwidth beyond int")
            << QStringList{"1e7"} << "FIRST" << "KHMTracesFormatter >> invalid BW value: "
            << "trace is not saved: the device's bandwidth 1e+10 Hz cannot be written to a trace file.";
    }
    void refusedSaveKeepsFile()
    {
        QFETCH(QStringList, bandwidths);
        QFETCH(QString, range);
        QFETCH(QString, log);
        QFETCH(QString, box);
        setBandwidths(bandwidths);
        // Index 3 points past the one-entry list of the row that uses FOURTH. Rows using FIRST
        // keep index 0 from init().
        _source.setRange(EKHMRangeNo::FOURTH, {point(1.0f, 0.0f)}, 3);
        // The range travels through the data table as text. Anything other than FIRST or THIRD
        // falls through to FOURTH, so a row with a new name needs a case here.
        const EKHMRangeNo range_no =
            range == "FIRST" ? EKHMRangeNo::FIRST : range == "THIRD" ? EKHMRangeNo::THIRD : EKHMRangeNo::FOURTH;
        const QString path = _dir->filePath("old.s1p");
        QVERIFY(writeAll(path, kPrecious));
        KHMTraceData trace(ZCore::TFrequency(1e6), ZCore::TFrequency(2e6), 2);
        trace.getPoints() = {point(1.0f, 0.5f), point(2.0f, 0.5f)};
        // None of the rows' bandwidths comes to 777 Hz, so a value stamped before the refusal
        // could not go unnoticed.
        trace.setBandwidthHz(777);

        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture capture;
        QVERIFY(!_formatter->saveTrace(&trace, path, range_no));
        QCOMPARE(readAll(path), kPrecious);
        QCOMPARE(trace.getBandwidthHz(), 777);
        QVERIFY(!trace.isLoadedFromFile());
        // Every refusal tells the user why.
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, box);
        // On failure this prints the captured log lines, which a plain QVERIFY would not show.
        QVERIFY2(capture.contains(QtWarningMsg, log), qPrintable(capture.texts().join('\n')));
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"old.s1p"});
    }

    // Before any sweep a range or the holder has no points: a file of the
    // header alone would read back as no trace, so the save is refused and
    // an existing file kept.
    void saveOfNoPointsIsRefused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("tag");
        QTest::newRow("range before any sweep") << "range" << "KHMTracesFormatter";
        QTest::newRow("trace of no points") << "trace" << "KHMTracesFormatter";
        QTest::newRow("holder before any sweep") << "holder" << "KHMTracesHolderFormatter";
    }
    void saveOfNoPointsIsRefused()
    {
        QFETCH(QString, what);
        QFETCH(QString, tag);
        // A range the scan knows, with none of its 300 points received yet.
        FakeKHMTraceSource::TRange unswept;
        unswept.params.start = ZCore::TFrequency(24e6);
        unswept.params.stop = ZCore::TFrequency(25e6);
        unswept.params.points = 300;
        // Replaces the swept range FIRST from init() under the same key. It has limits and a count
        // of 300 but an empty list of points.
        _source.ranges.insert(EKHMRangeNo::FIRST, unswept);
        const QString path = _dir->filePath("old.s1p");
        QVERIFY(writeAll(path, kPrecious));

        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture capture;
        // Starts as true so that the check for a refusal passes only if a save really ran and
        // returned false.
        bool saved = true;
        if (what == "range") {
            saved = _formatter->saveRangeTrace(path, EKHMRangeNo::FIRST);
        } else if (what == "holder") {
            // The holder curve is empty because init() cleared it and this test adds nothing to
            // it.
            saved = _holder_formatter->saveHolderSnapshot(path);
        } else {
            // The 300 given here is only the announced count; getPoints() stays empty. The refusal
            // has to go by the points held, not by the count.
            KHMTraceData trace(ZCore::TFrequency(24e6), ZCore::TFrequency(25e6), 300);
            trace.setBandwidthHz(777);
            saved = _formatter->saveTrace(&trace, path, EKHMRangeNo::FIRST);
            QCOMPARE(trace.getBandwidthHz(), 777);
            QVERIFY(!trace.isLoadedFromFile());
        }
        QVERIFY(!saved);
        QCOMPARE(readAll(path), kPrecious);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text,
                 "trace is not saved: it holds no points yet: " + path + ".\nPlease, sweep first and try again.");
        // The tag is the name of the formatter that refused, so the holder formatter must log
        // under its own name.
        QVERIFY2(capture.contains(QtWarningMsg, tag + " >> trace holds no points for: " + path),
                 qPrintable(capture.texts().join('\n')));
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"old.s1p"});
    }

    // A device is no trace file: it is neither replaced nor written.
    void saveIntoDevFull()
    {
        // The test relies on this Linux device, which opens like a file but fails writes with a
        // disk-full error.
        QVERIFY(QFileInfo("/dev/full").exists());
        KHMTraceData trace(ZCore::TFrequency(24e6), ZCore::TFrequency(25e6), 2);
        trace.getPoints() = {point(24.0f, -87.25f), point(25.0f, -90.5f)};
        TestSupport::DialogSpy dialogs;
        QVERIFY(!_formatter->saveTrace(&trace, "/dev/full", EKHMRangeNo::FIRST));
        QVERIFY(!_holder_formatter->saveHolderSnapshot("/dev/full"));
        QVERIFY(!_formatter->saveRangeTrace("/dev/full", EKHMRangeNo::FIRST));
        QCOMPARE(dialogs.count(), 3);
        // Three refusals give three boxes, and only the text of the last one, from
        // saveRangeTrace(), is compared.
        QCOMPARE(dialogs.last().text, kCantCreate.arg("/dev/full"));
        QCOMPARE(trace.getBandwidthHz(), 0);
        QVERIFY(!trace.isLoadedFromFile());
        const QFileInfo full("/dev/full");
        // A save that swapped a finished file into place would leave a regular file here instead
        // of the device.
        QVERIFY(full.exists() && !full.isFile());
    }

    // A trace of a few hundred bytes only fills the file's buffer, written
    // out when the file is completed: a full disk shows only then, and must
    // still keep the file that was there.
    void fullDiskKeepsFileAndTrace()
    {
        const QString path = _dir->filePath("old.s1p");
        QVERIFY(writeAll(path, kPrecious));
        // The six header lines of this trace alone come to 133 bytes, more than the 128 passed to
        // the child below, so the save cannot complete.
        KHMTraceData trace(ZCore::TFrequency(1e6), ZCore::TFrequency(20e6), 20);
        for (int i = 0; i < 20; ++i)
            trace.getPoints().append(point(1.0f + i, -50.0f - i));
        trace.setBandwidthHz(777);
        // A plain pointer is copied into the lambda, which then does not need to capture the test
        // object.
        KHMTracesFormatter* formatter = _formatter.get();
        // The lambda hands back its findings as text, and the checks are made here on that text.
        // Box texts, bandwidth and file flag are therefore all put in the report, read where the
        // save took place.
        const TestSupport::FileSizeLimitedChild::TResult child =
            TestSupport::FileSizeLimitedChild::run(128, [formatter, &trace, path] {
                TestSupport::DialogSpy dialogs;
                const bool saved = formatter->saveTrace(&trace, path, EKHMRangeNo::FIRST);
                QByteArray report = saved ? "saved" : "refused";
                for (const TestSupport::DialogSpy::BoxRequest& box : dialogs.requests())
                    report += '\n' + box.text.toUtf8();
                // The bool is formatted as a number, so "from file 0" in the expected text means
                // the trace was not tied to the file.
                return report + QStringLiteral("\nbandwidth %1, from file %2")
                                    .arg(trace.getBandwidthHz())
                                    .arg(trace.isLoadedFromFile())
                                    .toUtf8();
            });
        QVERIFY(child.ended);
        QCOMPARE(QString::fromUtf8(child.output),
                 "refused\n" + kCantCreate.arg(path) + "\nbandwidth 777, from file 0");
        QCOMPARE(readAll(path), kPrecious);
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"old.s1p"});
    }

    // The trace has a point and range FIRST a valid bandwidth, so the path is the only reason to
    // fail. Missing parent folders are not created.
    void saveToMissingFolderIsReported()
    {
        KHMTraceData trace(ZCore::TFrequency(1e6), ZCore::TFrequency(1e6), 1);
        trace.getPoints() = {point(1.0f, -20.0f)};
        const QString path = _dir->filePath("no/such/folder/x.s1p");
        TestSupport::DialogSpy dialogs;
        QVERIFY(!_formatter->saveTrace(&trace, path, EKHMRangeNo::FIRST));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, kCantCreate.arg(path));
    }

    void loadTiesTheTraceToItsFile()
    {
        const QString path = _dir->filePath("a.b.s1p");
        QVERIFY(writeAll(path, kExample));
        TestSupport::DialogSpy dialogs;
        std::unique_ptr<KHMTraceData> trace(_formatter->loadTrace(path));
        QVERIFY(trace);
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(trace->getFilePath(), path);
        // The name is taken up to the first dot: "a.b.s1p" gives "a", not "a.b".
        trace->updateNameFromFile();
        QCOMPARE(trace->getName(), QString("a"));
        QCOMPARE(trace->getPointsCount(), 2);
        QCOMPARE(trace->getBandwidthHz(), 10000);
    }

    // Unlike damaged, empty or oversized files, a path with nothing there brings up no box, only a
    // warning in the log.
    void loadMissingFileIsLoggedOnly()
    {
        const QString path = _dir->filePath("gone.s1p");
        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture log;
        QVERIFY(!_formatter->loadTrace(path));
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(log.contains(QtWarningMsg, "KHMTracesFormatter >> tried to open missing trace file: " + path));
    }

    // An impossible points count never sizes the trace; the file opened, so
    // the message tells its header is at fault, not its path.
    void loadImpossibleCount_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::newRow("a billion") << QByteArray("1000000000");
        QTest::newRow("negative") << QByteArray("-2");
        // 65536 is the first value past the accepted range of 0 to 65535.
        QTest::newRow("65536") << QByteArray("65536");
    }
    void loadImpossibleCount()
    {
        QFETCH(QByteArray, count);
        QByteArray text = kExample;
        // The search text includes the padding, so it matches only the count line and leaves the
        // data lines intact.
        text.replace("!Points:          2", "!Points:          " + count);
        const QString path = _dir->filePath("damaged.s1p");
        QVERIFY(writeAll(path, text));
        TestSupport::DialogSpy dialogs;
        QVERIFY(!_formatter->loadTrace(path));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QCOMPARE(dialogs.last().text, kDamagedHeader.arg(path));
    }

    // Any file reads as some header: without points it is no trace, and
    // one cut short would draw its missing points at 0 Hz.
    void loadRefusesFilesWithoutAllPoints_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("told"); // %1 the path
        const QString none = "no trace points found in file: %1.\nPlease, check the file and try again.";
        QByteArray random(4096, '\0');
        // A fixed seed gives the same 4096 bytes on every run. The quint32 arithmetic wraps
        // around, and the top byte is taken because the low bits of such a generator repeat after
        // short cycles.
        quint32 state = 12345u;
        for (char& byte : random) {
            state = state * 1664525u + 1013904223u;
            byte = char(state >> 24);
        }
        QByteArray cut = kExample;
        cut.replace("!Points:          2", "!Points:          1000");
        QTest::newRow("empty file") << QByteArray() << none;
        QTest::newRow("random bytes") << random << none;
        QTest::newRow("text file") << QByteArray("Notes of the antenna test.\nSecond line: 7\n") << none;
        // Cuts the text just before the first data line, leaving the six header lines whole.
        QTest::newRow("header only") << kExample.left(kExample.indexOf("24000000\t")) << none;
        QTest::newRow("cut short") << cut
                                   << "trace file is cut short: %1.\nIt holds 2 of the 1000 points its header "
                                      "counts.\nPlease, check the file and try again.";
        // Lines that hold no point are none: not 0 Hz / 0 dBm points that
        // fill the count.
        const QByteArray head = kExample.left(kExample.indexOf("24000000\t"));
        // The header has no tabs, so only the data lines change. They then yield no points at all,
        // and the message is the one for a file without points, not for one cut short.
        QByteArray commas = kExample;
        commas.replace('\t', ',');
        QByteArray nan_lines = kExample;
        // The count is raised to 4 and the two good lines are followed by a nan line, a blank one
        // and one with infinite frequency. Only the good ones count, hence "2 of the 4".
        nan_lines.replace("!Points:          2", "!Points:          4");
        nan_lines += "nan\tnan\t\n\n";
        nan_lines += "-inf\t-90.500000\t\n";
        // The number of word lines equals the announced 1000, so a reader that counted lines
        // instead of valid points would accept this file. The copy of head is needed because
        // replace() changes its object in place.
        QTest::newRow("header over 1000 lines of words")
            << QByteArray(head).replace("!Points:          2", "!Points:          1000")
                   + QByteArray("abc def\n").repeated(1000)
            << none;
        QTest::newRow("own data with commas for tabs") << commas << none;
        QTest::newRow("nan, blank and infinite lines for points")
            << nan_lines
            << "trace file is cut short: %1.\nIt holds 2 of the 4 points its header counts.\nPlease, check the file "
               "and try again.";
    }
    void loadRefusesFilesWithoutAllPoints()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, told);
        const QString path = _dir->filePath("bad.s1p");
        QVERIFY(writeAll(path, content));
        TestSupport::DialogSpy dialogs;
        QVERIFY(!_formatter->loadTrace(path));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QCOMPARE(dialogs.last().text, told.arg(path));
    }

    // A file past the size limit is refused before it is read; one of
    // exactly the limit is read.
    void fileSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("loads");
        QTest::newRow("at the limit") << KHMTracesFormatter::MAX_FILE_BYTES << true;
        QTest::newRow("one byte over") << KHMTracesFormatter::MAX_FILE_BYTES + 1 << false;
    }
    void fileSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, loads);
        // Pins the limit itself, since the box text checked below spells out 4194304.
        QCOMPARE(KHMTracesFormatter::MAX_FILE_BYTES, qint64(4 * 1024 * 1024));
        // Lines after the last point are not read as points.
        const QString path = _dir->filePath("big.s1p");
        QByteArray text = kExample;
        // Pads to exactly the wanted size. kExample has 175 bytes, so at the limit 4194128 letters
        // and one newline are added: 175 + 4194128 + 1 = 4194304.
        text += QByteArray(int(size - text.size() - 1), 'x') + '\n';
        QVERIFY(writeAll(path, text));
        QCOMPARE(QFileInfo(path).size(), size);
        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture log;
        std::unique_ptr<KHMTraceData> trace(_formatter->loadTrace(path));
        QCOMPARE(bool(trace), loads);
        if (loads) {
            QCOMPARE(trace->getPointsCount(), 2);
            QCOMPARE(dialogs.count(), 0);
            return;
        }
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, QStringLiteral("trace file is too large: %1.\n"
                                                     "A trace file holds at most 4194304 bytes.")
                                          .arg(path));
        // The loading line must be absent from the log, which shows that the size was checked
        // before loading began.
        QVERIFY(!log.contains(">> loading trace data from: "));
    }

    // A new holder takes its first snapshot at once; with an empty curve it
    // holds nothing.
    void createTraceHolder()
    {
        // An empty curve still gives a holder object, with no points and limits of 0 Hz; it is not
        // a failure.
        std::unique_ptr<KHMTraceHolderData> empty(_holder_formatter->createTraceHolder());
        QVERIFY(empty);
        QCOMPARE(empty->getPointsCount(), 0);
        QCOMPARE(empty->getStartHz().hz(), 0.0);

        _source.holder = {point(433.92f, -60.0f), point(500.0f, -70.0f)};
        std::unique_ptr<KHMTraceHolderData> holder(_holder_formatter->createTraceHolder());
        QCOMPARE(holder->getPointsCount(), 2);
        QCOMPARE(holder->getStopHz().hz(), 500e6);

        // The curve still has its two points, yet without any scan range no holder is made.
        _source.ranges.clear();
        TestSupport::LogCapture log;
        QVERIFY(!_holder_formatter->createTraceHolder());
        QVERIFY(log.contains(QtWarningMsg, "failed expression: has_range"));
    }

    // A snapshot file: limits from the held points, the bandwidth of range
    // FIRST's index, read back as an ordinary trace.
    void saveHolderSnapshot()
    {
        // Index 2 selects the 1000 kHz option, which appears in the file as 1000000.
        _source.setRange(EKHMRangeNo::FIRST, {point(24.0f, 0.0f)}, 2);
        _source.holder = {point(433.92f, -60.0f), point(500.0f, -70.5f)};
        const QString path = _dir->filePath("holder.s1p");
        TestSupport::LogCapture log;
        QVERIFY(_holder_formatter->saveHolderSnapshot(path));
        QVERIFY(log.contains(QtInfoMsg, "KHMTracesHolderFormatter >> saving trace holder data to: " + path));
        // 433.92 as a float is 433.920013427734 MHz. The start line keeps the fraction of a hertz,
        // while the data line cuts it to 433920013.
        QCOMPARE(readAll(path), QByteArray("!Start (Hz):      433920013.427734\n"
                                           "!Stop (Hz):       500000000.000000\n"
                                           "!Points:          2\n"
                                           "!Bandwidth (Hz):  1000000\n"
                                           "!Data:\n"
                                           "# Hz S RI R 0\n"
                                           "433920013\t-60.000000\t\n"
                                           "500000000\t-70.500000\t\n"));
        std::unique_ptr<KHMTraceData> read(_formatter->loadTrace(path));
        QVERIFY(read && !qobject_cast<KHMTraceHolderData*>(read.get()));
        // Dropping the 0.43 Hz does no harm: neighbouring floats near 433.92 MHz lie about 30 Hz
        // apart, so the text reads back as the same float.
        QCOMPARE(read->getPoints().at(0).frequency, 433.92f);

        const QByteArray before = readAll(path);
        // With the bandwidths gone, saving again to the same path must fail and leave the snapshot
        // just written untouched.
        setBandwidths({});
        TestSupport::DialogSpy dialogs;
        QVERIFY(!_holder_formatter->saveHolderSnapshot(path));
        QCOMPARE(readAll(path), before);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, QStringLiteral("trace is not saved: the device has reported no bandwidths."));
    }
};

TESSALY_TEST_CLASS(TestKHMTracesFormatter)
#include "tst_KHMTracesFormatter.moc"
