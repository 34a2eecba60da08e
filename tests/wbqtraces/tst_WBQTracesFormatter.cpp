/*
 * Runs the formatter against real files in a temporary folder and checks what a save or load does
 * to the file, to the trace and in front of the user. A finished save stamps bandwidth and
 * impedance on the trace and ties it to the file; a refused one must leave file and trace as they
 * were. The device, calibration and scan services are shared instances, so init() sets bandwidths,
 * bandwidth index and scan range again before each test. Boxes and log texts are collected by a
 * DialogSpy and a LogCapture, which have to exist before the call they watch.
 */
#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigPreset.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesFormatter.h"
#include "support/DialogSpy.h"
#include "support/FileSizeLimitedChild.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <algorithm>
#include <memory>

using ZData::TScanPoint;
using ZData::WBQ::TrM::WBQTraceData;
using ZData::WBQ::TrM::WBQTracesFormatter;

namespace {

TScanPoint point(quint64 hz, float re, float im)
{
    TScanPoint p;
    p.frequency = hz;
    p.value = {re, im};
    return p;
}

// The text <missing> stands for a file that cannot be opened, so a comparison does not mistake it
// for an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too; the file is closed when the function returns.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Bandwidths option values are kHz.
void setBandwidths(const QStringList& khz)
{
    ZData::WBQ::SWBQDeviceParams* dp = ZData::WBQ::SWBQDeviceParams::instance();
    // Bandwidths of an earlier test are dropped first, so an empty list leaves the device with
    // none at all, as one refused save needs.
    dp->clearData();
    if (khz.isEmpty())
        return;
    // A QStringRef just points into its string, so the key has to be a named variable that lives
    // until parse() returns. For the same reason the loop takes each value by reference: a copy
    // would be gone at the end of its turn.
    const QString key = "BW";
    QVector<QStringRef> values;
    for (const QString& v : khz)
        values.append(QStringRef(&v));
    QVERIFY(dp->parse(QStringRef(&key), values).ok);
}

// Comment lines in front of the text, so that the file has exactly size
// bytes (the text itself shorter than size by 2 or more).
QByteArray paddedToSize(const QByteArray& text, qint64 size)
{
    // The padding is comment lines, which the reader skips, so the size changes while the points
    // stay the same.
    qint64 pad = size - text.size();
    QByteArray out;
    out.reserve(int(size));
    while (pad > 0) {
        // Lines of 2..100 bytes; never leave a single byte for the last one.
        qint64 line = std::min<qint64>(pad, 100);
        // With 101 bytes left, a line of 100 would leave 1, too short for the mark and the line
        // feed. The line becomes 99 and the last one 2.
        if (pad - line == 1)
            --line;
        out += '!' + QByteArray(int(line - 2), 'x') + '\n';
        pad -= line;
    }
    return out + text;
}

} // namespace

