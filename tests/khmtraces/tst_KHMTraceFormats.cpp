/*
 * Checks the text format of traces in both directions, in memory and without files. Traces are
 * written to a byte array and compared with literal text, and texts, well formed or damaged, are
 * read back and compared field by field. The helpers carry this: writeText and readText wrap the
 * formatter in a QBuffer, header builds a valid head with any points count, and pointsText turns
 * points into a string that can be compared. The plain and the holder formatter are held to the
 * same expected bytes, so a change of layout has to be made in both.
 */
#include "FakeKHMTraceSource.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/formats/KHMTracesFormatStratS11Text.h"
#include "core/services/khm/trm/formats/KHMTracesHolderFormatStratS11Text.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QTest>
#include <QTextStream>
#include <limits>
#include <memory>

using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::TrM::KHMTraceData;
using ZData::KHM::TrM::KHMTraceHolderData;
using ZData::KHM::TrM::Formats::KHMTracesFormatStratS11Text;
using ZData::KHM::TrM::Formats::KHMTracesHolderFormatStratS11Text;

namespace {

// The trace writer, the holder writer and the reader are all tested against these bytes. The
// points are 24 MHz at -87.25 and 25 MHz at -90.5, levels that binary floats hold exactly, so six
// decimals show them without rounding.
const QByteArray kExample = "!Start (Hz):      24000000.000000\n"
                            "!Stop (Hz):       25000000.000000\n"
                            "!Points:          2\n"
                            "!Bandwidth (Hz):  10000\n"
                            "!Data:\n"
                            "# Hz S RI R 0\n"
                            "24000000\t-87.250000\t\n"
                            "25000000\t-90.500000\t\n";

KHMScanPoint point(float mhz, float level)
{
    KHMScanPoint p;
    p.frequency = mhz;
    p.level = level;
    return p;
}

// "frequency level" per point, in MHz, joined by "|".
QString pointsText(const QVector<KHMScanPoint>& points)
{
    QStringList parts;
    // Nine significant digits tell any two different floats apart. As text a NaN level becomes nan
    // and equals itself, which a comparison of the numbers would deny.
    for (const KHMScanPoint& p : points)
        parts << QString::number(double(p.frequency), 'g', 9) + ' ' + QString::number(double(p.level), 'g', 9);
    return parts.join('|');
}

std::unique_ptr<KHMTraceData> readText(const QByteArray& text)
{
    // QBuffer needs a byte array it may modify, hence the copy of the const argument.
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    // Opened without the Text flag, so CR LF reaches the reader as it stands and the reader itself
    // has to cope with it.
    if (!buffer.open(QIODevice::ReadOnly))
        return nullptr;
    // The caller owns the trace. Null means that the reader refused the text, and the read test
    // relies on that.
    return std::unique_ptr<KHMTraceData>(KHMTracesFormatStratS11Text().read(&buffer));
}

QByteArray writeText(KHMTraceData& trace)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    KHMTracesFormatStratS11Text().write(&trace, &buffer);
    return bytes;
}

// The count is text rather than a number, so that rows can pass many, nan or -0.5. The result ends
// after the # line, and data lines can be appended directly.
QByteArray header(const QByteArray& points)
{
    return "!Start (Hz):      24000000.000000\n!Stop (Hz):       25000000.000000\n!Points:          " + points
        + "\n!Bandwidth (Hz):  10000\n!Data:\n# Hz S RI R 0\n";
}

} // namespace

class TestKHMTraceFormats : public QObject {
    Q_OBJECT
private slots:
    // A two-point trace in the format's documented layout, byte for byte:
    // 18-character labels, "!Data:", "# Hz S RI R 0" and data lines ending
    // in a tab.
    void writesTheTwoPointExample()
    {
        KHMTraceData trace(ZCore::TFrequency(24e6), ZCore::TFrequency(25e6), 2);
        trace.getPoints() = {point(24.0f, -87.25f), point(25.0f, -90.5f)};
        trace.setBandwidthHz(10000);
        QCOMPARE(writeText(trace), kExample);
    }

    void writesNoDataLineForNoPoints()
    {
        KHMTraceData trace(ZCore::TFrequency(24e6), ZCore::TFrequency(25e6), 1000);
        trace.setBandwidthHz(10000);
        // The count written is that of the points held, 0, and not the 1000 given to the
        // constructor.
        QCOMPARE(writeText(trace), header("0"));
        std::unique_ptr<KHMTraceData> read = readText(writeText(trace));
        // QVERIFY leaves the test when it fails, so the pointer is not dereferenced when null.
        QVERIFY(read);
        QCOMPARE(read->getPointsCount(), 0);
    }

