#include "core/services/JNX/trm/JNXTraceData.h"
#include "core/services/JNX/trm/formats/JNXTracesFormatStratS11Text.h"
#include "support/TestRegistry.h"
#include "support/WrittenValue.h"

#include <QBuffer>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

using ZData::TScanPoint;
using ZData::JNX::TrM::JNXTraceData;
using ZData::JNX::TrM::Formats::JNXTracesFormatStratS11Text;

namespace {

TScanPoint point(quint64 hz, float re, float im)
{
    TScanPoint p;
    p.frequency = hz;
    p.value = {re, im};
    return p;
}

// 1 to 2 MHz, 3 points, bandwidth 10,000 Hz, reference impedance 50.
JNXTraceData* threePointTrace()
{
    auto* trace = new JNXTraceData(1e6, 2e6, 3);
    trace->getPoints() = {point(1000000, 0.512345f, -0.123456f), point(1500000, -0.25f, 0.5f),
                          point(2000000, 0.0000004f, -0.9999996f)};
    trace->setBandwidthHz(10000);
    trace->setRefImpedance(50);
    return trace;
}

QByteArray written(JNXTraceData& trace)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    JNXTracesFormatStratS11Text().write(&trace, &buffer);
    return bytes;
}

std::unique_ptr<JNXTraceData> read(const QByteArray& text)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return std::unique_ptr<JNXTraceData>(JNXTracesFormatStratS11Text().read(&buffer));
}

QByteArray header(const QByteArray& points)
{
    return "!Start (Hz):      1000000.000000\n!Stop (Hz):       2000000.000000\n!Points:          " + points
        + "\n!Bandwidth (Hz):  100\n!Data:\n# Hz S RI R 50\n";
}

} // namespace

class TestJNXTraceFormats : public QObject {
    Q_OBJECT

private slots:
    // The Touchstone-style layout, line by line.
    void writesTheOnePortText()
    {
        std::unique_ptr<JNXTraceData> trace(threePointTrace());
        const QList<QByteArray> lines = written(*trace).split('\n');
        const QList<QByteArray> expected = {
            "!Start (Hz):      1000000.000000",
            "!Stop (Hz):       2000000.000000",
            "!Points:          3",
            "!Bandwidth (Hz):  10000",
            "!Data:",
            "# Hz S RI R 50",
            "1000000\t0.512345\t-0.123456",
            "1500000\t-0.250000\t0.500000",
            "2000000\t0.000000\t-1.000000",
            "",
        };
        QCOMPARE(lines, expected);
    }

    void readsBackWhatItWrote()
    {
        std::unique_ptr<JNXTraceData> trace(threePointTrace());
        const std::unique_ptr<JNXTraceData> back = read(written(*trace));
        QVERIFY(back);
        QCOMPARE(back->getStartHz().hz(), 1e6);
        QCOMPARE(back->getStopHz().hz(), 2e6);
        QCOMPARE(back->getSpanHz().hz(), 1e6);
        QCOMPARE(back->getPointsCount(), 3);
        QCOMPARE(back->getBandwidthHz(), quint32(10000));
        QCOMPARE(back->getRefImpedance(), quint16(0)); // not read back
        QCOMPARE(back->getPoints().size(), 3);
        for (int i = 0; i < 3; ++i) {
            const TScanPoint& a = trace->getPoints().at(i);
            const TScanPoint& b = back->getPoints().at(i);
            QCOMPARE(b.frequency, a.frequency);
            QVERIFY(std::abs(double(a.value.real()) - double(b.value.real())) <= 0.5e-6 + 1e-7);
            QVERIFY(std::abs(double(a.value.imag()) - double(b.value.imag())) <= 0.5e-6 + 1e-7);
        }
    }

