/*
 * Checks both directions of the scan slice exchange: decoding an instrument reply into scan
 * points, and building the request that asks for a slice. A codec is made for a list of
 * frequencies and one or both channels; check() first accepts or refuses the reply and fixes the
 * point count, then parse() fills the output buffers from it. The helpers build replies byte by
 * byte, so sizes in the expected messages follow from a header of 8 bytes plus 8 bytes per complex
 * value. The request payload comes from a static function and needs no codec.
 */
#include "core/services/WBQ/ds/WBQScanSliceCodec.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QtEndian>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>

using ZData::TScanPoint;
using ZData::WBQ::DS::WBQScanSliceCodec;

namespace {

using Values = QVector<std::complex<float>>;

const float NaN = std::numeric_limits<float>::quiet_NaN();

void appendFloat(QByteArray& out, float value)
{
    // Copies the bit pattern rather than converting the number, so NaN and infinity pass through
    // too; the bytes are then written little-endian whatever the host order.
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[4];
    qToLittleEndian<quint32>(bits, bytes);
    out.append(bytes, 4);
}

// A reply as the instrument sends it: the announced count, the unused
// value, then the values in order; the last cut bytes dropped.
QByteArray reply(float count, const Values& values, int cut = 0)
{
    QByteArray out;
    appendFloat(out, count);
    appendFloat(out, 0.0f);
    for (const std::complex<float>& value : values) {
        appendFloat(out, value.real());
        appendFloat(out, value.imag());
    }
    out.chop(cut);
    return out;
}

QVector<quint64> slice(int points)
{
    // Frequencies start at 1 GHz and rise by 1 MHz, so slice(3) ends at 1002000000. Each is
    // distinct, which lets the tests notice a value paired with the wrong frequency.
    QVector<quint64> out;
    for (int k = 0; k < points; ++k)
        out << 1000000000ull + quint64(k) * 1000000ull;
    return out;
}

bool sameValue(const std::complex<float>& a, const std::complex<float>& b)
{
    // NaN never equals itself, so a plain == would fail on values that were carried over
    // correctly.
    const auto same = [](float x, float y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
    return same(a.real(), b.real()) && same(a.imag(), b.imag());
}

} // namespace

// Lets the test tables hold Values in a QVariant. It has to stand at global scope and ahead of the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Values)

class TestWBQScanSliceCodec : public QObject {
    Q_OBJECT

private slots:
    // A reply is taken only when it can be the answer to the slice asked
    // for; otherwise the reason says what is wrong with it.
    void checkReply_data()
    {
        QTest::addColumn<bool>("both");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("reason");

        const Values three{{1, 2}, {3, 4}, {5, 6}};
        const Values six{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}};
        QTest::newRow("one channel, whole slice") << false << 3 << reply(3, three) << 3 << "";
        QTest::newRow("both channels, whole slice") << true << 3 << reply(3, six) << 3 << "";
        // The count in the header decides, not the payload: two points are taken although three
        // values follow and three were asked for.
        QTest::newRow("fewer points than asked") << false << 3 << reply(2, three) << 2 << "";
        // 3.99 becomes 3; rounding to 4 would exceed the slice and refuse the reply.
        QTest::newRow("fractional count is cut") << false << 3 << reply(3.99f, three) << 3 << "";
        QTest::newRow("bytes past the points") << false << 3 << reply(2, six) << 2 << "";
        QTest::newRow("empty reply") << false << 3 << QByteArray() << 0 << "reply of 0 bytes has no header";
        // The header is two floats, 8 bytes, so dropping one byte leaves 7 and the count is not
        // used at all.
        QTest::newRow("header cut") << false << 3 << reply(3, {}, 1) << 0 << "reply of 7 bytes has no header";
        QTest::newRow("no points") << false << 3 << reply(0, three) << 0
                                   << "reply announces 0 points for a slice of 3";
        QTest::newRow("count below one") << false << 3 << reply(0.5f, three) << 0
                                         << "reply announces 0.5 points for a slice of 3";
        QTest::newRow("negative count") << false << 3 << reply(-3, three) << 0
                                        << "reply announces -3 points for a slice of 3";
        // NaN compares false against both limits, so a range test has to be written to accept good
        // counts rather than to reject bad ones.
        QTest::newRow("NaN count") << false << 3 << reply(NaN, three) << 0
                                   << "reply announces nan points for a slice of 3";
        QTest::newRow("infinite count") << false << 3 << reply(std::numeric_limits<float>::infinity(), three) << 0
                                        << "reply announces inf points for a slice of 3";
        QTest::newRow("more points than asked") << false << 3 << reply(4, six) << 0
                                                << "reply announces 4 points for a slice of 3";
        // Converting 1e30 to an int is undefined, so the range must be judged on the float. The
        // message likewise shows the count as received.
        QTest::newRow("huge count") << false << 3 << reply(1e30f, three) << 0
                                    << "reply announces 1e+30 points for a slice of 3";
        QTest::newRow("nothing asked") << false << 0 << reply(1, three) << 0
                                       << "reply announces 1 points for a slice of 0";
        // Three points on one channel need 8 + 3 * 8 = 32 bytes; one missing byte refuses the
        // whole reply.
        QTest::newRow("payload short by one byte") << false << 3 << reply(3, three, 1) << 0
                                                   << "reply of 31 bytes is short of 32 for 3 points";
        // With both channels a point takes 16 bytes, so three need 8 + 3 * 16 = 56, while three
        // values fill only 32.
        QTest::newRow("both channels need both values") << true << 3 << reply(3, three) << 0
                                                        << "reply of 32 bytes is short of 56 for 3 points";
    }
    void checkReply()
    {
        QFETCH(bool, both);
        QFETCH(int, asked);
        QFETCH(QByteArray, data);
        QFETCH(int, points);
        QFETCH(QString, reason);

        WBQScanSliceCodec codec(slice(asked), both);
        // check() has to run before pointCount() is read, as it sets the count; a refused reply is
        // expected to leave 0.
        QCOMPARE(codec.check(data), reason);
        QCOMPARE(codec.pointCount(), points);
    }