    // Frequencies pass through single precision and are written as whole
    // hertz, truncated; reading gives back the same float.
    void frequencyInWholeHertz()
    {
        KHMTraceData trace(ZCore::TFrequency(433.92e6), ZCore::TFrequency(433.92e6), 1);
        trace.getPoints() = {point(433.92f, -20.125f)};
        const QByteArray text = writeText(trace);
        // The float nearest to 433.92 is about 433.9200134, that is 433920013.4 Hz, cut to
        // 433920013. Neighbouring floats here lie about 30 Hz apart, so the lost fraction cannot
        // lead to another float on reading.
        QVERIFY(text.endsWith("\n433920013\t-20.125000\t\n"));
        std::unique_ptr<KHMTraceData> read = readText(text);
        QVERIFY(read);
        QCOMPARE(read->getPoints().at(0).frequency, 433.92f);
        QCOMPARE(read->getPoints().at(0).level, -20.125f);
    }

    // A frequency that is no count of hertz is written as 0 instead of
    // being converted out of range.
    void frequencyOutOfRangeIsWrittenAsZero_data()
    {
        QTest::addColumn<float>("mhz");
        QTest::addColumn<QByteArray>("line");
        // The leading newline ties the match to the start of a line; without it a frequency ending
        // in 0, such as 10, would pass too.
        QTest::newRow("negative") << -5.0f << QByteArray("\n0\t");
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << QByteArray("\n0\t");
        // 3e16 MHz is 3e22 Hz, above the quint64 maximum of about 1.8e19. This row expects that
        // maximum, not 0.
        QTest::newRow("beyond 64 bits") << 3e16f << QByteArray("\n18446744073709551615\t");
    }
    void frequencyOutOfRangeIsWrittenAsZero()
    {
        QFETCH(float, mhz);
        QFETCH(QByteArray, line);
        KHMTraceData trace(ZCore::TFrequency(0.0), ZCore::TFrequency(0.0), 1);
        trace.getPoints() = {point(mhz, 1.0f)};
        QVERIFY(writeText(trace).contains(line + "1.000000\t\n"));
    }

    // The holder writer takes a fresh snapshot: limits from the first and
    // the last held point.
    void holderWritesItsSnapshot()
    {
        FakeKHMTraceSource source;
        KHMTraceHolderData holder(ZCore::TFrequency(1e6), ZCore::TFrequency(2e6), 1000, &source);
        // The curve is set after the holder was built and nothing here calls refreshPoints, so the
        // expected limits and count of 2 can only come from a snapshot taken during the write.
        source.holder = {point(24.0f, -87.25f), point(25.0f, -90.5f)};
        // Bandwidth is not part of the scan points and has to be set by hand.
        holder.setBandwidthHz(10000);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        KHMTracesHolderFormatStratS11Text().write(&holder, &buffer);
        QCOMPARE(bytes, kExample);
        std::unique_ptr<KHMTraceData> read = readText(bytes);
        QVERIFY(read);
        // Reading gives a plain trace that owns its points, even when a holder wrote the text.
        QVERIFY(!qobject_cast<KHMTraceHolderData*>(read.get()));
        QCOMPARE(read->getPointsCount(), 2);
    }

    void pointCodec()
    {
        QString text;
        QTextStream out(&text);
        // Notation and precision belong to the stream, so the caller sets them; writePoint
        // produces the six decimals seen below under these settings.
        out.setRealNumberNotation(QTextStream::FixedNotation);
        out.setRealNumberPrecision(6);
        ZData::TScanPoint written;
        written.frequency = 24000000;
        written.value = {-87.25f, 0.0f};
        KHMTracesFormatStratS11Text().writePoint(out, written);
        out.flush();
        // writePoint leaves out the frequency, although the point has one: only the level, a tab
        // and the newline appear. readPoint below takes both numbers from the line.
        QCOMPARE(text, QString("-87.250000\t\n"));

        QString line = "24000000 -87.25";
        QTextStream in(&line);
        ZData::TScanPoint read;
        KHMTracesHolderFormatStratS11Text().readPoint(in, read);
        QCOMPARE(read.frequency, quint64(24000000));
        QCOMPARE(read.value.real(), -87.25f);
        // The line has a single number for the level, which becomes the real part; the imaginary
        // part is 0.
        QCOMPARE(read.value.imag(), 0.0f);
    }

