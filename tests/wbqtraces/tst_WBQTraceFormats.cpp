/*
 * Checks the text formats of traces in both directions: points and header out to bytes, and bytes
 * back to a trace. The tests work in memory: readText() and writeText() wrap a QBuffer around the
 * strategy that strategyFor() picks from the suffix, and channelOf() tells which channel to look
 * at afterwards. Writing can empty a channel of the trace, so tests that compare later copy the
 * points first. Reading yields a trace even for useless input, and the number of points it holds
 * is what tells good input from bad.
 */
#include "core/services/WBQ/WBQScanLimits.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/formats/WBQTracesFormatStratS11Text.h"
#include "core/services/WBQ/trm/formats/WBQTracesFormatStratS21Text.h"
#include "support/TestRegistry.h"
#include "support/WrittenValue.h"

#include <QBuffer>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

using ZData::TScanPoint;
using ZData::WBQ::TrM::IWBQTracesFormatStrat;
using ZData::WBQ::TrM::WBQTraceData;
using ZData::WBQ::TrM::Formats::WBQTracesFormatStratS11Text;
using ZData::WBQ::TrM::Formats::WBQTracesFormatStratS21Text;

namespace {

// s2p gets the strategy with both channels on a line. The one-port strategy serves the others and
// is told its channel: 2 for s21p, 1 for any other suffix.
std::unique_ptr<IWBQTracesFormatStrat> strategyFor(const QString& suffix)
{
    if (suffix == "s2p")
        return std::make_unique<WBQTracesFormatStratS21Text>();
    return std::make_unique<WBQTracesFormatStratS11Text>(suffix == "s21p" ? 2 : 1);
}

std::unique_ptr<WBQTraceData> readText(const QString& suffix, const QByteArray& text)
{
    // QBuffer needs a QByteArray it may modify, so the constant input is copied; the copy is
    // declared first and so outlives the buffer.
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // read() hands over a raw pointer that the caller owns, which the unique_ptr takes at once.
    return std::unique_ptr<WBQTraceData>(strategyFor(suffix)->read(&buffer));
}

// The trace is not const because a one-port write empties the other channel of the trace passed
// in.
QByteArray writeText(const QString& suffix, WBQTraceData& trace)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    strategyFor(suffix)->write(&trace, &buffer);
    return bytes;
}

TScanPoint point(quint64 hz, float re, float im)
{
    TScanPoint p;
    p.frequency = hz;
    p.value = {re, im};
    return p;
}

// The channel a strategy of the suffix fills.
quint16 channelOf(const QString& suffix)
{
    return suffix == "s21p" ? 2 : 1;
}

} // namespace

class TestWBQTraceFormats : public QObject {
    Q_OBJECT
private slots:
    void oneportExampleByteForByte()
    {
        // The values are sums of binary fractions such as 0.5 and 0.125, so six decimals show them
        // exactly and the text can be compared byte for byte.
        WBQTraceData trace(1e6, 3e6, 3);
        trace.setBandwidthHz(1000);
        trace.setRefImpedance(50);
        trace.setChannels(1);
        trace.getChannelData(1) = {point(1000000, 0.5f, -0.25f), point(2000000, 0.125f, 0.75f),
                                   point(3000000, -1.0f, 0.0f)};
        const QByteArray expected = "!Start (Hz):      1000000.000000\n"
                                    "!Stop (Hz):       3000000.000000\n"
                                    "!Points:          3\n"
                                    "!Bandwidth (Hz):  1000\n"
                                    "!Data:\n"
                                    "# Hz S RI R 50\n"
                                    "1000000\t0.500000\t-0.250000\n"
                                    "2000000\t0.125000\t0.750000\n"
                                    "3000000\t-1.000000\t0.000000\n";
        QCOMPARE(writeText("s1p", trace), expected);

        // And back: same points, bandwidth 1000, reference impedance not read.
        const auto read = readText("s1p", expected);
        QCOMPARE(read->getPoints(), 3);
        QCOMPARE(read->getBandwidthHz(), 1000);
        QCOMPARE(read->getRefImpedance(), quint16(0));
        QCOMPARE(read->getStartHz().hz(), 1e6);
        QCOMPARE(read->getStopHz().hz(), 3e6);
        QCOMPARE(read->getChannelData(1).at(1).frequency, quint64(2000000));
        QCOMPARE(read->getChannelData(1).at(1).value, std::complex<float>(0.125f, 0.75f));
    }

