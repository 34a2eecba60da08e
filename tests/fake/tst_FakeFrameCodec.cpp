/*
 * Checks the frame codec first against fixed numbers and then against itself. Checksums, the CRC
 * and two whole frames are compared with expected bytes, since a round trip alone would pass if
 * encoder and decoder shared a mistake. The other tests push bytes through a decoder, which keeps
 * unfinished input between calls and hands back a result with an error code and the parsed fields
 * for each frame it has judged. Its buffer and its count of discarded bytes carry over from call
 * to call, so each decoding test starts with a new decoder.
 */
#include "support/FakeCommands.h"
#include "support/FakeFrameCodec.h"
#include "support/TestRegistry.h"

#include <QTest>

using TestSupport::FakeFrame;
using TestSupport::FakeFrameCodec;
namespace Cmd = TestSupport::FakeCommands;

namespace {

// Takes the index before fulltype, while headerChecksum() takes length, fulltype and then index.
// They are all quint16, so swapped arguments still compile.
FakeFrame frame(quint16 command, quint16 index, quint16 fulltype, quint16 argument, const QByteArray& payload = {})
{
    FakeFrame f;
    f.command = command;
    f.frameIndex = index;
    f.fulltype = fulltype;
    f.argument = argument;
    f.payload = payload;
    return f;
}

} // namespace

// Qt Test runs a slot ending in _data first to fill a table, then runs the slot of the same name
// without the suffix once per row.
class TestFakeFrameCodec : public QObject {
    Q_OBJECT
private slots:
    void crcMatchesTheStandardCheckValue()
    {
        QCOMPARE(FakeFrameCodec::crc32(QByteArray("123456789")), 0xCBF43926u);
        // With no input bytes, the start value and the final inversion cancel out to 0.
        QCOMPARE(FakeFrameCodec::crc32(QByteArray()), 0u);
    }

    void checksumFoldsTheSumOnce_data()
    {
        // Rows must stream their values in this column order and with these exact types, hence the
        // quint16 casts: a plain 0 would be an int and abort the test.
        QTest::addColumn<quint16>("command");
        QTest::addColumn<quint16>("length");
        QTest::addColumn<quint16>("fulltype");
        QTest::addColumn<quint16>("index");
        QTest::addColumn<quint16>("argument");
        QTest::addColumn<quint16>("checksum");
        QTest::addColumn<bool>("valid");
        // ~0xD008
        QTest::newRow("no carry") << quint16(0xD008) << quint16(0) << quint16(0) << quint16(0) << quint16(0)
                                  << quint16(0x2FF7) << true;
        // 0xD008 + 0x0C + 0x64 + 0x1234 = 0xE2AC
        QTest::newRow("id reply") << quint16(0xD008) << quint16(12) << quint16(100) << quint16(0x1234)
                                  << quint16(0) << quint16(0x1D53) << true;
        // 0x1FFFE folds to 0xFFFF
        QTest::newRow("one carry") << quint16(0xFFFF) << quint16(0) << quint16(0xFFFF) << quint16(0)
                                   << quint16(0) << quint16(0x0000) << true;
        // 0x1FFFF folds to 0x10000, whose carry is dropped: the checksum is
        // 0xFFFF and the header then fails its own check.
        QTest::newRow("fold overflows") << quint16(0xFFFF) << quint16(0) << quint16(0xFFFF) << quint16(1)
                                        << quint16(0) << quint16(0xFFFF) << false;
        // 4 x 0xFFFF + 1 = 0x3FFFD, which folds to 0x10000 as well.
        QTest::newRow("two carries overflow") << quint16(0xFFFF) << quint16(0xFFFF) << quint16(0xFFFF)
                                              << quint16(0xFFFF) << quint16(1) << quint16(0xFFFF) << false;
    }
    void checksumFoldsTheSumOnce()
    {
        QFETCH(quint16, command);
        QFETCH(quint16, length);
        QFETCH(quint16, fulltype);
        QFETCH(quint16, index);
        QFETCH(quint16, argument);
        QFETCH(quint16, checksum);
        QFETCH(bool, valid);
        // The checksum is the inverted 16-bit sum of the five words, with the carry added back
        // once: 0xFFFF + 0xFFFF = 0x1FFFE, 0xFFFE + 1 = 0xFFFF, inverted 0x0000.
        QCOMPARE(FakeFrameCodec::headerChecksum(command, length, fulltype, index, argument), checksum);
        QCOMPARE(FakeFrameCodec::isHeaderValid(command, length, fulltype, index, argument, checksum), valid);
    }

