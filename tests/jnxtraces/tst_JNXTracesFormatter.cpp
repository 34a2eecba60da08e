/*
 * Drives JNXTracesFormatter against a stub scan source and real files in a temporary directory,
 * and checks the bytes written, the trace read back, and the log line or message box a refusal
 * leaves behind. The formatter joins two inputs: points and a bandwidth index come from the Source
 * stub, while the bandwidth list that index points into comes from the shared SJNXDeviceParams
 * instance. That instance outlives each test, so init() refills its list and renews the stub, the
 * directory and the dialog spy. The expected box texts are English, so the translator is installed
 * before the first test runs.
 */
#include "configurator/ServicesSetup.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/trm/IJNXTraceSource.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/JNXTracesFormatter.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <memory>

using ZData::TScanPoint;
using ZData::JNX::SJNXDeviceParams;
using ZData::JNX::TrM::IJNXTraceSource;
using ZData::JNX::TrM::JNXTraceData;
using ZData::JNX::TrM::JNXTracesFormatter;

namespace {

// The scan side: 1 to 2 MHz in three points, of which `held` are processed.
class Source : public IJNXTraceSource {
public:
    bool hasScanRange() const override { return true; }
    double scanStartHz() const override { return 1e6; }
    double scanStopHz() const override { return 2e6; }
    int scanPoints() const override { return 3; }
    QVector<quint64> scanFrequencies() const override { return {1000000, 1500000, 2000000}; }
    QVector<TScanPoint> processedPoints(int count) const override
    {
        QVector<TScanPoint> out;
        // The smaller of `count` and `held` wins, so lowering `held` imitates a sweep that has not
        // yet filled its range. The points are (0.5, 0), (0.25, -0.125) and (0, -0.25): binary
        // fractions that a float holds exactly and six decimals print without loss, so tests may
        // compare them for equality. The frequency stays unset here, and the tests expect the
        // values of scanFrequencies() in its place.
        for (int i = 0; i < qMin(count, held); ++i) {
            TScanPoint p;
            p.value = {0.5f - 0.25f * float(i), -0.125f * float(i)};
            out.append(p);
        }
        return out;
    }
    // A zero-based index into the list that setBandwidths() fills: the default 1 picks "10" out of
    // 1, 10 and 100 kHz, which the file shows as 10000 Hz.
    quint8 bandwidthIdx() const override { return bw_idx; }
    float refImpedance() const override { return 50.0f; }

    int held = 3;
    quint8 bw_idx = 1;
};

// Replaces the bandwidth list in the shared device parameters through the same parse() that takes
// a key and its values. A failed QVERIFY here leaves only this helper; the test is marked as
// failed but runs on.
void setBandwidths(const QStringList& khz)
{
    SJNXDeviceParams* dp = SJNXDeviceParams::instance();
    dp->clearData();
    // Stopping after clearData() leaves no bandwidths at all, which is the state the "empty list"
    // case needs.
    if (khz.isEmpty())
        return;
    const QString key = "BW";
    QVector<QStringRef> values;
    // QStringRef only points at a string, so the loop variable must be a reference: a copy would
    // be gone before parse() reads it. `key` is a named local for the same reason.
    for (const QString& v : khz)
        values.append(QStringRef(&v));
    QVERIFY(dp->parse(QStringRef(&key), values).ok);
}

// The marker text keeps a file that cannot be opened apart from one that is empty, since both
// would otherwise compare as an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Bytes of no text, the same on every run.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // The seed is fixed, so a failure can be repeated. The unsigned arithmetic wraps at 2^32 and
    // the top eight bits become the byte: the first state is 87628868, which gives the byte 5.
    quint32 state = 12345u;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

// The header of a 1 to 2 MHz trace counting `points`, then `lines` of them.
QByteArray traceText(int points, int lines)
{
    // The two arguments are independent on purpose: traceText(1000, 300) announces 1000 points and
    // delivers 300. The data lines step by 1 kHz from 1 MHz, so they need not reach the stop
    // frequency of the header.
    QByteArray text = "!Start (Hz):      1000000.000000\n!Stop (Hz):       2000000.000000\n!Points:          "
        + QByteArray::number(points) + "\n!Bandwidth (Hz):  10000\n!Data:\n# Hz S RI R 50\n";
    for (int i = 0; i < lines; ++i)
        text += QByteArray::number(1000000 + i * 1000) + "\t0.500000\t-0.250000\n";
    return text;
}

// Opening for writing only truncates the file, so earlier content is replaced as a whole. A write
// that takes fewer bytes than given counts as a failure.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestJNXTracesFormatter : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    // Renewed for each test, so its count covers only the boxes that test caused.
    std::unique_ptr<TestSupport::DialogSpy> _dialogs;
    Source _source;
    std::unique_ptr<QTranslator> _english;