    // Values come out as sent, NaN included, at the frequencies asked for;
    // with both channels each point's first pair is S11, the second S21.
    void parseReply_data()
    {
        QTest::addColumn<bool>("both");
        QTest::addColumn<Values>("values");
        QTest::addColumn<Values>("first");
        QTest::addColumn<Values>("second");

        // Only the real part is NaN, so the comparison also shows that the finite imaginary part
        // next to it survives.
        const std::complex<float> nan_value(NaN, -1.0f);
        QTest::newRow("one channel") << false << Values{{1, -2}, {0.5f, 3}} << Values{{1, -2}, {0.5f, 3}}
                                     << Values{};
        QTest::newRow("one channel, NaN value")
            << false << Values{{1, 2}, nan_value} << Values{{1, 2}, nan_value} << Values{};
        // Four values make two points: values 0 and 2 go to the first output, 1 and 3 to the
        // second.
        QTest::newRow("both channels") << true << Values{{1, 2}, {3, 4}, {5, 6}, {7, 8}} << Values{{1, 2}, {5, 6}}
                                       << Values{{3, 4}, {7, 8}};
        QTest::newRow("both channels, NaN in S21")
            << true << Values{{1, 2}, nan_value, {5, 6}, {7, 8}} << Values{{1, 2}, {5, 6}} << Values{nan_value, {7, 8}};
    }
    void parseReply()
    {
        QFETCH(bool, both);
        QFETCH(Values, values);
        QFETCH(Values, first);
        QFETCH(Values, second);

        const QVector<quint64> frequencies = slice(2);
        WBQScanSliceCodec codec(frequencies, both);
        // The header counts points, not values: it says 2 for both modes, though four values
        // follow when both channels are measured.
        const QByteArray data = reply(2, values);
        QCOMPARE(codec.check(data), QString());
        // The buffers are reused slice after slice: old contents go.
        QVector<TScanPoint> out_first(5), out_second(5);
        codec.parse(data, out_first, out_second);
        QCOMPARE(out_first.size(), first.size());
        // With one channel parse() leaves the second buffer alone, so it keeps its five old points
        // instead of being emptied.
        QCOMPARE(out_second.size(), both ? second.size() : 5);
        for (int k = 0; k < first.size(); ++k) {
            QCOMPARE(out_first.at(k).frequency, frequencies.at(k));
            QVERIFY2(sameValue(out_first.at(k).value, first.at(k)), qPrintable(QString::number(k)));
        }
        for (int k = 0; k < second.size(); ++k) {
            QCOMPARE(out_second.at(k).frequency, frequencies.at(k));
            QVERIFY2(sameValue(out_second.at(k).value, second.at(k)), qPrintable(QString::number(k)));
        }
    }