    void encodesByTheWireRules_data()
    {
        QTest::addColumn<FakeFrame>("frame");
        QTest::addColumn<QByteArray>("wire");
        // Worked by hand: words in wire order, then CRC-32 of bytes 1..12+len.
        QTest::newRow("empty device id request")
            << frame(Cmd::D_GET_DEVICE_ID, 0, 0, 0)
            << QByteArray::fromHex("aa" "08d0" "0000" "0000" "0000" "0000" "f72f" "0912aa82");
        // The payload length 12 travels as 0c00 behind the argument, low byte first like the other
        // words. The checksum 0x1D53 is the one worked out in the "id reply" row above.
        QTest::newRow("device id reply")
            << frame(Cmd::D_GET_DEVICE_ID, 0x1234, 100, 0, QByteArray::fromHex("010000000200000003000000"))
            << QByteArray::fromHex("aa" "08d0" "3412" "6400" "0000" "0c00" "531d"
                                   "010000000200000003000000" "0307b609");
    }
    void encodesByTheWireRules()
    {
        QFETCH(FakeFrame, frame);
        QFETCH(QByteArray, wire);
        const QByteArray bytes = FakeFrameCodec::encode(frame);
        QCOMPARE(bytes.toHex(' '), wire.toHex(' '));
        // The fixed part is a start byte, six words and a four-byte CRC, 17 bytes, so the two rows
        // come to 17 and 17 + 12 = 29.
        QCOMPARE(bytes.size(), FakeFrameCodec::OVERHEAD + frame.payload.size());
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("payloadSize");
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("update chunk") << 512;
        QTest::newRow("largest") << FakeFrameCodec::MAX_PAYLOAD;
    }
    void roundTrip()
    {
        QFETCH(int, payloadSize);
        QByteArray payload(payloadSize, Qt::Uninitialized);
        // The values step through all 256 bytes before they repeat, so 0xAA turns up at index 0,
        // 256 and so on; the 512-byte row has two.
        for (int i = 0; i < payloadSize; ++i)
            payload[i] = char(i * 7 + 0xAA); // start bytes inside the payload too
        // The header fields all hold different values, so two fields swapped on the way would show
        // in the comparison.
        const FakeFrame sent = frame(Cmd::DA_GET_SCAN_DATA, 0xFFFF, 0x1064, 0xBEEF, payload);
        FakeFrameCodec decoder;
        const auto results = decoder.decode(FakeFrameCodec::encode(sent));
        QCOMPARE(results.size(), 1);
        QCOMPARE(int(results[0].error), int(FakeFrameCodec::Error::None));
        QVERIFY(results[0].frame == sent);
        QCOMPARE(decoder.bufferedBytes(), 0);
    }

    void decoderTakesBytesOneByOne()
    {
        // The last payload is nothing but start bytes. They have to pass as data once the header
        // has announced 40 bytes of payload.
        const QVector<FakeFrame> frames = {frame(Cmd::D_GET_DEVICE_ID, 1, 0xFFFF, 0),
                                           frame(Cmd::D_GET_OPTIONS, 2, 100, 0, "SR=1,2"),
                                           frame(Cmd::B_SEND_MAINAPP_CHUNK, 3, 0x1064, 7, QByteArray(40, char(0xAA)))};
        QByteArray stream;
        // Stream length after each frame: 17, then 17 + 23 = 40, then 40 + 57 = 97. Below,
        // got.size() is the index of the frame due next.
        QVector<int> ends;
        for (const FakeFrame& f : frames) {
            stream += FakeFrameCodec::encode(f);
            ends.append(stream.size());
        }
        FakeFrameCodec decoder;
        QVector<FakeFrame> got;
        for (int i = 0; i < stream.size(); ++i) {
            const auto results = decoder.decode(stream.mid(i, 1));
            for (const auto& r : results) {
                QCOMPARE(int(r.error), int(FakeFrameCodec::Error::None));
                // A frame completes exactly with its last byte.
                QCOMPARE(i + 1, ends[got.size()]);
                got.append(r.frame);
            }
        }
        QCOMPARE(got.size(), frames.size());
        for (int i = 0; i < frames.size(); ++i)
            QVERIFY(got[i] == frames[i]);
        QCOMPARE(decoder.bufferedBytes(), 0);
        // Bytes that wait for the rest of their frame must not be counted as discarded.
        QCOMPARE(decoder.discardedBytes(), 0);
    }

