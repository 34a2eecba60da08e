/*
 * Checks KHMTraceData, which holds its own points, and KHMTraceHolderData, which answers from a
 * snapshot of a source's curve. A plain trace hands out its own vector from refreshPoints, while a
 * holder asks the source there and, when the curve has points, takes count and limits from it.
 * Each slot builds its own objects, and where a holder has a source the source is declared first,
 * so that it outlives the holder pointing to it.
 */
#include "FakeKHMTraceSource.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using ZCore::TFrequency;
using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::TrM::KHMTraceData;
using ZData::KHM::TrM::KHMTraceHolderData;

namespace {

KHMScanPoint point(float mhz, float level)
{
    KHMScanPoint p;
    p.frequency = mhz;
    p.level = level;
    return p;
}

} // namespace

class TestKHMTraceData : public QObject {
    Q_OBJECT
private slots:
    void traceKeepsItsSpan()
    {
        KHMTraceData trace(TFrequency(100e6), TFrequency(200e6), 1000);
        // The constructor leaves the span at 0 although both limits are given. Each limit setter
        // then computes it: 500 - 100 = 400 MHz, later 500 - 150 = 350 MHz.
        QCOMPARE(trace.getSpanHz().hz(), 0.0);
        trace.setStopHz(TFrequency(500e6));
        QCOMPARE(trace.getSpanHz().hz(), 400e6);
        trace.setStartHz(TFrequency(150e6));
        QCOMPARE(trace.getSpanHz().hz(), 350e6);
        QCOMPARE(trace.getBandwidthHz(), 0);
        QCOMPARE(trace.getRefImpedance(), quint16(0));
    }

    // The count is the points held, not the one given at construction.
    void pointsCountIsWhatIsHeld()
    {
        KHMTraceData trace(TFrequency(1e6), TFrequency(2e6), 1000);
        QCOMPARE(trace.getPointsCount(), 0);
        QVERIFY(trace.isEmpty());
        // Assigning through the returned reference fills the trace itself, which the address
        // comparison below confirms.
        trace.refreshPoints() = {point(1.0f, 0.0f), point(2.0f, 0.0f)};
        QCOMPARE(&trace.refreshPoints(), &trace.getPoints());
        QCOMPARE(trace.getPointsCount(), 2);
        trace.setPointsCount(7);
        QCOMPARE(trace.getPointsCount(), 2);
        QVERIFY(!trace.isEmpty());
    }

    void memoryName()
    {
        KHMTraceData a(TFrequency(1e6), TFrequency(2e6), 1);
        a.makeMemoryName();
        // The digits are left open, so mem_12.34.56 passes; the anchors reject any text before or
        // after.
        QVERIFY2(QRegularExpression("^mem_\\d\\d\\.\\d\\d\\.\\d\\d$").match(a.getName()).hasMatch(),
                 qPrintable(a.getName()));
        KHMTraceHolderData holder(TFrequency(1e6), TFrequency(2e6), 1, nullptr);
        holder.makeMemoryName();
        QVERIFY(holder.getName().isEmpty());
    }

    void fileTies()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.b.s1p");
        QFile file(path);
        KHMTraceData trace(TFrequency(1e6), TFrequency(2e6), 1);
        trace.setFileInfo(file);
        // The path is set but nothing exists there yet; opening the file for writing below is what
        // creates it.
        QVERIFY(!trace.isLoadedFromFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        trace.setFileInfo(file);
        QVERIFY(trace.isLoadedFromFile());
        QCOMPARE(trace.getFilePath(), path);
        trace.updateNameFromFile();
        // The name ends at the first dot: a.b.s1p gives a, not a.b.
        QCOMPARE(trace.getName(), QString("a"));
        QVERIFY(QFile::remove(path));
        // The answer follows the disk, not a flag kept since setFileInfo.
        QVERIFY(!trace.isLoadedFromFile());
    }

    // A new holder answers from its empty snapshot; an empty curve leaves
    // what an earlier snapshot took.
    void holderSnapshot()
    {
        FakeKHMTraceSource source;
        KHMTraceHolderData holder(TFrequency(24e6), TFrequency(1000e6), 1000, &source);
        QVERIFY(holder.refreshPoints().isEmpty());
        QCOMPARE(holder.getPointsCount(), 0);
        QCOMPARE(holder.getStartHz().hz(), 0.0);
        QCOMPARE(holder.getStopHz().hz(), 0.0);

        source.holder.fill(point(0.0f, -80.0f), 1000);
        source.holder.first().frequency = 433.92f;
        source.holder.last().frequency = 500.0f;
        QVector<KHMScanPoint>& held = holder.refreshPoints();
        // Shared storage proves that the 1000 points were not deep-copied on the way from the
        // source.
        QVERIFY(held.isSharedWith(source.holder));
        QCOMPARE(holder.getPointsCount(), 1000);
        // 433.92 has no exact float. The nearest one is 433.9200134277344, and times 1e6 it gives
        // this value, so a comparison with 433.92e6 would fail.
        QCOMPARE(holder.getStartHz().hz(), 433920013.4277344);
        QCOMPARE(holder.getStopHz().hz(), 500e6);
        // A refresh moves the limits but does not compute the span.
        QCOMPARE(holder.getSpanHz().hz(), 0.0);
        // A holder is empty whatever it holds: its own points stay empty.
        QVERIFY(holder.isEmpty());
        QVERIFY(holder.getPoints().isEmpty());

        source.holder.clear();
        QVERIFY(holder.refreshPoints().isEmpty());
        // The returned vector is empty while the count still says 1000, so this count must not be
        // used to index that vector.
        QCOMPARE(holder.getPointsCount(), 1000);
        QCOMPARE(holder.getStartHz().hz(), 433920013.4277344);

        source.holder = {point(100.0f, -1.0f)};
        holder.refreshPoints();
        QCOMPARE(holder.getStartHz().hz(), holder.getStopHz().hz());
        QCOMPARE(holder.getPointsCount(), 1);
    }

    void holderLimitsFollowItsSnapshot()
    {
        FakeKHMTraceSource source;
        source.holder = {point(100.0f, 0.0f), point(300.0f, 0.0f)};
        KHMTraceHolderData holder(TFrequency(1e6), TFrequency(2e6), 2, &source);
        holder.refreshPoints();
        holder.setStopHz(TFrequency(500e6));
        // The setter does not move a holder's limit, yet it brings the span up to date from the
        // snapshot: 300 - 100 = 200 MHz.
        QCOMPARE(holder.getStopHz().hz(), 300e6);
        QCOMPARE(holder.getSpanHz().hz(), 200e6);
        holder.setStartHz(TFrequency(0.0));
        QCOMPARE(holder.getStartHz().hz(), 100e6);
        // Unlike a plain trace, a holder takes the count it is given, until a snapshot with points
        // replaces it.
        holder.setPointsCount(9);
        QCOMPARE(holder.getPointsCount(), 9);
    }

    void holderWithoutSource()
    {
        // The capture has to exist before refreshPoints runs, or the warning would be logged
        // unseen.
        TestSupport::LogCapture log;
        KHMTraceHolderData holder(TFrequency(1e6), TFrequency(2e6), 2, nullptr);
        QVERIFY(holder.refreshPoints().isEmpty());
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (_source) != nullptr"));
    }
};

TESSALY_TEST_CLASS(TestKHMTraceData)
#include "tst_KHMTraceData.moc"