    // A shorter reply is kept as far as it goes. Its count is the
    // instrument's, not a fault of the program: no soft assertion.
    void parseShorterReply()
    {
        WBQScanSliceCodec codec(slice(3), false);
        const QByteArray data = reply(2, {{1, 2}, {3, 4}});
        QCOMPARE(codec.check(data), QString());
        // Capturing starts after check(), so only what parse() logs is judged.
        TestSupport::LogCapture log;
        QVector<TScanPoint> first, second;
        codec.parse(data, first, second);
        QVERIFY(!log.contains(QStringLiteral("Z_ASSERT")));
        QCOMPARE(first.size(), 2);
        QCOMPARE(first.at(1).frequency, slice(3).at(1));
        QVERIFY(first.at(1).value == std::complex<float>(3, 4));
        QVERIFY(second.isEmpty());
    }

    // Parsing reads no further than the reply check() accepted, even when
    // handed other bytes.
    void parseOtherBytesReadsNothing()
    {
        WBQScanSliceCodec codec(slice(3), true);
        QCOMPARE(codec.check(reply(3, {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}})), QString());
        QVector<TScanPoint> first, second;
        // The header still announces 3 points, but these 16 bytes hold a single value, less than
        // one point for both channels. The accepted reply had 56 bytes, so trusting the earlier
        // count would read past the end.
        codec.parse(reply(3, {{1, 2}}), first, second);
        QVERIFY(first.isEmpty());
        QVERIFY(second.isEmpty());
    }

    // Bandwidth index and point count, one byte each, then each frequency
    // as little-endian 64-bit hertz; a slice one request cannot carry gives
    // no payload.
    void requestPayload_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("size");
        QTest::newRow("one point") << 1 << 10;
        // The count travels in one byte, which makes 255 the limit: 2 + 8 * 255 = 2042 bytes. 256
        // would be stored as 0, so that slice gives an empty payload.
        QTest::newRow("most one request carries") << 255 << 2 + 8 * 255;
        QTest::newRow("no points") << 0 << 0;
        QTest::newRow("one past the byte") << 256 << 0;
    }
    void requestPayload()
    {
        QFETCH(int, points);
        QFETCH(int, size);
        const QVector<quint64> frequencies = slice(points);
        const QByteArray payload = WBQScanSliceCodec::requestPayload(7, frequencies);
        QCOMPARE(payload.size(), size);
        // An empty payload has no bytes to index, so the row ends here.
        if (size == 0)
            return;
        QCOMPARE(quint8(payload.at(0)), quint8(7));
        // char may be signed, in which case a count of 255 would read as -1 without the cast.
        QCOMPARE(quint8(payload.at(1)), quint8(points));
        // Frequency k starts at byte 2 + 8 * k, so the second one is at 10. These offsets are not
        // multiples of 8; qFromLittleEndian reads from a byte pointer and needs no alignment.
        for (int k = 0; k < points; ++k)
            QCOMPARE(qFromLittleEndian<quint64>(payload.constData() + 2 + 8 * k), frequencies.at(k));
    }
};

TESSALY_TEST_CLASS(TestWBQScanSliceCodec)
#include "tst_WBQScanSliceCodec.moc"