    // Lenient reading: header lines by position, unreadable header numbers
    // as 0. A data line without a finite frequency and a level is no point;
    // a level written as nan or inf is one not measured, NaN. A short text
    // holds only the points of its lines (the formatter refuses it), never
    // made-up ones. Refused: a points count below 0 or above 65535, which
    // no sweep has. The count column is the points held.
    void read_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<int>("bandwidth");
        QTest::addColumn<int>("count");
        // QTest stores a streamed string literal as a QString, which suits this column. The text
        // column is a QByteArray, so a bare literal there has to be wrapped in one, or its type
        // would not match.
        QTest::addColumn<QString>("points");

        const QString example_points = "24 -87.25|25 -90.5";
        QTest::newRow("example") << kExample << true << 24e6 << 25e6 << 10000 << 2 << example_points;
        QByteArray crlf = kExample;
        crlf.replace("\n", "\r\n");
        QTest::newRow("example with CR LF") << crlf << true << 24e6 << 25e6 << 10000 << 2 << example_points;
        QTest::newRow("short text holds only its lines")
            << header("3") + "24000000\t-87.250000\t\n" << true << 24e6 << 25e6 << 10000 << 1 << "24 -87.25";
        // Only the position and the text after the colon count: start 1, stop 2, three points
        // announced, bandwidth 4. Announcing three and holding none is still accepted.
        QTest::newRow("labels are not compared") << QByteArray("a:1\nb:2\nc:3\nd:4\n") << true << 1.0 << 2.0 << 4
                                                 << 0 << QString();
        // The third line, 12.9, stands where the points count goes; the fourth is blank, so the
        // bandwidth is 0.
        QTest::newRow("value without label") << QByteArray("1e6\n2e6\n12.9\n\n\n\n") << true << 1e6 << 2e6 << 0
                                             << 0 << QString();
        QTest::newRow("empty text") << QByteArray() << true << 0.0 << 0.0 << 0 << 0 << QString();
        // The unreadable count becomes 0, and the announced count caps what is read, so the valid
        // data line below it is not taken.
        QTest::newRow("count not a number") << header("many") + "24000000\t1\t\n" << true << 24e6 << 25e6 << 10000
                                            << 0 << QString();
        // A lone 5 lacks a level and is skipped, while words after two good numbers do no harm.
        QTest::newRow("words and single numbers are no points")
            << header("3") + "abc def\n5\n25000000 -1 extra words\nafter the last point\n" << true << 24e6 << 25e6
            << 10000 << 1 << "25 -1";
        QTest::newRow("blank and comment lines are no points")
            << header("2") + "\n24000000\t-87.250000\t\n! note\n \t\n25000000\t-90.500000\t\n" << true << 24e6
            << 25e6 << 10000 << 2 << example_points;
        // Five bad lines come before the two good ones, and both good ones are still held: skipped
        // lines do not use up the announced count. The line with -nan is dropped despite its good
        // frequency, whereas a plain nan level makes a point in the next row.
        QTest::newRow("numbers not finite are no points")
            << header("2") + "nan\tnan\t\ninf\t-1\t\n1e40\t-1\t\n24000000\t-nan\t\n"
                             "-24000000\t-1\t\n24000000\t-87.250000\t\n25000000\t-90.500000\t\n"
            << true << 24e6 << 25e6 << 10000 << 2 << example_points;
        // A level not measured is kept as NaN and written as nan: at its
        // frequency it is a point, so the text holds all it counts.
        KHMTraceData not_measured(ZCore::TFrequency(24e6), ZCore::TFrequency(25e6), 3);
        not_measured.getPoints() = {point(24.0f, -87.25f), point(24.5f, std::numeric_limits<float>::quiet_NaN()),
                                    point(25.0f, -90.5f)};
        not_measured.setBandwidthHz(10000);
        // The text comes from the writer itself, so this row also fails if the writer spells a
        // missing level in a way the reader does not accept.
        QTest::newRow("level not measured, as written")
            << writeText(not_measured) << true << 24e6 << 25e6 << 10000 << 3 << "24 -87.25|24.5 nan|25 -90.5";
        QTest::newRow("infinite levels are not measured")
            << header("2") + "24000000\tinf\t\n25000000\t-inf\t\n" << true << 24e6 << 25e6 << 10000 << 2
            << "24 nan|25 nan";
        QTest::newRow("commas for tabs are no points")
            << header("2") + "24000000,-87.250000,\n25000000,-90.500000,\n" << true << 24e6 << 25e6 << 10000 << 0
            << QString();
        QTest::newRow("header over 1000 lines of words")
            << header("1000") + QByteArray("abc def\n").repeated(1000) << true << 24e6 << 25e6 << 10000 << 0
            << QString();
        QTest::newRow("blanks and tabs between numbers")
            << header("1") + "  24000000 \t  -3.5   \n" << true << 24e6 << 25e6 << 10000 << 1 << "24 -3.5";
        // The 20000 digits must not end the reading: the line after them still gives its point.
        QTest::newRow("overlong line is no point")
            << header("2") + QByteArray(20000, '1') + "\n25000000\t-2\t\n" << true << 24e6 << 25e6 << 10000 << 1
            << "25 -2";
        // 1e20 does not fit an int and is read as 0 like an unreadable number, without refusing
        // the trace.
        QTest::newRow("bandwidth beyond int") << QByteArray("!Start: 1\n!Stop: 2\n!Points: 0\n!Bandwidth: 1e20\n")
                                              << true << 1.0 << 2.0 << 0 << 0 << QString();
        // The largest count accepted, which is also the largest quint16; 65536 below is refused.
        QTest::newRow("count 65535 from a short text") << header("65535") << true << 24e6 << 25e6 << 10000 << 0
                                                       << QString();
        // Truncation goes toward zero, so -0.5 becomes 0 and is accepted, while -1 is refused.
        QTest::newRow("count -0.5 truncates to 0") << header("-0.5") << true << 24e6 << 25e6 << 10000 << 0
                                                   << QString();
        QTest::newRow("count -1") << header("-1") + "24000000\t1\t\n" << false << 0.0 << 0.0 << 0 << 0 << QString();
        QTest::newRow("count 65536") << header("65536") << false << 0.0 << 0.0 << 0 << 0 << QString();
        QTest::newRow("count 1000000000") << header("1000000000") << false << 0.0 << 0.0 << 0 << 0 << QString();
        // Converting 1e300 to an integer is undefined in C++, so the range has to be tested on the
        // floating-point value first.
        QTest::newRow("count 1e300") << header("1e300") << false << 0.0 << 0.0 << 0 << 0 << QString();
        // Every ordered comparison with NaN is false, so a test for below 0 or above 65535 alone
        // would let it through. It is refused, unlike the word many, which reads as 0.
        QTest::newRow("count nan") << header("nan") << false << 0.0 << 0.0 << 0 << 0 << QString();
    }
    void read()
    {
        // QFETCH finds a column by the variable's name and checks its type, so both must match the
        // addColumn calls in read_data.
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(int, bandwidth);
        QFETCH(int, count);
        QFETCH(QString, points);

        std::unique_ptr<KHMTraceData> trace = readText(text);
        QCOMPARE(bool(trace), accepted);
        // A refused text has no trace, so the checks below would dereference null.
        if (!accepted)
            return;
        QCOMPARE(trace->getStartHz().hz(), start);
        QCOMPARE(trace->getStopHz().hz(), stop);
        QCOMPARE(trace->getBandwidthHz(), bandwidth);
        QCOMPARE(trace->getPointsCount(), count);
        if (count <= 100)
            QCOMPARE(pointsText(trace->getPoints()), points);
        // The span is not computed from the header.
        QCOMPARE(trace->getSpanHz().hz(), 0.0);
    }

    // A CR LF copy of a written trace reads back the same points.
    void crlfCopyReadsTheSame()
    {
        KHMTraceData trace(ZCore::TFrequency(24e6), ZCore::TFrequency(1000e6), 1000);
        // The points run from 24 MHz at -100 to about 999 MHz at -37.5625.
        for (int i = 0; i < 1000; ++i)
            trace.getPoints().append(point(24.0f + 0.976f * i, -100.0f + 0.0625f * i));
        trace.setBandwidthHz(100000);
        const QByteArray lf = writeText(trace);
        QByteArray crlf = lf;
        crlf.replace("\n", "\r\n");
        std::unique_ptr<KHMTraceData> a = readText(lf);
        std::unique_ptr<KHMTraceData> b = readText(crlf);
        QVERIFY(a && b);
        QCOMPARE(b->getPointsCount(), 1000);
        // The two readings are compared with each other, not with the original points. Near 24 MHz
        // neighbouring floats are only about 1.9 Hz apart, so cutting to whole hertz can lead to
        // the next float.
        QCOMPARE(pointsText(b->getPoints()), pointsText(a->getPoints()));
        QCOMPARE(b->getStartHz().hz(), 24e6);
        QCOMPARE(b->getBandwidthHz(), 100000);
    }
};

TESSALY_TEST_CLASS(TestKHMTraceFormats)
#include "tst_KHMTraceFormats.moc"