class TestWBQTracesFormatter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Box texts are checked against the English catalogue.
        _english = std::make_unique<QTranslator>();
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
        TestSupport::ensureServicesInitialized();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
        // init() uses this range without a check. A failure here makes Qt Test skip the tests
        // instead of running them on a null pointer.
        QVERIFY(ZData::WBQ::SWBQDataScan::instance()->getRangeSliced());
    }
    void cleanupTestCase()
    {
        // The preset belongs to a shared instance, so the default is loaded again for whatever
        // runs after this class.
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        // The application keeps just a pointer to the translator, so it is removed before the
        // object is deleted.
        QCoreApplication::removeTranslator(_english.get());
        _english.reset();
    }
    void init()
    {
        _dir.reset(new QTemporaryDir);
        QVERIFY(_dir->isValid());
        // The tests start from index 0 of these three, 1 kHz, and a range of 1 to 3 MHz with 3
        // points. A test that needs another setting changes it after this.
        setBandwidths({"1", "10", "100"});
        ZData::WBQ::SWBQCalibration::instance()->setBandwidthIdx(0);
        ZData::WBQ::DS::WBQRangeSliced* range = ZData::WBQ::SWBQDataScan::instance()->getRangeSliced();
        range->setStart(ZCore::TFrequency(1e6), false);
        range->setStop(ZCore::TFrequency(3e6), false);
        range->setPoints(3, false);
        _formatter.reset(new WBQTracesFormatter(
            ZData::WBQ::SWBQCalibration::instance(), ZData::WBQ::SWBQDataScan::instance(),
            ZData::WBQ::SWBQDeviceParams::instance(), ZData::WBQ::SWBQTraces::instance()));
    }
    void cleanup()
    {
        // The formatter goes before its folder; deleting the QTemporaryDir removes the files in
        // it.
        _formatter.reset();
        _dir.reset();
    }

    void missingServicesAreSoftAssertions()
    {
        TestSupport::LogCapture log;
        // Four null services are reported one by one in the log, and the object is still built;
        // its calls then refuse instead of reaching through a null pointer.
        WBQTracesFormatter formatter(nullptr, nullptr, nullptr, nullptr);
        // The log holds the checked expression as text, so these strings follow the names of the
        // members and change with them.
        for (const char* member : {"_wbq_calib", "_wbq_ds", "_wbq_dp", "_wbq_traces"})
            QVERIFY(log.contains(QtWarningMsg, QString("failed expression: (%1) != nullptr").arg(member)));
        QVERIFY(log.contains(QtWarningMsg, "Z_ASSERT core/services/WBQ/trm/WBQTracesFormatter @ "));
        TestSupport::DialogSpy dialogs;
        QVERIFY(!formatter.createTrace("s1p"));
        QVERIFY(!formatter.saveTrace(nullptr, _dir->filePath("x.s1p")));
        QVERIFY(!QFile::exists(_dir->filePath("x.s1p")));
    }

    void suffixesAndStrategies()
    {
        // Channel 0 stands for both channels. A number without a format gives an empty suffix, not
        // a default one.
        QCOMPARE(WBQTracesFormatter::suffixForChannel(0), QString("s2p"));
        QCOMPARE(WBQTracesFormatter::suffixForChannel(1), QString("s1p"));
        QCOMPARE(WBQTracesFormatter::suffixForChannel(2), QString("s21p"));
        QVERIFY(WBQTracesFormatter::suffixForChannel(65535).isEmpty());
        QVERIFY(_formatter->findFormatStrategy("/a/b.c.s2p"));
        QVERIFY(_formatter->findFormatStrategy("x.s21p"));
        // Names from other tools carry the suffix in capitals.
        QVERIFY(_formatter->findFormatStrategy("x.S1P"));
        QVERIFY(_formatter->findFormatStrategy("/a/MEAS.S2p"));
        QVERIFY(!_formatter->findFormatStrategy("x.txt"));
    }

    void createTraceForChannel_data()
    {
        QTest::addColumn<quint16>("channel");
        QTest::addColumn<quint16>("channels");
        QTest::newRow("both") << quint16(0) << quint16(2);
        QTest::newRow("S11") << quint16(1) << quint16(1);
        // S21 alone still needs two channels, because S21 is channel 2 and a one-channel trace has
        // no place for it.
        QTest::newRow("S21") << quint16(2) << quint16(2);
    }
    void createTraceForChannel()
    {
        QFETCH(quint16, channel);
        QFETCH(quint16, channels);
        std::unique_ptr<WBQTraceData> trace(_formatter->createTraceForChannel(channel));
        QVERIFY(trace);
        QCOMPARE(trace->getStartHz().hz(), 1e6);
        QCOMPARE(trace->getStopHz().hz(), 3e6);
        QCOMPARE(trace->getPoints(), 3);
        QCOMPARE(trace->getChannels(), channels);
    }
    void createTraceForUnknownChannel()
    {
        TestSupport::LogCapture log;
        QVERIFY(!_formatter->createTraceForChannel(65535));
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (fill_strat) != nullptr"));
    }

    // Through files on disk: the formatter's save and load of each kind.
    void roundTripThroughFiles_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("s1p") << "s1p";
        QTest::newRow("s21p") << "s21p";
        QTest::newRow("s2p") << "s2p";
    }
    void roundTripThroughFiles()
    {
        QFETCH(QString, suffix);
        const int n = 50;
        WBQTraceData trace(1e6, 50e6, n);
        trace.setChannels(suffix == "s1p" ? 1 : 2);
        for (int i = 0; i < n; ++i) {
            const quint64 hz = 1000000ull * quint64(i + 1);
            if (suffix != "s21p")
                trace.getChannelData(1).append(point(hz, 0.01f * i - 0.25f, -0.003f * i));
            if (suffix != "s1p")
                trace.getChannelData(2).append(point(hz, 0.5f - 0.007f * i, 0.123456f));
        }
        const QVector<TScanPoint> s11 = trace.getChannelData(1);
        const QVector<TScanPoint> s21 = trace.getChannels() == 2 ? trace.getChannelData(2) : QVector<TScanPoint>();
        // Index 1 picks the second of the bandwidths 1, 10 and 100 kHz. This has to come before
        // the save, which stamps 10 * 1000 = 10000 Hz on the trace.
        ZData::WBQ::SWBQCalibration::instance()->setBandwidthIdx(1);

        const QString path = _dir->filePath("sweep." + suffix);
        TestSupport::DialogSpy dialogs;
        QVERIFY(_formatter->saveTrace(&trace, path));
        QCOMPARE(dialogs.count(), 0);
        // Stamped at saving time and tied to the file.
        QCOMPARE(trace.getBandwidthHz(), 10000);
        // The trace was built without an impedance, so the 50 comes from the save and is the one
        // in the option line checked below.
        QCOMPARE(trace.getRefImpedance(), quint16(50));
        QVERIFY(trace.isLoadedFromFile());
        QVERIFY(readAll(path).contains("# Hz S RI R 50\n"));

        std::unique_ptr<WBQTraceData> read(_formatter->loadTrace(path));
        QVERIFY(read);
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(read->isLoadedFromFile());
        QCOMPARE(read->getFilePath(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(read->getPoints(), n);
        QCOMPARE(read->getBandwidthHz(), 10000);
        QCOMPARE(read->getRefImpedance(), quint16(0));
        for (quint16 ch = 1; ch <= 2; ++ch) {
            const QVector<TScanPoint>& expected = ch == 1 ? s11 : s21;
            if (expected.isEmpty()) {
                QVERIFY(read->isChannelEmpty(ch));
                continue;
            }
            const QVector<TScanPoint>& got = read->getChannelData(ch);
            QCOMPARE(got.size(), n);
            for (int i = 0; i < n; ++i) {
                // Frequencies are whole hertz in the file and must match exactly; the values have
                // six decimals and may be off by the rounding.
                QCOMPARE(got.at(i).frequency, expected.at(i).frequency);
                QVERIFY(std::abs(got.at(i).value.real() - expected.at(i).value.real()) <= 1e-6f);
                QVERIFY(std::abs(got.at(i).value.imag() - expected.at(i).value.imag()) <= 1e-6f);
            }
        }
        read->updateNameFromFile();
        QCOMPARE(read->getName(), QString(suffix == "s1p" ? "sweep [ S11 ]"
                                          : suffix == "s21p" ? "sweep [ S21 ]"
                                                             : "sweep [ S11, S21 ]"));
    }

    // A save that is refused leaves an existing file exactly as it was, and
    // the trace too.
    void refusedSaveKeepsFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("bandwidths");
        QTest::addColumn<int>("bw_idx");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("log");
        // The box names the file where it stands for "%1".
        QTest::newRow("unsupported suffix") << "old.txt" << QStringList{"1"} << 0
                                            << "cannot save trace data using unsupported file format: %1" << QString();
        // The suffix is fine here: the save fails because there is no bandwidth to stamp.
        QTest::newRow("no bandwidths") << "old.s1p" << QStringList() << 0
                                       << "trace is not saved: the device has reported no bandwidths."
                                       << "WBQTracesFormatter >> failed to get BW values";
        // The index counts from 0 and the box from 1: index 2 is shown to the user as bandwidth 3
        // of 2, while the log keeps the 2.
        QTest::newRow("bandwidth index beyond the list")
            << "old.s2p" << QStringList{"1", "10"} << 2
            << "trace is not saved: bandwidth 3 is not among the 2 bandwidths the device reported.\n"
               "Please, choose a bandwidth and save again."
            << "WBQTracesFormatter >> bandwidth index 2 is beyond the 2 known BW values";
        // 1e7 kHz is 1e7 * 1000 = 1e10 Hz, more than a 32-bit integer can hold, so it is refused
        // rather than written cut short.
        QTest::newRow("bandwidth too large for hertz")
            << "old.s21p" << QStringList{"1e7"} << 0
            << "trace is not saved: the device's bandwidth 1e+10 Hz cannot be written to a trace file."
            << "WBQTracesFormatter >> invalid BW value: ";
    }
    void refusedSaveKeepsFile()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, bandwidths);
        QFETCH(int, bw_idx);
        QFETCH(QString, box);
        QFETCH(QString, log);
        setBandwidths(bandwidths);
        ZData::WBQ::SWBQCalibration::instance()->setBandwidthIdx(quint8(bw_idx));
        const QString path = _dir->filePath(name);
        const QByteArray before = "!Start (Hz):      1.000000\nprecious content\n";
        QVERIFY(writeAll(path, before));

        WBQTraceData trace(1e6, 2e6, 2);
        trace.setChannels(2);
        trace.getChannelData(1) = {point(1000000, 0.5f, 0), point(2000000, 0.5f, 0)};
        trace.getChannelData(2) = {point(1000000, 0.25f, 0), point(2000000, 0.25f, 0)};
        // 777 Hz is none of the device's bandwidths in the rows, so a stamp set before the refusal
        // would show in the check below.
        trace.setBandwidthHz(777);

        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture capture;
        QVERIFY(!_formatter->saveTrace(&trace, path));
        QCOMPARE(readAll(path), before);
        QCOMPARE(trace.getBandwidthHz(), 777);
        // Both channels must still be filled, even in the s1p and s21p rows, where the write() of
        // the format empties the other channel of the trace it is given.
        QCOMPARE(trace.getChannelData(1).size(), 2);
        QCOMPARE(trace.getChannelData(2).size(), 2);
        QVERIFY(!trace.isLoadedFromFile());
        // Every refusal tells the user why.
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QCOMPARE(dialogs.last().text, box.contains("%1") ? box.arg(path) : box);
        // An empty log column means that the row expects no particular log text.
        if (!log.isEmpty())
            QVERIFY2(capture.contains(QtWarningMsg, log), qPrintable(capture.texts().join('\n')));
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{name});
    }

    // A trace of about 1 KiB only fills the file's buffer, which is written
    // out when the file is completed: a full disk shows only then, and must
    // still keep the file that was there and the trace as it was.
    void fullDiskKeepsFileAndTrace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("s1p") << "old.s1p";
        QTest::newRow("s2p") << "old.s2p";
    }
    void fullDiskKeepsFileAndTrace()
    {
        QFETCH(QString, name);
        const QString path = _dir->filePath(name);
        const QByteArray before = "!Start (Hz):      1.000000\nprecious content\n";
        QVERIFY(writeAll(path, before));

        // The 20 point lines of an s1p file take 27 or 28 bytes each, more than 500 in sum, so the
        // limit of 256 bytes below is passed.
        const int n = 20;
        WBQTraceData trace(1e6, 20e6, n);
        trace.setChannels(2);
        for (int i = 0; i < n; ++i) {
            trace.getChannelData(1).append(point(1000000ull * quint64(i + 1), 0.01f * i, -0.5f));
            trace.getChannelData(2).append(point(1000000ull * quint64(i + 1), 0.25f, 0.002f * i));
        }
        trace.setBandwidthHz(777);

        WBQTracesFormatter* formatter = _formatter.get();
        // The save runs in a child under a file size limit. Its outcome is put together as one
        // text, since the parent checks the child through its output.
        const TestSupport::FileSizeLimitedChild::TResult child =
            TestSupport::FileSizeLimitedChild::run(256, [formatter, &trace, path] {
                TestSupport::DialogSpy dialogs;
                const bool saved = formatter->saveTrace(&trace, path);
                QByteArray report = saved ? "saved" : "refused";
                // The text of each box is added, so a second box would break the comparison as
                // surely as a missing one.
                for (const TestSupport::DialogSpy::BoxRequest& box : dialogs.requests())
                    report += '\n' + box.text.toUtf8();
                // The trace is looked at inside the child: 777 means that no bandwidth was
                // stamped, and false prints as 0.
                return report + QStringLiteral("\nbandwidth %1, from file %2")
                                    .arg(trace.getBandwidthHz())
                                    .arg(trace.isLoadedFromFile())
                                    .toUtf8();
            });

        // The output says something just when the child came to its end, so this is checked first.
        QVERIFY(child.ended);
        QCOMPARE(QString::fromUtf8(child.output),
                 QString("refused\nfailed to create trace file at: %1.\nPlease, check its path and try again.\n"
                         "bandwidth 777, from file 0")
                     .arg(path));
        QCOMPARE(readAll(path), before);
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{name});
    }

    void saveToMissingFolderIsReported()
    {
        WBQTraceData trace(1e6, 1e6, 1);
        trace.setChannels(1);
        trace.getChannelData(1) = {point(1000000, 0.5f, 0)};
        // None of the three folders exists and the save does not create them; the user gets the
        // same box as for a full disk.
        const QString path = _dir->filePath("no/such/folder/x.s1p");
        TestSupport::DialogSpy dialogs;
        QVERIFY(!_formatter->saveTrace(&trace, path));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, QString("failed to create trace file at: %1.\nPlease, check its path and try again.").arg(path));
        // 0 is the value of a new trace, so the failed save has left no stamp.
        QCOMPARE(trace.getBandwidthHz(), 0);
    }

    // A file whose lines need a channel the trace holds no point of would
    // read back as no trace: the save is refused with a box naming what is
    // missing, and an existing file and the trace stay as they were. The
    // current scan before any sweep holds no point of either channel.
    void saveWithoutNeededChannelIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("held"); // 0: the current scan; 1: S11 only; 2: S21 only
        QTest::addColumn<QString>("missing");
        QTest::newRow("S11 trace as s2p") << "x.s2p" << 1 << "S21";
        QTest::newRow("S11 trace as S2P") << "X.S2P" << 1 << "S21";
        QTest::newRow("S11 trace as s21p") << "x.s21p" << 1 << "S21";
        QTest::newRow("S21 trace as s1p") << "x.s1p" << 2 << "S11";
        QTest::newRow("S21 trace as s2p") << "x.s2p" << 2 << "S11";
        QTest::newRow("scan as s1p") << "scan.s1p" << 0 << "S11";
        QTest::newRow("scan as s21p") << "scan.s21p" << 0 << "S21";
        // A two-port file needs both channels, and the box names each one that has no points.
        QTest::newRow("scan as s2p") << "scan.s2p" << 0 << "S11, S21";
    }
    void saveWithoutNeededChannelIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(int, held);
        QFETCH(QString, missing);
        const QString path = _dir->filePath(name);
        const QByteArray before = "!Start (Hz):      1.000000\nprecious content\n";
        QVERIFY(writeAll(path, before));
        TestSupport::DialogSpy dialogs;
        if (held == 0) {
            // The formatter builds this trace itself from the scan, so there is no trace of the
            // test's own to check afterwards.
            QVERIFY(!_formatter->saveCurrentScan(path));
        } else {
            WBQTraceData trace(1e6, 2e6, 2);
            // For an S21 trace this gives two channels with the first left empty: a channel that
            // exists without points counts as missing too.
            trace.setChannels(quint16(held));
            trace.getChannelData(quint16(held)) = {point(1000000, 0.5f, 0), point(2000000, 0.25f, 0)};
            trace.setBandwidthHz(777);
            QVERIFY(!_formatter->saveTrace(&trace, path));
            QCOMPARE(trace.getBandwidthHz(), 777);
            QCOMPARE(trace.getChannelData(quint16(held)).size(), 2);
            QVERIFY(!trace.isLoadedFromFile());
        }
        QCOMPARE(readAll(path), before);
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{name});
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        // %1 stands twice in the text and arg(missing, path) fills both places in one pass, so a
        // percent sign in the path is not taken for a marker.
        QCOMPARE(dialogs.last().text,
                 QString("trace is not saved: it holds no %1 points, which a file of this kind needs: %2.\n"
                         "Please, sweep %1 or save under the suffix of the channel that was swept.")
                     .arg(missing, path));
    }
    void saveCurrentScanUnsupported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("txt") << "x.txt";
        QTest::newRow("csv") << "x.csv";
        // A name without a dot is refused like an unknown suffix; no suffix is added for the user.
        QTest::newRow("no suffix") << "x";
    }
    // A suffix without a format is the user's choice: the box tells them,
    // and no soft assertion goes before it.
    void saveCurrentScanUnsupported()
    {
        QFETCH(QString, name);
        const QString path = _dir->filePath(name);
        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture log;
        QVERIFY(!_formatter->saveCurrentScan(path));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QCOMPARE(dialogs.last().text, "cannot save trace data using unsupported file format: " + path);
        QVERIFY2(!log.contains(QtWarningMsg, "Z_ASSERT"), qPrintable(log.texts(QtWarningMsg).join('\n')));
        QVERIFY(!QFile::exists(path));
    }

    void loadMissingFileIsLoggedOnly()
    {
        const QString path = _dir->filePath("gone.s1p");
        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture log;
        QVERIFY(!_formatter->loadTrace(path));
        // A missing file is not shown to the user here, unlike a file with bad content, which
        // gives a box.
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(log.contains(QtWarningMsg, "WBQTracesFormatter >> tried to open missing trace file: " + path));
    }

    // Files are outside input: each kind of bad file gives one clear box and
    // no trace.
    void loadBadFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("box");

        const QString no_points = "no trace points found in file: %1.\nPlease, check the file and try again.";
        const QString too_many = "trace file holds more than 1000 points: %1.\nA trace holds at most 1000 points.";
        QByteArray garbage;
        // The unsigned product wraps around, and its middle bits give bytes that look random yet
        // are the same on each run.
        for (int i = 0; i < 65536; ++i)
            garbage.append(char((i * 2654435761u) >> 13));
        QByteArray many_s1p = "!Start (Hz): 1\n!Points:          1001\n# Hz S RI R 50\n";
        QByteArray many_s2p;
        // 1001 points, one more than a trace may hold; loadExactlyTheLimit() tests the 1000 that
        // still load. The s2p text has no header, so the refusal does not hang on a count given
        // there.
        for (int i = 1; i <= 1001; ++i) {
            many_s1p += QByteArray::number(i) + "\t0.5\t0.5\n";
            many_s2p += QByteArray::number(i) + "\t0.5\t0.5\t0\t0\t0\t0\t0\t0\n";
        }

        QTest::newRow("unsupported suffix") << "x.txt" << QByteArray("1 2 3\n")
                                            << "cannot load trace using unsupported file format: %1";
        for (const QString suffix : {"s1p", "s21p", "s2p"}) {
            const QByteArray s = suffix.toLatin1();
            QTest::newRow(s + " empty") << "empty." + suffix << QByteArray() << no_points;
            QTest::newRow(s + " garbage") << "garbage." + suffix << garbage << no_points;
            // The count in the header does not make points: with no data line the file is refused
            // as one without points, whatever number it states.
            QTest::newRow(s + " header only")
                << "header." + suffix << QByteArray("!Start (Hz): 1\n!Points: 4294967295\n# Hz S RI R 50\n")
                << no_points;
        }
        QTest::newRow("s1p 1001 points") << "many.s1p" << many_s1p << too_many;
        QTest::newRow("s2p 1001 points") << "many.s2p" << many_s2p << too_many;
    }
    void loadBadFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, box);
        const QString path = _dir->filePath(name);
        QVERIFY(writeAll(path, content));
        TestSupport::DialogSpy dialogs;
        QVERIFY(!_formatter->loadTrace(path));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QCOMPARE(dialogs.last().text, box.contains("%1") ? box.arg(path) : box);
    }

    // A file past the size limit is refused before it is read, whatever it
    // holds; one of exactly the limit is read.
    void fileSizeLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("loads");
        const QByteArray s1p = "# Hz S RI R 50\n1000000\t0.5\t-0.25\n2000000\t0.5\t-0.25\n";
        const QByteArray s2p = "# Hz S RI R 50\n1000000\t0.5\t-0.25\t0.1\t0.2\t0\t0\t0\t0\n"
                               "2000000\t0.5\t-0.25\t0.1\t0.2\t0\t0\t0\t0\n";
        // The limit is taken from the formatter, but the box text below spells out 4194304, which
        // is 4 * 1024 * 1024, so a changed limit needs both changed.
        const qint64 limit = WBQTracesFormatter::MAX_FILE_BYTES;
        QTest::newRow("s1p at the limit") << "at.s1p" << s1p << limit << true;
        QTest::newRow("s1p one byte over") << "over.s1p" << s1p << limit + 1 << false;
        // One-port text is enough for the s21p row, since a file of this size is refused before
        // its columns matter.
        QTest::newRow("s21p one byte over") << "over.s21p" << s1p << limit + 1 << false;
        QTest::newRow("s2p at the limit") << "at.s2p" << s2p << limit << true;
        QTest::newRow("s2p one byte over") << "over.s2p" << s2p << limit + 1 << false;
    }
    void fileSizeLimit()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(qint64, size);
        QFETCH(bool, loads);
        const QString path = _dir->filePath(name);
        QVERIFY(writeAll(path, paddedToSize(text, size)));
        // The size on disk is checked first: one byte too many or too few would test the wrong
        // side of the limit.
        QCOMPARE(QFileInfo(path).size(), size);
        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture log;
        std::unique_ptr<WBQTraceData> trace(_formatter->loadTrace(path));
        if (loads) {
            QVERIFY(trace);
            QCOMPARE(trace->getPoints(), 2);
            QCOMPARE(dialogs.count(), 0);
            return;
        }
        QVERIFY(!trace);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QCOMPARE(dialogs.last().text, QStringLiteral("trace file is too large: %1.\n"
                                                     "A trace file holds at most 4194304 bytes.")
                                          .arg(path));
        // The box does not tell when the refusal came; the missing log line shows that loading had
        // not started.
        QVERIFY(!log.contains(">> loading trace data from: "));
    }

    void loadExactlyTheLimit()
    {
        QByteArray text = "# Hz S RI R 50\n";
        for (int i = 1; i <= 1000; ++i)
            text += QByteArray::number(i) + " 0.5 0.5\n";
        const QString path = _dir->filePath("full.s1p");
        QVERIFY(writeAll(path, text));
        TestSupport::DialogSpy dialogs;
        std::unique_ptr<WBQTraceData> trace(_formatter->loadTrace(path));
        QVERIFY(trace);
        QCOMPARE(trace->getPoints(), 1000);
        QCOMPARE(dialogs.count(), 0);
    }

private:
    // Lives from initTestCase() to cleanupTestCase(), because the application uses it through a
    // pointer.
    std::unique_ptr<QTranslator> _english;
    // New for each test and each data row, so files of one row cannot be seen by the next.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<WBQTracesFormatter> _formatter;
};

TESSALY_TEST_CLASS(TestWBQTracesFormatter)
#include "tst_WBQTracesFormatter.moc"
