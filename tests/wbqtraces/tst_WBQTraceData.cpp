/*
 * Checks how a trace stores scan points per channel, how it is named and how it is tied to a file
 * on disk. Each slot builds its own trace on the stack, so no state passes between tests.
 * setChannels() has to come before points are appended, because it creates the channel vectors and
 * replaces those already there. Names are then built from the channels that exist and hold points,
 * and the file tie is checked against the disk.
 */
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using ZData::TScanPoint;
using ZData::WBQ::TrM::WBQTraceData;

namespace {

TScanPoint point(quint64 hz, float re, float im)
{
    TScanPoint p;
    p.frequency = hz;
    p.value = {re, im};
    return p;
}

} // namespace

class TestWBQTraceData : public QObject {
    Q_OBJECT
private slots:
    void constructionAndSpan()
    {
        WBQTraceData trace(2e6, 3e6, 3);
        QCOMPARE(trace.getSpanHz().hz(), 1e6);
        // Until setChannels() is called the count reads 0xFFFF, which is different from a trace
        // that holds one empty channel.
        QCOMPARE(trace.getChannels(), quint16(0xFFFF));
        QCOMPARE(trace.getBandwidthHz(), 0);
        QCOMPARE(trace.getRefImpedance(), quint16(0));
        QVERIFY(!trace.isLoadedFromFile());
        QVERIFY(trace.getName().isEmpty());

        trace.setStartHz(ZCore::TFrequency(1e6));
        QCOMPARE(trace.getSpanHz().hz(), 2e6);
        trace.setStopHz(ZCore::TFrequency(4e6));
        QCOMPARE(trace.getSpanHz().hz(), 3e6);
    }

    void setChannelsClamps_data()
    {
        QTest::addColumn<quint16>("asked");
        QTest::addColumn<quint16>("held");
        QTest::newRow("0") << quint16(0) << quint16(1);
        QTest::newRow("1") << quint16(1) << quint16(1);
        QTest::newRow("2") << quint16(2) << quint16(2);
        // Requests out of range are clamped to 1..2: 0 becomes 1 and 5 becomes 2.
        QTest::newRow("5") << quint16(5) << quint16(2);
    }
    void setChannelsClamps()
    {
        QFETCH(quint16, asked);
        QFETCH(quint16, held);
        WBQTraceData trace(1e6, 3e6, 3);
        // A point goes in first so that the second setChannels() call has something to drop, even
        // when the count stays at 2.
        trace.setChannels(2);
        trace.getChannelData(1).append(point(1000000, 1, 0));
        trace.setChannels(asked);
        QCOMPARE(trace.getChannels(), held);
        // Every vector is dropped and replaced by empty ones.
        QVERIFY(trace.isChannelEmpty(1));
        QVERIFY(trace.isChannelEmpty(2));
        QCOMPARE(trace.getChannelData(held).size(), 0);
    }

    void channelNotHeldIsEmptyAndSafe()
    {
        TestSupport::LogCapture log;
        WBQTraceData trace(1e6, 3e6, 3);
        // Before setChannels there is no vector at all.
        QVERIFY(trace.isChannelEmpty(1));
        // A channel the trace does not hold still gives a usable reference, with a warning in the
        // log, so callers need not check for null.
        QVector<TScanPoint>& scratch = trace.getChannelData(1);
        QVERIFY(log.contains(QtWarningMsg, "core/services/WBQ/trm/WBQTraceData"));
        scratch.append(point(1, 1, 1));

        trace.setChannels(1);
        QVERIFY(trace.isChannelEmpty(2));
        trace.getChannelData(2).append(point(2, 2, 2));
        // Writes into the scratch vector reach no channel.
        QCOMPARE(trace.getChannels(), quint16(1));
        QVERIFY(trace.getChannelData(1).isEmpty());
    }

    void effectiveChannelAndName_data()
    {
        QTest::addColumn<quint16>("channels");
        QTest::addColumn<bool>("s11");
        QTest::addColumn<bool>("s21");
        QTest::addColumn<QString>("name");
        QTest::newRow("one channel") << quint16(1) << true << false << "mem_14.05.33 [ S11 ]";
        // With one channel the name says S11 even when it holds no point; with two channels just
        // those holding points are listed.
        QTest::newRow("one channel, empty") << quint16(1) << false << false << "mem_14.05.33 [ S11 ]";
        QTest::newRow("both filled") << quint16(2) << true << true << "mem_14.05.33 [ S11, S21 ]";
        QTest::newRow("S21 only") << quint16(2) << false << true << "mem_14.05.33 [ S21 ]";
        QTest::newRow("S11 only of two") << quint16(2) << true << false << "mem_14.05.33 [ S11 ]";
    }
    void effectiveChannelAndName()
    {
        QFETCH(quint16, channels);
        QFETCH(bool, s11);
        QFETCH(bool, s21);
        QFETCH(QString, name);
        WBQTraceData trace(1e6, 3e6, 1);
        trace.setChannels(channels);
        if (s11)
            trace.getChannelData(1).append(point(1000000, 0.5f, 0));
        if (s21)
            trace.getChannelData(2).append(point(1000000, 0.5f, 0));
        QCOMPARE(trace.makeName("mem_14.05.33"), name);
        // makeName() returns the text and leaves the stored name alone.
        QVERIFY(trace.getName().isEmpty());
    }

    void memoryTraceName()
    {
        WBQTraceData trace(1e6, 3e6, 1);
        trace.setChannels(2);
        trace.getChannelData(1).append(point(1000000, 0.5f, 0));
        trace.getChannelData(2).append(point(1000000, 0.5f, 0));
        trace.markAsMemoryTrace();
        // The digits are matched by pattern, since they are not passed in by the test.
        QVERIFY(QRegularExpression("^mem_\\d\\d\\.\\d\\d\\.\\d\\d \\[ S11, S21 \\]$").match(trace.getName()).hasMatch());
    }

    void fileTie()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        WBQTraceData trace(1e6, 3e6, 1);
        trace.setChannels(1);

        // A path with no file behind it does not make a trace count as loaded from file.
        trace.setFileInfo(QFile(dir.filePath("missing.s1p")));
        QVERIFY(!trace.isLoadedFromFile());

        const QString path = dir.filePath("sweep.a.s1p");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        trace.setFileInfo(file);
        QVERIFY(trace.isLoadedFromFile());
        QCOMPARE(trace.getFilePath(), QFileInfo(path).absoluteFilePath());
        trace.updateNameFromFile();
        // The name is cut at the first dot: sweep.a.s1p gives sweep, not sweep.a.
        QCOMPARE(trace.getName(), QString("sweep [ S11 ]"));

        // A file that went away: still named, with the soft assertion.
        QVERIFY(QFile::remove(path));
        // Nothing was set on the trace since the removal, so the answer comes from the disk at the
        // time of the call.
        QVERIFY(!trace.isLoadedFromFile());
        TestSupport::LogCapture log;
        trace.updateNameFromFile();
        QCOMPARE(trace.getName(), QString("sweep [ S11 ]"));
        QVERIFY(log.contains(QtWarningMsg, "failed expression: isLoadedFromFile()"));
    }
};

TESSALY_TEST_CLASS(TestWBQTraceData)
#include "tst_WBQTraceData.moc"