    // Whatever bandwidth a file gives is written back as read: opening and
    // saving a file leaves it as it was.
    void bandwidthReadsAndWritesTheSameRange_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<quint32>("bandwidth");
        QTest::newRow("0") << QByteArray("0") << 0u;
        QTest::newRow("10 kHz") << QByteArray("10000") << 10000u;
        QTest::newRow("signed 32-bit max") << QByteArray("2147483647") << 2147483647u;
        QTest::newRow("above signed 32 bits") << QByteArray("2147483648") << 2147483648u;
        QTest::newRow("unsigned 32-bit max") << QByteArray("4294967295") << 4294967295u;
        QTest::newRow("fraction truncated") << QByteArray("3000000000.7") << 3000000000u;
        QTest::newRow("beyond 32 bits") << QByteArray("4294967296") << 0u;
        QTest::newRow("negative") << QByteArray("-1") << 0u;
    }
    void bandwidthReadsAndWritesTheSameRange()
    {
        QFETCH(QByteArray, text);
        QFETCH(quint32, bandwidth);
        QByteArray file = header("1") + "1000000\t0.5\t0\n";
        file.replace("!Bandwidth (Hz):  100\n", "!Bandwidth (Hz):  " + text + "\n");
        const std::unique_ptr<JNXTraceData> first = read(file);
        QVERIFY(first);
        QCOMPARE(first->getBandwidthHz(), bandwidth);
        const QByteArray saved = written(*first);
        QVERIFY2(saved.contains("\n!Bandwidth (Hz):  " + QByteArray::number(bandwidth) + "\n"), saved.constData());
        const std::unique_ptr<JNXTraceData> second = read(saved);
        QVERIFY(second);
        QCOMPARE(second->getBandwidthHz(), bandwidth);
    }

    // The instrument's values are kept as sent, and one it did not measure
    // is written as nan or inf. Its line is still a point: the trace reads
    // back with all its points, that one at its frequency holding what was
    // written, so the file is not refused as cut short and the chart leaves
    // a gap there.
    void valuesNotMeasuredReadBack_data()
    {
        QTest::addColumn<float>("re");
        QTest::addColumn<float>("im");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::newRow("nan") << nan << nan;
        QTest::newRow("nan re") << nan << 0.5f;
        QTest::newRow("infinite im") << -0.25f << inf;
        QTest::newRow("-inf re, nan im") << -inf << nan;
    }
    void valuesNotMeasuredReadBack()
    {
        QFETCH(float, re);
        QFETCH(float, im);
        std::unique_ptr<JNXTraceData> trace(threePointTrace());
        trace->getPoints()[1].value = {re, im};
        const QByteArray text = written(*trace);
        const std::unique_ptr<JNXTraceData> back = read(text);
        QVERIFY(back);
        QCOMPARE(back->getPointsCount(), 3);
        QCOMPARE(back->getPoints().size(), 3);
        for (int i = 0; i < 3; ++i) {
            const TScanPoint& a = trace->getPoints().at(i);
            const TScanPoint& b = back->getPoints().at(i);
            QCOMPARE(b.frequency, a.frequency);
            QVERIFY2(TestSupport::readBackAs(a.value.real(), b.value.real()) && TestSupport::readBackAs(a.value.imag(), b.value.imag()),
                     text.constData());
        }
    }

    // A trace copied before its sweep ended holds fewer points than its
    // count: the file tells the points it carries.
    void writesOnlyThePointsHeld()
    {
        JNXTraceData trace(1e6, 2e6, 5);
        trace.getPoints() = {point(1000000, 0.5f, 0.0f)};
        const std::unique_ptr<JNXTraceData> back = read(written(trace));
        QVERIFY(back);
        QCOMPARE(back->getPointsCount(), 1);
        QCOMPARE(back->getPoints().size(), 1);
    }

    void headerCounts_data()
    {
        QTest::addColumn<QByteArray>("points");
        QTest::addColumn<int>("count"); // -1: refused
        QTest::newRow("negative") << QByteArray("-1") << -1;
        QTest::newRow("above 100,000") << QByteArray("100001") << -1;
        QTest::newRow("far above") << QByteArray("1e12") << -1;
        QTest::newRow("not finite") << QByteArray("inf") << -1;
        QTest::newRow("no number") << QByteArray("many") << 0;
        QTest::newRow("fraction truncated") << QByteArray("2.9") << 2;
        QTest::newRow("100,000 at most") << QByteArray("100000") << 100000;
    }
    void headerCounts()
    {
        QFETCH(QByteArray, points);
        QFETCH(int, count);
        const std::unique_ptr<JNXTraceData> trace = read(header(points) + "1000000\t0.5\t0.25\n");
        QCOMPARE(trace != nullptr, count >= 0);
        if (trace) {
            QCOMPARE(trace->getPointsCount(), count);
            // The one point line there is.
            QCOMPARE(trace->getPoints().size(), qMin(count, 1));
        }
    }

    // A line missing a number, or with one unreadable, is no point; nor are
    // the lines missing at the end: the trace holds fewer than its count,
    // which the formatter refuses.
    void shortFileHoldsOnlyItsPoints()
    {
        const std::unique_ptr<JNXTraceData> trace =
            read(header("5") + "1000000\t0.5\t0.25\n1250000 -0.5\n1500000\tx\t0.125\n");
        QVERIFY(trace);
        QCOMPARE(trace->getPointsCount(), 5);
        QCOMPARE(trace->getPoints().size(), 1);
        QCOMPARE(trace->getPoints().at(0).frequency, quint64(1000000));
        QCOMPARE(trace->getPoints().at(0).value, point(1000000, 0.5f, 0.25f).value);
        QCOMPARE(trace->getBandwidthHz(), quint32(100));
    }

    // A line that holds no point between the two points of a two-point
    // text is passed over: both points are read, nothing at 0 Hz, and the
    // last one is not crowded out.
    void linesThatHoldNoPoint_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("blank") << QByteArray("");
        QTest::newRow("blanks") << QByteArray(" \t ");
        QTest::newRow("comment") << QByteArray("! measured on the roof");
        QTest::newRow("nan values") << QByteArray("nan nan nan");
        QTest::newRow("value beyond float") << QByteArray("1200000\t1e39\t0.5");
        QTest::newRow("nan frequency") << QByteArray("nan\t0.5\t0.5");
        QTest::newRow("infinite frequency") << QByteArray("inf\t0.5\t0.5");
        QTest::newRow("negative frequency") << QByteArray("-1200000\t0.5\t0.5");
        QTest::newRow("im missing") << QByteArray("1200000\t0.5");
        QTest::newRow("word for re") << QByteArray("1200000\tx\t0.5");
        QTest::newRow("commas for tabs") << QByteArray("1200000,0.5,0.5");
        QTest::newRow("over 8 KiB") << QByteArray(9000, '1');
    }
    void linesThatHoldNoPoint()
    {
        QFETCH(QByteArray, line);
        const std::unique_ptr<JNXTraceData> trace =
            read(header("2") + "1000000\t0.5\t0.25\n" + line + "\n2000000\t-0.5\t0.125\n");
        QVERIFY(trace);
        QCOMPARE(trace->getPointsCount(), 2);
        QCOMPARE(trace->getPoints().size(), 2);
        QCOMPARE(trace->getPoints().at(0).frequency, quint64(1000000));
        QCOMPARE(trace->getPoints().at(0).value, point(0, 0.5f, 0.25f).value);
        QCOMPARE(trace->getPoints().at(1).frequency, quint64(2000000));
        QCOMPARE(trace->getPoints().at(1).value, point(0, -0.5f, 0.125f).value);
    }

    // The header is known by its labels as well as by position: a text of
    // other lines whose third ends in a number counts no points, however
    // many number lines follow.
    void foreignHeaderCountsNoPoints_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("notes") << QByteArray("Antenna check\nYear: 2026\nSamples: 12\nSite: roof\n\n\n");
        QTest::newRow("labels out of order")
            << QByteArray("!Points: 12\n!Start (Hz): 1000000\n!Stop (Hz): 2000000\n!Bandwidth (Hz): 100\n\n\n");
        QTest::newRow("bandwidth line missing")
            << QByteArray("!Start (Hz): 1000000\n!Stop (Hz): 2000000\n!Points: 12\n!Data:\n# Hz S RI R 50\n\n");
    }
    void foreignHeaderCountsNoPoints()
    {
        QFETCH(QByteArray, head);
        QByteArray text = head;
        for (int i = 0; i < 12; ++i)
            text += QByteArray::number(1000000 + i * 1000) + " 0.5 0.25\n";
        const std::unique_ptr<JNXTraceData> trace = read(text);
        QVERIFY(trace);
        QCOMPARE(trace->getPointsCount(), 0);
        QCOMPARE(trace->getPoints().size(), 0);
    }
};

TESSALY_TEST_CLASS(TestJNXTraceFormats)
#include "tst_JNXTraceFormats.moc"