    QString path(const QString& name) const { return _dir->filePath(name); }

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        // Its parsers, as the JNX preset loads them.
        SJNXDeviceParams::instance()->loadResources();
        _english = std::make_unique<QTranslator>();
        // The catalogue has to be in force before a box is raised, because the tests compare whole
        // English sentences.
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
    }
    void cleanupTestCase()
    {
        SJNXDeviceParams::instance()->unloadResources();
        QCoreApplication::removeTranslator(_english.get());
    }
    // Runs before each test and before each data row, so a `held`, an index or a bandwidth list
    // changed by one row does not reach the next.
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        _source = Source();
        setBandwidths({"1", "10", "100"});
    }
    void cleanup()
    {
        _dialogs.reset();
        _dir.reset();
    }

    // The scan saved as a file reads back with the same range, count,
    // bandwidth and values.
    void savesTheScanAndReadsItBack()
    {
        JNXTracesFormatter formatter(&_source, SJNXDeviceParams::instance());
        QVERIFY(formatter.saveScanToFile(path("scan.s1p")));
        // The whole file is compared byte by byte, so a change in header spacing, tabs, decimals
        // or the final newline fails here. The bandwidth line comes from index 1: "10" kHz times
        // 1000.
        QCOMPARE(readAll(path("scan.s1p")),
                 QByteArray("!Start (Hz):      1000000.000000\n!Stop (Hz):       2000000.000000\n"
                            "!Points:          3\n!Bandwidth (Hz):  10000\n!Data:\n# Hz S RI R 50\n"
                            "1000000\t0.500000\t0.000000\n1500000\t0.250000\t-0.125000\n"
                            "2000000\t0.000000\t-0.250000\n"));
        // loadTrace() hands over a trace that the caller must delete, hence the unique_ptr.
        const std::unique_ptr<JNXTraceData> trace(formatter.loadTrace(path("scan.s1p")));
        QVERIFY(trace);
        QCOMPARE(trace->getStartHz().hz(), 1e6);
        QCOMPARE(trace->getStopHz().hz(), 2e6);
        QCOMPARE(trace->getPointsCount(), 3);
        QCOMPARE(trace->getBandwidthHz(), quint32(10000));
        QCOMPARE(trace->getPoints().at(2).frequency, quint64(2000000));
        QCOMPARE(trace->getPoints().at(1).value, std::complex<float>(0.25f, -0.125f));
        QVERIFY(trace->isLoadedFromFile());
        QCOMPARE(_dialogs->count(), 0);
    }

    // Mid-sweep the trace holds the points processed so far.
    void scanMidSweep()
    {
        _source.held = 1;
        JNXTracesFormatter formatter(&_source, SJNXDeviceParams::instance());
        const std::unique_ptr<JNXTraceData> trace(formatter.createTrace());
        // Two sizes are kept apart: getPointsCount() is what the scan is set to, 3, while
        // getPoints() holds only what has been processed, 1.
        QCOMPARE(trace->getPointsCount(), 3);
        QCOMPARE(trace->getPoints().size(), 1);
        QCOMPARE(trace->getPoints().at(0).frequency, quint64(1000000));
    }

    // A bandwidth index the device's list does not hold refuses the save
    // before the file is touched, like an empty list.
    void refusedSavesKeepTheFile_data()
    {
        QTest::addColumn<QStringList>("bandwidths");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("box");
        QTest::newRow("empty list") << QStringList() << 0 << "JNXTracesFormatter >> failed to get BW values"
                                    << "trace is not saved: the device has reported no bandwidths.";
        // The log gives the zero-based index, 3, and the box counts from one, so the user reads
        // "bandwidth 4". Index 3 is the first value past a list of three.
        QTest::newRow("index past the list")
            << QStringList{"1", "10", "100"} << 3 << "JNXTracesFormatter >> bandwidth index 3 is beyond the 3 known BW values"
            << "trace is not saved: bandwidth 4 is not among the 3 bandwidths the device reported.\n"
               "Please, choose a bandwidth and save again.";
    }
    void refusedSavesKeepTheFile()
    {
        QFETCH(QStringList, bandwidths);
        QFETCH(int, index);
        QFETCH(QString, log);
        QFETCH(QString, box);
        setBandwidths(bandwidths);
        _source.bw_idx = quint8(index);
        QVERIFY(writeAll(path("kept.s1p"), "old content"));
        JNXTracesFormatter formatter(&_source, SJNXDeviceParams::instance());
        TestSupport::LogCapture capture;
        // This trace holds no points either, yet the expected box is about the bandwidth, so the
        // bandwidth has to be checked before the points.
        JNXTraceData trace(1e6, 2e6, 0);
        // A marker that is in no bandwidth list: if the refused save had already stored its own
        // value in the trace, the 7 would be gone.
        trace.setBandwidthHz(7);
        // From here on the spy counts only what saveTrace() raises, so the count of 1 below
        // belongs to the refusal.
        _dialogs->clear();
        QVERIFY(!formatter.saveTrace(&trace, path("kept.s1p")));
        QVERIFY2(capture.contains(QtWarningMsg, log), qPrintable(capture.texts().join('\n')));
        // The user is told why nothing was saved.
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().text, box);
        QCOMPARE(readAll(path("kept.s1p")), QByteArray("old content"));
        QCOMPARE(trace.getBandwidthHz(), quint32(7));
        QVERIFY(!trace.isLoadedFromFile());
    }

    // A trace of no points would write a header that reads back as no trace:
    // refused, with the file left as it was.
    void saveOfNoPointsIsRefused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("scan before any sweep") << "scan";
        QTest::newRow("trace of no points") << "empty";
        QTest::newRow("trace counted but not filled") << "counted";
    }
    void saveOfNoPointsIsRefused()
    {
        QFETCH(QString, what);
        QVERIFY(writeAll(path("kept.s1p"), "old content"));
        // With nothing processed, the scan row builds a trace without points. The other two rows
        // pass their own trace and do not depend on this.
        _source.held = 0;
        JNXTracesFormatter formatter(&_source, SJNXDeviceParams::instance());
        TestSupport::LogCapture capture;
        // Starts as true so that the final check can pass only if a save really returned false.
        bool saved = true;
        if (what == "scan") {
            saved = formatter.saveScanToFile(path("kept.s1p"));
        } else {
            // The "counted" trace announces 3 points but none is ever filled in, so a check of
            // getPointsCount() alone would let it through; the points held must decide.
            JNXTraceData trace(1e6, 2e6, what == "counted" ? 3 : 0);
            trace.setBandwidthHz(7);
            saved = formatter.saveTrace(&trace, path("kept.s1p"));
            QCOMPARE(trace.getBandwidthHz(), quint32(7));
            QVERIFY(!trace.isLoadedFromFile());
        }
        QVERIFY(!saved);
        QVERIFY(capture.contains(QtWarningMsg, "JNXTracesFormatter >> trace holds no points for: " + path("kept.s1p")));
        QCOMPARE(_dialogs->count(), 1);
        QCOMPARE(_dialogs->last().text,
                 "trace is not saved: it holds no points yet: " + path("kept.s1p") + ".\nPlease, sweep first and try again.");
        QCOMPARE(readAll(path("kept.s1p")), QByteArray("old content"));
        // The directory listing shows that the refusal left no second file behind, such as a
        // partly written one beside the target.
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"kept.s1p"});
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // The file opened: what is wrong is its header.
        const QString damaged = "trace file header is damaged: %1.\nIts start and stop must be numbers and its "
                                "points count from 0 to 100000.\nPlease, check the file and try again.";
        QTest::newRow("negative points") << QByteArray("!Start: 1\n!Stop: 2\n!Points: -1\n!Bandwidth: 1\n")
                                         << damaged;
        // One more than the 100000 the message names, so the row sits right on the far side of the
        // limit.
        QTest::newRow("too many points") << QByteArray("!Start: 1\n!Stop: 2\n!Points: 100001\n!Bandwidth: 1\n")
                                         << damaged;
        // "inf" can parse as a double, so a check that the text converts to a number is not enough
        // to refuse it.
        QTest::newRow("start not finite") << QByteArray("!Start: inf\n!Stop: 2\n!Points: 1\n!Bandwidth: 1\n")
                                          << damaged;
        // 4194305 bytes, one above 4 MiB. The expected text has no %1, so refusedFiles() looks for
        // it as a part of the box and not as the whole.
        QTest::newRow("above 4 MiB") << QByteArray(4 * 1024 * 1024 + 1, '!') << "too large";
        // Any file reads as some header: without points it is no trace, and
        // one cut short would draw its missing points at 0 Hz.
        const QString none = "no trace points found in file: %1.\nPlease, check the file and try again.";
        QTest::newRow("empty file") << QByteArray() << none;
        QTest::newRow("random bytes") << randomBytes(4096) << none;
        QTest::newRow("text file") << QByteArray("Notes of the antenna test.\nSecond line: 7\n") << none;
        QTest::newRow("header only") << traceText(1000, 0) << none;
        // The header is sound and 300 points are readable, so this row gets its own message with
        // both numbers and not the one for a file without points.
        QTest::newRow("cut short") << traceText(1000, 300)
                                   << "trace file is cut short: %1.\nIt holds 300 of the 1000 points its header "
                                      "counts.\nPlease, check the file and try again.";
        // Lines that hold no point are none: not 0 Hz points that fill the count.
        QTest::newRow("header over lines of words") << traceText(1000, 0) + QByteArray("abc def\n").repeated(1000)
                                                    << none;
        // The header counts 6 and two real points follow, then four lines that hold none: nan,
        // blank, comment and overlong. Counting those four as points would make 2 + 4 = 6 and the
        // file would pass as complete.
        QTest::newRow("points as nan, blank, comment and overlong lines")
            << traceText(6, 2) + "nan\tnan\tnan\n\n! note\n" + QByteArray(9000, '1') + "\n"
            << "trace file is cut short: %1.\nIt holds 2 of the 6 points its header counts.\nPlease, check the file "
               "and try again.";
        // A text whose third line ends in a number is no header of 12 points.
        QByteArray notes = "Antenna check\nYear: 2026\nSamples: 12\nSite: roof\n\n\n";
        // The text above takes six lines, as many as a real header, and these 12 lines are
        // readable points. Taking the 12 of "Samples: 12" for a points count would match them
        // exactly and load the notes as a trace.
        for (int i = 0; i < 12; ++i)
            notes += QByteArray::number(1000000 + i * 1000) + " 0.5 0.25\n";
        QTest::newRow("notes with a count") << notes << none;
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QVERIFY(writeAll(path("bad.s1p"), content));
        JNXTracesFormatter formatter(&_source, SJNXDeviceParams::instance());
        QVERIFY(!formatter.loadTrace(path("bad.s1p")));
        QCOMPARE(_dialogs->count(), 1);
        QVERIFY2(_dialogs->last().text.contains(path("bad.s1p")), qPrintable(_dialogs->last().text));
        // A message with a %1 is the full text of the box and must match once the path is filled
        // in; one without it is a fragment to be found.
        if (message.contains("%1"))
            QCOMPARE(_dialogs->last().text, message.arg(path("bad.s1p")));
        else
            QVERIFY2(_dialogs->last().text.contains(message), qPrintable(_dialogs->last().text));
        // A new spy starts at 0, so the last check proves that a file which does not exist gives
        // no trace and no box. Telling the user about it is left to the caller.
        _dialogs = std::make_unique<TestSupport::DialogSpy>();
        QVERIFY(!formatter.loadTrace(path("missing.s1p")));
        QCOMPARE(_dialogs->count(), 0);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated moc code has to be included at
// the end, after the class is complete.
TESSALY_TEST_CLASS(TestJNXTracesFormatter)
#include "tst_JNXTracesFormatter.moc"