    void decoderWaitsForIncompleteFrames()
    {
        const QByteArray wire = FakeFrameCodec::encode(frame(Cmd::D_GET_FIRMWARE_VERSION, 9, 8, 0, QByteArray(12, 1)));
        FakeFrameCodec decoder;
        QVERIFY(decoder.decode(wire.left(12)).isEmpty()); // not yet a header
        QVERIFY(decoder.decode(wire.mid(12, 10)).isEmpty()); // header, part of the payload
        // The frame has 29 bytes. After 12 the 13-byte header is one short; after 22 it is
        // complete with 9 of 12 payload bytes, and nothing has left the buffer yet.
        QCOMPARE(decoder.bufferedBytes(), 22);
        QCOMPARE(decoder.decode(wire.mid(22)).size(), 1);
    }

    void decoderReportsBadFramesAndResynchronises()
    {
        const FakeFrame good = frame(Cmd::D_GET_DEVICE_TYPE, 4, 100, 0);
        QByteArray bad_header = FakeFrameCodec::encode(frame(Cmd::D_GET_DEVICE_ID, 1, 0, 0));
        // Byte 11 is the low byte of the checksum word. The words before it stay intact, so the
        // rejected result still names the command checked below.
        bad_header[11] = char(bad_header[11] ^ 0x01);
        QByteArray bad_crc = FakeFrameCodec::encode(frame(Cmd::D_GET_OPTIONS, 2, 0, 0, "PR=4"));
        // The last byte belongs to the CRC, so header and payload length remain good and the
        // decoder can judge the frame as a whole.
        bad_crc[bad_crc.size() - 1] = char(bad_crc[bad_crc.size() - 1] ^ 0x80);
        const QByteArray garbage = QByteArray::fromHex("0102030405");

        FakeFrameCodec decoder;
        const auto results = decoder.decode(garbage + bad_header + bad_crc + FakeFrameCodec::encode(good));
        // Start bytes inside the rejected frame may be judged as headers of
        // their own (and rejected) before the next real frame is found.
        QVERIFY(results.size() >= 3);
        QCOMPARE(int(results.first().error), int(FakeFrameCodec::Error::HeaderChecksum));
        QCOMPARE(results.first().frame.command, Cmd::D_GET_DEVICE_ID);
        // Counted from the end, because the number of false starts between the two bad frames is
        // left open. The good frame must follow the CRC error directly.
        const auto& crc = results[results.size() - 2];
        QCOMPARE(int(crc.error), int(FakeFrameCodec::Error::Crc));
        QCOMPARE(crc.frame.payload, QByteArray("PR=4"));
        QCOMPARE(int(results.last().error), int(FakeFrameCodec::Error::None));
        QVERIFY(results.last().frame == good);
        // Only a lower bound: what remains of the frame with the bad header is skipped as well, on
        // top of the five garbage bytes.
        QVERIFY(decoder.discardedBytes() >= garbage.size());
        QCOMPARE(decoder.bufferedBytes(), 0);
    }

    void startByteInGarbageIsTakenAsAFrameStart()
    {
        const FakeFrame good = frame(Cmd::D_GET_DEVICE_ID, 4, 100, 0, QByteArray(12, 0));
        FakeFrameCodec decoder;
        // The false header reads on into the real frame: words 0xAA22, 0xD008, 4, 0x64 and 0 need
        // the checksum 0x856C, but 0x000C stands there. The real start byte lies inside those 13
        // bytes, so a rejected header must not be consumed whole.
        const auto results = decoder.decode(QByteArray::fromHex("11aa22") + FakeFrameCodec::encode(good));
        QCOMPARE(results.size(), 2);
        QCOMPARE(int(results[0].error), int(FakeFrameCodec::Error::HeaderChecksum));
        QCOMPARE(int(results[1].error), int(FakeFrameCodec::Error::None));
        QVERIFY(results[1].frame == good);
        QCOMPARE(decoder.discardedBytes(), 2); // 0x11 and 0x22; the false start counts as judged
    }
};

// A Q_OBJECT class defined in a .cpp file needs moc's output included behind it; without the
// include below, the meta-object is missing at link time.
TESSALY_TEST_CLASS(TestFakeFrameCodec)
#include "tst_FakeFrameCodec.moc"
