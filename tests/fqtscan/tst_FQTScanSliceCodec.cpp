/*
 * Checks how a slice of frequencies is turned into a request and how the reply is stored. A reply
 * goes through three steps in order: check() refuses a payload that does not fit its count,
 * pointCount() says how many points may be kept, and parse() writes them into the channels from
 * the slice's first point on. The fake levels build the payload and also give the values expected
 * back, so both sides work from the same frequency.
 */
#include "core/services/fqtest/ds/FQTScanSliceCodec.h"
#include "support/FakeFqtLevels.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZData::FQT::TFQTScanPoint;
using ZData::FQT::DS::FQTScanSliceCodec;
using TestSupport::FakeFqtLevels;

namespace {

// Frequencies 1 kHz apart: sliceOf(3, 2000000) gives 2000000, 2001000 and 2002000. A length of 0
// gives an empty slice, which the row with the empty payload uses.
QVector<quint64> sliceOf(int n, quint64 first_hz)
{
    QVector<quint64> slice;
    for (int k = 0; k < n; ++k)
        slice.append(first_hz + quint64(k) * 1000);
    return slice;
}

} // namespace

class TestFQTScanSliceCodec : public QObject {
    Q_OBJECT

private slots:
    void requestPayload()
    {
        const QByteArray payload = FQTScanSliceCodec::requestPayload({1000000, 8800000000ull});
        // Eight bytes for each frequency, lowest byte first, with nothing before or between them:
        // 1000000 is 0x0F4240 and goes out as 40 42 0f. The second value does not fit in 32 bits,
        // so it would show a cut to four bytes.
        QCOMPARE(payload, QByteArray::fromHex("40420f0000000000" "0058850c02000000"));
    }

    // What is stored of a reply: never more than the slice asked for, the
    // payload holds or the argument announces; a payload short of its
    // count, or not made of whole points, is refused.
    void replies_data()
    {
        QTest::addColumn<int>("announced");
        QTest::addColumn<int>("slice_length");
        QTest::addColumn<int>("sent_points");
        QTest::addColumn<int>("cut_bytes");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("stored");

        QTest::newRow("as asked") << 40 << 40 << 40 << 0 << false << 40;
        // The 41st point has no frequency in the slice, so it is dropped without refusing the
        // rest.
        QTest::newRow("count and payload above the slice") << 41 << 40 << 41 << 0 << false << 40;
        QTest::newRow("count above the payload") << 41 << 40 << 40 << 0 << true << 0;
        // Two bytes short leaves the 40th point incomplete, and the whole reply is refused, not
        // just that point.
        QTest::newRow("payload not whole points") << 40 << 40 << 40 << 2 << true << 0;
        // The 40th point is in the payload but was not announced, so it is left out.
        QTest::newRow("count below the slice") << 39 << 40 << 40 << 0 << false << 39;
        QTest::newRow("count 0") << 0 << 40 << 40 << 0 << false << 0;
        QTest::newRow("empty payload, count 0") << 0 << 40 << 0 << 0 << false << 0;
        // The largest count that 16 bits can hold.
        QTest::newRow("count 65535 on a short payload") << 65535 << 40 << 40 << 0 << true << 0;
    }

    void replies()
    {
        QFETCH(int, announced);
        QFETCH(int, slice_length);
        QFETCH(int, sent_points);
        QFETCH(int, cut_bytes);
        QFETCH(bool, refused);
        QFETCH(int, stored);

        // The third slice of a sweep by 40, so that the offset into the channels is tested too.
        const quint32 first = 80;
        const QVector<quint64> slice = sliceOf(slice_length, 2000000);
        QByteArray payload = FakeFqtLevels::replyPayload(sliceOf(sent_points, 2000000));
        payload.chop(cut_bytes);
        // check() returns a text that is empty when the payload is acceptable.
        QCOMPARE(!FQTScanSliceCodec::check(quint16(announced), payload).isEmpty(), refused);
        if (refused)
            return;
        const int count = FQTScanSliceCodec::pointCount(quint16(announced), slice.size(), payload);
        QCOMPARE(count, stored);

        FQTScanSliceCodec::Channels channels;
        channels[1].resize(200); // longer than the slice's end: kept as it is
        // Asking for more than the slice still reads no frequency past it.
        FQTScanSliceCodec::parse(payload, slice, first, announced, channels);
        // The channel grows to the end of the stored points, 80 + 40 = 120. With nothing stored it
        // still grows to 80.
        QCOMPARE(channels[0].size(), int(first) + stored);
        QCOMPARE(channels[1].size(), 200);
        QCOMPARE(channels[2].size(), int(first) + stored);
        // The places before the slice are left at zero.
        QCOMPARE(channels[0].at(0).frequency, quint64(0));
        for (int h = 0; h < stored; ++h) {
            const double hz = double(slice.at(h));
            const int i = int(first) + h;
            QCOMPARE(channels[0].at(i).frequency, slice.at(h));
            QCOMPARE(channels[1].at(i).frequency, slice.at(h));
            // The channels are reflected, incident and transmitted, in this order. Levels are kept
            // as float, so the expected double is narrowed the same way before comparing.
            QCOMPARE(channels[0].at(i).level, float(FakeFqtLevels::reflected(hz)));
            QCOMPARE(channels[1].at(i).level, float(FakeFqtLevels::incident(hz)));
            QCOMPARE(channels[2].at(i).level, float(FakeFqtLevels::transmitted(hz)));
        }
    }
};

TESSALY_TEST_CLASS(TestFQTScanSliceCodec)
#include "tst_FQTScanSliceCodec.moc"