    void twoportLineLayout()
    {
        // Nine columns to a line: the frequency, real and imaginary part of S11, the same for S21,
        // then four zeros. The reader skips a line of just five numbers, so the zeros have to be
        // written although the trace has no data for them.
        WBQTraceData trace(1e6, 1e6, 1);
        trace.setBandwidthHz(3000);
        trace.setRefImpedance(75);
        trace.setChannels(2);
        trace.getChannelData(1) = {point(1000000, 0.5f, -0.25f)};
        trace.getChannelData(2) = {point(1000000, -0.012345f, 1.0f)};
        QCOMPARE(writeText("s2p", trace),
                 QByteArray("!Start (Hz):      1000000.000000\n"
                            "!Stop (Hz):       1000000.000000\n"
                            "!Points:          1\n"
                            "!Bandwidth (Hz):  3000\n"
                            "!Data:\n"
                            "# Hz S RI R 75\n"
                            "1000000\t0.500000\t-0.250000\t-0.012345\t1.000000"
                            "\t0.000000\t0.000000\t0.000000\t0.000000\n"));
    }

    // Saving a two-channel trace as one-port keeps only the written channel.
    void oneportWriteKeepsOnlyItsChannel_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("s1p") << "s1p";
        QTest::newRow("s21p") << "s21p";
    }
    void oneportWriteKeepsOnlyItsChannel()
    {
        QFETCH(QString, suffix);
        WBQTraceData trace(1e6, 1e6, 1);
        trace.setChannels(2);
        trace.getChannelData(1) = {point(1000000, 0.5f, 0)};
        trace.getChannelData(2) = {point(1000000, 0.25f, 0)};
        const QByteArray text = writeText(suffix, trace);
        const quint16 kept = channelOf(suffix);
        QVERIFY(!trace.isChannelEmpty(kept));
        QVERIFY(trace.isChannelEmpty(kept == 1 ? 2 : 1));
        QVERIFY(text.endsWith(kept == 1 ? "1000000\t0.500000\t0.000000\n" : "1000000\t0.250000\t0.000000\n"));
    }

    // A scan copied before its sweep was complete: only the points that are
    // there are written, and the header says how many.
    void shortChannelWritesWhatThereIs_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("points");
        QTest::addColumn<quint16>("channels");
        QTest::addColumn<int>("s11");
        QTest::addColumn<int>("s21");
        QTest::addColumn<int>("written");
        QTest::newRow("s1p 5 of 2") << "s1p" << 5 << quint16(1) << 2 << 0 << 2;
        // The count a trace was built with is no promise of points: 2147483647 asked and 3 held
        // must give 3 lines, so the count alone cannot drive the writing.
        QTest::newRow("s1p huge count") << "s1p" << 2147483647 << quint16(1) << 3 << 0 << 3;
        QTest::newRow("s21p 4 of 1") << "s21p" << 4 << quint16(2) << 0 << 1 << 1;
        // S21 is wanted but the trace has one channel, so no line is written and the S11 points do
        // not stand in for it.
        QTest::newRow("s21p one-channel trace") << "s21p" << 3 << quint16(1) << 3 << 0 << 0;
        // A two-port line needs a point from both channels, so the shorter one decides: 3 of S11
        // and 1 of S21 give 1 line.
        QTest::newRow("s2p S21 short") << "s2p" << 3 << quint16(2) << 3 << 1 << 1;
        QTest::newRow("s2p one-channel trace") << "s2p" << 3 << quint16(1) << 3 << 0 << 0;
        QTest::newRow("s2p channels unset") << "s2p" << 3 << quint16(0) << 0 << 0 << 0;
        // A negative count writes nothing even though two points are held, and the header shows 0
        // rather than -4.
        QTest::newRow("negative count") << "s1p" << -4 << quint16(1) << 2 << 0 << 0;
    }
    void shortChannelWritesWhatThereIs()
    {
        QFETCH(QString, suffix);
        QFETCH(int, points);
        QFETCH(quint16, channels);
        QFETCH(int, s11);
        QFETCH(int, s21);
        QFETCH(int, written);
        WBQTraceData trace(1e6, 5e6, points);
        // setChannels(0) would clamp to 1, so the state of the "channels unset" row is reached by
        // not calling it at all.
        if (channels > 0)
            trace.setChannels(channels);
        for (int i = 0; i < s11; ++i)
            trace.getChannelData(1).append(point(1000000 * (i + 1), 0.5f, 0));
        for (int i = 0; i < s21; ++i)
            trace.getChannelData(2).append(point(1000000 * (i + 1), 0.25f, 0));

        const QList<QByteArray> lines = writeText(suffix, trace).split('\n');
        // Six header lines, the point lines, and the empty rest after the last line feed.
        QCOMPARE(lines.size(), 6 + written + 1);
        QCOMPARE(lines.at(2), "!Points:          " + QByteArray::number(written));
        QVERIFY(lines.last().isEmpty());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("s1p") << "s1p";
        QTest::newRow("s21p") << "s21p";
        QTest::newRow("s2p") << "s2p";
    }
    void roundTrip()
    {
        QFETCH(QString, suffix);
        const int n = 201;
        WBQTraceData trace(100e6, 6100e6, n);
        trace.setBandwidthHz(10000);
        trace.setChannels(suffix == "s1p" ? 1 : 2);
        for (int i = 0; i < n; ++i) {
            // The factors are 64 bit because the frequencies go past 4294967295, the most 32 bits
            // can hold. The last one is 100000000 + 200 * 29999999 = 6099999800.
            const quint64 hz = 100000000ull + quint64(i) * 29999999ull;
            const float a = std::sin(0.37f * i) * 0.999f;
            const float b = std::cos(1.13f * i) * -0.731f;
            if (suffix != "s21p")
                trace.getChannelData(1).append(point(hz, a, b));
            if (suffix != "s1p")
                trace.getChannelData(2).append(point(hz, b * 0.5f, a * 0.25f));
        }
        // The points are copied before writing, as an s1p or s21p write may empty the channel that
        // is not written. Asking for channel 2 of a one-channel trace would give the scratch
        // vector and a warning, so an empty vector is used instead.
        const QVector<TScanPoint> s11 = trace.getChannelData(1);
        const QVector<TScanPoint> s21 = trace.getChannels() == 2 ? trace.getChannelData(2) : QVector<TScanPoint>();

        const auto read = readText(suffix, writeText(suffix, trace));
        QCOMPARE(read->getPoints(), n);
        QCOMPARE(read->getBandwidthHz(), 10000);
        QCOMPARE(read->getChannels(), quint16(suffix == "s1p" ? 1 : 2));
        QCOMPARE(read->getStartHz().hz(), 100e6);
        // The stop is that of the last point read, 6099999800, not the 6100000000 the trace was
        // built with.
        QCOMPARE(read->getStopHz().hz(), 100e6 + 200 * 29999999.0);
        for (quint16 ch = 1; ch <= 2; ++ch) {
            const QVector<TScanPoint>& expected = ch == 1 ? s11 : s21;
            if (expected.isEmpty()) {
                // An s21p file read back has two channels with S11 empty; an s1p file has no
                // channel 2, which also counts as empty.
                QVERIFY(read->isChannelEmpty(ch));
                continue;
            }
            const QVector<TScanPoint>& got = read->getChannelData(ch);
            QCOMPARE(got.size(), n);
            for (int i = 0; i < n; ++i) {
                QCOMPARE(got.at(i).frequency, expected.at(i).frequency);
                // Six decimals round a value by at most 0.0000005; the limit of 1e-6 leaves room
                // for the conversion to float.
                QVERIFY2(std::abs(got.at(i).value.real() - expected.at(i).value.real()) <= 1e-6f
                             && std::abs(got.at(i).value.imag() - expected.at(i).value.imag()) <= 1e-6f,
                         qPrintable(QString("channel %1 point %2").arg(ch).arg(i)));
            }
        }
    }

    // The instrument's values are kept as sent, and one it did not measure
    // is written as nan or inf. Its line is still a point: the trace reads
    // back with all its points, that one at its frequency holding what was
    // written, and on a two-port line the other channel's point stays too.
    void valuesNotMeasuredReadBack_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<quint16>("channel");
        QTest::addColumn<float>("re");
        QTest::addColumn<float>("im");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        QTest::newRow("s1p nan") << "s1p" << quint16(1) << nan << nan;
        QTest::newRow("s21p infinite re") << "s21p" << quint16(2) << inf << 0.5f;
        QTest::newRow("s2p nan S21 beside a measured S11") << "s2p" << quint16(2) << nan << nan;
        QTest::newRow("s2p -inf im of S11") << "s2p" << quint16(1) << 0.25f << -inf;
    }
    void valuesNotMeasuredReadBack()
    {
        QFETCH(QString, suffix);
        QFETCH(quint16, channel);
        QFETCH(float, re);
        QFETCH(float, im);
        WBQTraceData trace(1e6, 3e6, 3);
        trace.setBandwidthHz(1000);
        trace.setChannels(suffix == "s1p" ? 1 : 2);
        // The channels hold the same points at first and one middle value is then replaced, so the
        // points before and after it show whether the reader kept its place on the lines.
        for (quint16 ch = 1; ch <= trace.getChannels(); ++ch)
            trace.getChannelData(ch) = {point(1000000, 0.5f, -0.25f), point(2000000, 0.125f, 0.75f),
                                        point(3000000, -1.0f, 0.0f)};
        trace.getChannelData(channel)[1].value = {re, im};
        const QVector<TScanPoint> s11 = trace.getChannelData(1);
        const QVector<TScanPoint> s21 = trace.getChannels() == 2 ? trace.getChannelData(2) : QVector<TScanPoint>();

        const QByteArray text = writeText(suffix, trace);
        const auto read = readText(suffix, text);
        QCOMPARE(read->getPoints(), 3);
        for (quint16 ch = 1; ch <= 2; ++ch) {
            const QVector<TScanPoint>& expected = ch == 1 ? s11 : s21;
            // For s21p the trace had S11 points as well, but the file carries channel 2 alone, so
            // there is nothing to compare in channel 1.
            if (expected.isEmpty() || (suffix == "s21p" && ch == 1))
                continue;
            const QVector<TScanPoint>& got = read->getChannelData(ch);
            QCOMPARE(got.size(), 3);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(got.at(i).frequency, expected.at(i).frequency);
                // A nan is not equal to itself, so == or a difference would fail on a value that
                // was read back correctly.
                QVERIFY2(TestSupport::readBackAs(expected.at(i).value.real(), got.at(i).value.real())
                             && TestSupport::readBackAs(expected.at(i).value.imag(), got.at(i).value.imag()),
                         text.constData());
            }
        }
    }

    void readsAsStated_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("points");
        QTest::addColumn<quint64>("first_hz");
        QTest::addColumn<float>("re");
        QTest::addColumn<float>("im");
        QTest::addColumn<quint64>("last_hz");

        // -6.0206 dB is a magnitude of 10^(-6.0206/20) = 0.5, and at 90 degrees that is 0 + 0.5i.
        // The frequency 1 in MHz becomes 1000000 Hz.
        QTest::newRow("DB in MHz") << "s1p" << QByteArray("# MHz S DB R 50\n1 -6.0206 90\n") << 1
                                   << quint64(1000000) << 0.0f << 0.5f << quint64(1000000);
        QTest::newRow("MA in MHz") << "s1p" << QByteArray("# MHz S MA R 50\n1 0.5 90\n") << 1 << quint64(1000000)
                                   << 0.0f << 0.5f << quint64(1000000);
        // Magnitude 2 at 180 degrees is -2 + 0i, and 1.5 GHz shows that the fraction is scaled and
        // not cut off first.
        QTest::newRow("MA at 180 degrees in GHz")
            << "s1p" << QByteArray("# GHz S MA R 50\n1.5 2 180\n") << 1 << quint64(1500000000) << -2.0f << 0.0f
            << quint64(1500000000);
        QTest::newRow("RI in kHz") << "s1p" << QByteArray("# kHz S RI R 50\n1000 0.5 -0.25\n") << 1
                                   << quint64(1000000) << 0.5f << -0.25f << quint64(1000000);
        QTest::newRow("decimal commas") << "s1p" << QByteArray("# Hz S RI R 50\n1000000 0,5 -0,25\n") << 1
                                        << quint64(1000000) << 0.5f << -0.25f << quint64(1000000);
        QTest::newRow("decimal commas two-port")
            << "s2p" << QByteArray("1000000 0,5 -0,25 0 0 0 0 0 0\n") << 1 << quint64(1000000) << 0.5f << -0.25f
            << quint64(1000000);
        QTest::newRow("DB two-port") << "s2p" << QByteArray("# MHz S DB R 50\n1 -6.0206 90 0 0 0 0 0 0\n") << 1
                                     << quint64(1000000) << 0.0f << 0.5f << quint64(1000000);
        // No header at all: the first data line is a point like the others.
        QTest::newRow("no header")
            << "s1p" << QByteArray("1000000 0.5 -0.25\n2000000 0.1 0.2\n3000000 0.3 0.4\n") << 3 << quint64(1000000)
            << 0.5f << -0.25f << quint64(3000000);
        // Header lines but no option line: the scan stops on the first data
        // line, which must still count.
        QTest::newRow("start line, no option line")
            << "s1p" << QByteArray("!Start (Hz): 1000000\n!Stop (Hz): 2000000\n1000000 0.5 -0.25\n2000000 0.1 0.2\n")
            << 2 << quint64(1000000) << 0.5f << -0.25f << quint64(2000000);
        QTest::newRow("comments and blank lines between points")
            << "s1p" << QByteArray("! note\n\n1000000 0.5 -0.25\r\n! more\n\n2000000 0.1 0.2\r\n") << 2
            << quint64(1000000) << 0.5f << -0.25f << quint64(2000000);
        // The header promises 10 points and 4 lines follow; the lines that are read set the count.
        QTest::newRow("header count over fewer lines")
            << "s1p" << QByteArray("!Start (Hz): 1\n!Points: 10\n# Hz S RI R 50\n1 0.5 -0.25\n2 0 0\n3 0 0\n4 0 0\n")
            << 4 << quint64(1) << 0.5f << -0.25f << quint64(4);
        // 4294967295 does not fit a signed 32-bit integer, and still the trace ends up with the 2
        // points found.
        QTest::newRow("huge header count") << "s1p"
                                           << QByteArray("!Start (Hz): 1\n!Points: 4294967295\n# Hz S RI R 50\n"
                                                         "1 0.5 -0.25\n2 0 0\n")
                                           << 2 << quint64(1) << 0.5f << -0.25f << quint64(2);
        // Nine columns under s21p: the fourth and fifth, 0.5 and -0.25, are taken, and the 0.9
        // pair of S11 is passed over.
        QTest::newRow("s21p takes two-port S21 columns")
            << "s21p" << QByteArray("# Hz S RI R 50\n1000000 0.9 0.9 0.5 -0.25 0 0 0 0\n") << 1 << quint64(1000000)
            << 0.5f << -0.25f << quint64(1000000);
        // The second line has eleven numbers; the extra 7 7 at its end is ignored.
        QTest::newRow("two-port: five numbers skipped, nine or more read")
            << "s2p" << QByteArray("1000000 0.1 0.1 0.1 0.1\n2000000 0.5 -0.25 0 0 0 0 0 0 7 7\n") << 1
            << quint64(2000000) << 0.5f << -0.25f << quint64(2000000);
        // Seven lines fall out one by one: frequencies that are nan, infinite, negative, too large
        // for 64 bits or not a number, then a value that is no number and 1e39, which is beyond
        // the float range of about 3.4e38. What is left is the point at 7 Hz.
        QTest::newRow("unreadable frequencies skipped")
            << "s1p"
            << QByteArray("# Hz S RI R 50\nnan 1 1\ninf 1 1\n-5 1 1\n1e30 1 1\nx 1 1\n1 x 0\n1 1e39 0\n7 0.5 -0.25\n")
            << 1 << quint64(7) << 0.5f << -0.25f << quint64(7);
        // Unlike a value written as nan, one beyond the float range drops the whole line, so the
        // point of the other channel goes with it.
        QTest::newRow("two-port unreadable values skipped")
            << "s2p" << QByteArray("nan 1 1 1 1 0 0 0 0\n-1 1 1 1 1 0 0 0 0\n1 1e39 1 1 1 0 0 0 0\n9 0.5 -0.25 0 0 0 0 0 0\n")
            << 1 << quint64(9) << 0.5f << -0.25f << quint64(9);
    }
    void readsAsStated()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, text);
        QFETCH(int, points);
        QFETCH(quint64, first_hz);
        QFETCH(float, re);
        QFETCH(float, im);
        QFETCH(quint64, last_hz);

        const auto trace = readText(suffix, text);
        const quint16 ch = channelOf(suffix);
        QCOMPARE(trace->getPoints(), points);
        const QVector<TScanPoint>& data = trace->getChannelData(ch);
        // QCOMPARE leaves the function when it fails, and each row expects at least one point, so
        // first() and last() below are not called on an empty vector.
        QCOMPARE(data.size(), points);
        QCOMPARE(data.first().frequency, first_hz);
        // The dB and angle rows go through sine and cosine, which do not give an exact 0 at 90
        // degrees, hence a tolerance.
        QVERIFY2(std::abs(data.first().value.real() - re) < 1e-5f && std::abs(data.first().value.imag() - im) < 1e-5f,
                 qPrintable(QString("%1 %2").arg(data.first().value.real()).arg(data.first().value.imag())));
        QCOMPARE(data.last().frequency, last_hz);
        QCOMPARE(trace->getStartHz().hz(), double(first_hz));
        QCOMPARE(trace->getStopHz().hz(), double(last_hz));
        if (suffix == "s21p")
            QVERIFY(trace->isChannelEmpty(1));
    }

    // Outside input that is no trace reads as a trace without points (the
    // formatter refuses it); an oversized one stops one point past the limit.
    void badInput_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("points");

        QByteArray garbage;
        // 7919 is odd, so 256 steps pass through each byte value once, line feeds and digits
        // included. The bytes are the same on each run.
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 7919 + 13) % 256));
        QByteArray oneport_many = "# Hz S RI R 50\n";
        QByteArray twoport_many;
        for (int i = 1; i <= 5000; ++i) {
            oneport_many += QByteArray::number(i) + " 0.5 0.5\n";
            twoport_many += QByteArray::number(i) + " 0.5 0.5 0 0 0 0 0 0\n";
        }
        // The first line has a value of 100000 digits and is dropped; reading must find the start
        // of the next line again, which gives 1 point.
        const QByteArray overlong = "1 " + QByteArray(100000, '5') + " 0\n2 0.5 0.5\n";
        const QByteArray no_newline = QByteArray(50000, '7');

        for (const QString suffix : {"s1p", "s21p", "s2p"}) {
            const QByteArray s = suffix.toLatin1();
            QTest::newRow(s + " empty") << suffix << QByteArray() << 0;
            QTest::newRow(s + " blank lines") << suffix << QByteArray("\n\n  \n\r\n") << 0;
            QTest::newRow(s + " header only") << suffix << QByteArray("!Start (Hz): 1\n!Points: 3\n# Hz S RI R 50\n") << 0;
            QTest::newRow(s + " garbage") << suffix << garbage << 0;
            QTest::newRow(s + " one endless line") << suffix << no_newline << 0;
        }
        // The one extra point is what lets the formatter tell a full trace, which it loads, from
        // one that is too long, which it refuses.
        QTest::newRow("s1p many points") << "s1p" << oneport_many << int(ZData::WBQ::maxScanPoints) + 1;
        QTest::newRow("s1p many points, no header")
            << "s1p" << oneport_many.mid(15) << int(ZData::WBQ::maxScanPoints) + 1;
        QTest::newRow("s2p many points") << "s2p" << twoport_many << int(ZData::WBQ::maxScanPoints) + 1;
        QTest::newRow("s1p overlong line skipped") << "s1p" << overlong << 1;
    }
    void badInput()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, text);
        QFETCH(int, points);
        const auto trace = readText(suffix, text);
        // Input without points still gives a trace object; a null pointer is not how the reader
        // reports it.
        QVERIFY(trace);
        QCOMPARE(trace->getPoints(), points);
        QCOMPARE(trace->getChannelData(channelOf(suffix)).size(), points);
    }

    void pointCodecs()
    {
        WBQTracesFormatStratS11Text oneport(1);
        WBQTracesFormatStratS21Text twoport;
        QString text;
        {
            QTextStream out(&text);
            out.setRealNumberPrecision(6);
            out.setRealNumberNotation(QTextStream::FixedNotation);
            oneport.writePoint(out, point(5, 0.5f, -0.25f));
            twoport.writePoint(out, point(5, 0.125f, 1.0f));
        }
        // Neither call writes the frequency, 5 here. The one-port point ends its line, while the
        // two-port point leaves it open because more columns follow.
        QCOMPARE(text, QString("0.500000\t-0.250000\n0.125000\t1.000000"));

        QString line = "1000000 0.5 -0.25";
        QTextStream in(&line);
        TScanPoint p;
        oneport.readPoint(in, p);
        QCOMPARE(in.status(), QTextStream::Ok);
        QCOMPARE(p.frequency, quint64(1000000));
        QCOMPARE(p.value, std::complex<float>(0.5f, -0.25f));

        QString bad = "-7 0.5 -0.25";
        QTextStream bad_in(&bad);
        TScanPoint untouched = point(9, 9, 9);
        // A negative frequency marks the stream as corrupt and leaves the target as it was, so a
        // caller must look at the status before using the point.
        oneport.readPoint(bad_in, untouched);
        QCOMPARE(bad_in.status(), QTextStream::ReadCorruptData);
        QCOMPARE(untouched.frequency, quint64(9));

        QString pair = "0.125 1";
        QTextStream pair_in(&pair);
        // The two-port codec reads a pair of values and no frequency; p keeps the 1000000 of the
        // earlier one-port read.
        twoport.readPoint(pair_in, p);
        QCOMPARE(p.value, std::complex<float>(0.125f, 1.0f));
        QCOMPARE(p.frequency, quint64(1000000));
    }
};

TESSALY_TEST_CLASS(TestWBQTraceFormats)
#include "tst_WBQTraceFormats.moc"
