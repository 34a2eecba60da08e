/*
 * Tests the byte layout of a scan slice in both directions. A request packs the frequency range,
 * the point count and three option bytes into 21 bytes. A reply carries all frequencies and then
 * all levels as little-endian 4-byte floats, and its length alone gives the number of points.
 * Parsing pairs the two halves by index and turns levels outside a plausible range into NaN.
 */
#include "core/services/khm/ds/KHMScanSliceCodec.h"
#include "support/TestRegistry.h"

#include <QDataStream>
#include <QTest>
#include <cmath>
#include <limits>

using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::DS::KHMScanSliceCodec;

namespace {

// n frequencies (MHz), then n levels, then the extra bytes.
QByteArray replyOf(int n, int extra)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // Both settings differ from the QDataStream defaults, which are big-endian and write a float
    // as eight bytes.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (int k = 0; k < n; ++k)
        stream << float(24.0 + k);
    for (int k = 0; k < n; ++k)
        stream << float(-100.0 + 0.5 * k);
    // Filler behind the levels, for replies whose length is not a multiple of 8.
    data.append(QByteArray(extra, '\x7f'));
    return data;
}

} // namespace

class TestKHMScanSliceCodec : public QObject {
    Q_OBJECT

private slots:
    void requestBytes_data()
    {
        QTest::addColumn<quint64>("start");
        QTest::addColumn<quint64>("stop");
        QTest::addColumn<quint16>("count");
        QTest::addColumn<quint8>("bw");
        QTest::addColumn<quint8>("mode");
        QTest::addColumn<quint8>("rfi");
        QTest::addColumn<QByteArray>("hex");
        // Start and stop take eight bytes each, the count two, all lowest byte first, then bw,
        // mode and rfi one byte each: 8 + 8 + 2 + 3 = 21. The count 1000 is 0x03e8 and appears as
        // e8 03.
        QTest::newRow("first default range") << quint64(24000000) << quint64(1000000000) << quint16(1000)
                                             << quint8(0) << quint8(0) << quint8(1)
                                             << QByteArray("00 36 6e 01 00 00 00 00 00 ca 9a 3b 00 00 00 00 e8 03 00 "
                                                           "00 01");
        QTest::newRow("first S21 slice") << quint64(24000000) << quint64(219591182) << quint16(100) << quint8(2)
                                         << quint8(1) << quint8(0)
                                         << QByteArray("00 36 6e 01 00 00 00 00 0e b2 16 0d 00 00 00 00 64 00 02 "
                                                       "01 00");
        // Both frequencies exceed 32 bits: 12000000000 is 0x2cb417800, so its fifth byte is 02. A
        // value cut to four bytes would fail here.
        QTest::newRow("12 GHz, bytes 255") << quint64(11000000000ull) << quint64(12000000000ull) << quint16(1)
                                           << quint8(255) << quint8(255) << quint8(255)
                                           << QByteArray("00 ae a6 8f 02 00 00 00 00 78 41 cb 02 00 00 00 01 00 ff "
                                                         "ff ff");
    }
    void requestBytes()
    {
        QFETCH(quint64, start);
        QFETCH(quint64, stop);
        QFETCH(quint16, count);
        QFETCH(quint8, bw);
        QFETCH(quint8, mode);
        QFETCH(quint8, rfi);
        QFETCH(QByteArray, hex);
        const QByteArray payload = KHMScanSliceCodec::requestPayload(start, stop, count, bw, mode, rfi);
        QCOMPARE(payload.size(), 21);
        QCOMPARE(payload.toHex(' '), hex);
    }

    // n = payload length / 8: frequencies first, then levels; bytes past
    // 8 n are ignored.
    void replyPoints_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("points");
        QTest::newRow("empty") << QByteArray() << 0;
        // Less than the eight bytes of one point, so no point is read.
        QTest::newRow("4 bytes") << QByteArray(4, '\x01') << 0;
        QTest::newRow("one point") << replyOf(1, 0) << 1;
        // 804 / 8 gives 100 points with 4 bytes left over. The levels start at byte 400; taking
        // half the payload length, 402, would misread every one of them.
        QTest::newRow("804 bytes") << replyOf(100, 4) << 100;
        QTest::newRow("807 bytes") << replyOf(100, 7) << 100;
        QTest::newRow("1000 points") << replyOf(1000, 0) << 1000;
        QTest::newRow("1020 points") << replyOf(1020, 0) << 1020;
    }
    void replyPoints()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, points);
        QCOMPARE(KHMScanSliceCodec::pointCount(payload.size()), points);
        // Larger than any reply here, so the size check below proves that parseReply shrinks the
        // vector to the points it read, down to 0 for an empty payload.
        QVector<KHMScanPoint> out(3000);
        QCOMPARE(KHMScanSliceCodec::parseReply(payload, out), points);
        QCOMPARE(out.size(), points);
        // The levels start at 4 n whatever bytes follow them.
        for (int k = 0; k < points; ++k) {
            QCOMPARE(out.at(k).frequency, float(24.0 + k));
            QCOMPARE(out.at(k).level, float(-100.0 + 0.5 * k));
        }
    }

    // A level no instrument reports is read as not measured (NaN), so no
    // average or hold downstream takes it; every other level is kept.
    void replyLevelBeyondAnyInstrument_data()
    {
        QTest::addColumn<float>("sent");
        QTest::addColumn<bool>("measured");
        // The rows bracket the accepted range: -10000 is still kept, while 10000.5 and -100000 are
        // not. Infinity is rejected like any other value out of range.
        QTest::newRow("-3.4e38") << -3.4e38f << false;
        QTest::newRow("3.4e38") << 3.4e38f << false;
        QTest::newRow("-1e5") << -1.0e5f << false;
        QTest::newRow("10000.5") << 10000.5f << false;
        QTest::newRow("-inf") << -std::numeric_limits<float>::infinity() << false;
        QTest::newRow("-10000") << -10000.0f << true;
        QTest::newRow("-1089") << -1089.0f << true;
        QTest::newRow("-150") << -150.0f << true;
        QTest::newRow("20") << 20.0f << true;
    }
    void replyLevelBeyondAnyInstrument()
    {
        QFETCH(float, sent);
        QFETCH(bool, measured);
        QByteArray payload;
        QDataStream stream(&payload, QIODevice::WriteOnly);
        stream.setByteOrder(QDataStream::LittleEndian);
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        // Two points: the frequencies 100 and 101, then their levels -50 and the one under test.
        stream << 100.0f << 101.0f << -50.0f << sent;
        // Starts empty, so here the parser has to grow the vector itself.
        QVector<KHMScanPoint> out;
        QCOMPARE(KHMScanSliceCodec::parseReply(payload, out), 2);
        // A rejected level affects nothing else: the first point keeps its level and the second
        // its frequency, and the count stays 2.
        QCOMPARE(out.at(0).level, -50.0f);
        QCOMPARE(out.at(1).frequency, 101.0f);
        // NaN is tested with isnan, as it never compares equal to itself under ==.
        if (measured)
            QCOMPARE(out.at(1).level, sent);
        else
            QVERIFY2(std::isnan(out.at(1).level), qPrintable(QString::number(double(out.at(1).level))));
    }
};

TESSALY_TEST_CLASS(TestKHMScanSliceCodec)
#include "tst_KHMScanSliceCodec.moc"
