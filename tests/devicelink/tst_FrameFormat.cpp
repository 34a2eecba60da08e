/*
 * Pins the byte layout of device frames and the arithmetic behind them: header word order, 16-bit
 * header checksum, running frame index and closing CRC-32. A test builds a TCommandHeader and
 * passes it to MDeviceMessage::buildFrame(), which stamps index and checksum back into that header
 * and fills the frame buffer. The bytes are then compared with literal hex or with FakeFrameCodec,
 * an independent encoder and decoder. The frame index is static state shared by all headers, so it
 * is reset before each test, and again wherever a row needs a certain index.
 */
#include "core/common/EDeviceCommands.h"
#include "core/managers/MDeviceMessage.h"
#include "core/managers/TCommandHeader.h"
#include "core/managers/TDeviceReply.h"
#include "core/common/modules/Crc32.h"
#include "support/FakeFrameCodec.h"
#include "support/TestRegistry.h"

#include <QDataStream>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using ZData::EDeviceCommands;
using ZData::MDeviceMessage;
using ZData::TCommandHeader;
using TestSupport::FakeFrameCodec;

namespace {

// Reads the 16-bit word at a byte offset of a built frame. There is no bounds check: offset + 1
// has to lie inside the frame, so callers use it after the frame has been built.
quint16 word(const QByteArray& frame, int offset)
{
    return qFromLittleEndian<quint16>(frame.constData() + offset);
}

// A header whose five checksummed words add up to the given sum; what the
// four given words cannot hold goes into the frame index that finalize()
// will stamp next.
TCommandHeader headerWithSum(quint32 sum)
{
    // Filled greedily, at most 0xFFFF each. For 0x2FFFD the first three words become 0xFFFF and
    // the fourth 0, with nothing left over; for 0x4FFFB all four become 0xFFFF and another 0xFFFF
    // remains for the index.
    quint16 words[4] = {0, 0, 0, 0}; // command, fulltype, argument, length
    for (quint16& w : words) {
        w = quint16(qMin<quint32>(sum, 0xFFFF));
        sum -= w;
    }
    // After a reset the first index handed out is 0, so calling nextFrameIndex() n times makes n
    // the next one. The largest rest, 0xFFFF, takes 65535 calls and still does not wrap.
    TCommandHeader::resetFrameIndex();
    for (quint32 i = 0; i < sum; ++i)
        TCommandHeader::nextFrameIndex();
    // The index argument stays 0 because finalize() replaces it, and the checksum stays 0 because
    // a nonzero value would be kept instead of being computed.
    return TCommandHeader(words[0], words[1], words[2], words[3], 0, 0);
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name and the
// suffix _data. The rows are set up before the test body, so a row holds plain values and the body
// does the work on the shared frame index.
class TestFrameFormat : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so that a test may count on index 0 for its first
    // frame whatever ran before it.
    void init() { TCommandHeader::resetFrameIndex(); }

    // The constructor takes command, full type, argument, length, index, checksum, while the wire
    // carries the index second, right after the command. Six different values make any swapped
    // pair show up.
    void constructorOrderDiffersFromMemoryAndWire()
    {
        const TCommandHeader h(0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666);
        QCOMPARE(h.command(), quint16(0x1111));
        QCOMPARE(h.fulltype(), quint16(0x2222));
        QCOMPARE(h.argument(), quint16(0x3333));
        QCOMPARE(h.length(), quint16(0x4444));
        QCOMPARE(h.frameIndex(), quint16(0x5555));
        QCOMPARE(h.checksum(), quint16(0x6666));
        // The frame length counts what follows the header: 0x4444 payload bytes and the 4 bytes of
        // the CRC.
        QCOMPARE(h.frameLength(), quint16(0x4448));

        QByteArray bytes;
        {
            // The stream lives in its own block so that it is finished with the array before the
            // bytes are compared.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // QDataStream is big-endian by default, so the byte order has to be set on the writing
            // and on the reading stream alike. The words used here have two equal bytes and would
            // not show a mix-up; knownEmptyFrameBytes() and the readHeader() test do.
            out.setByteOrder(QDataStream::LittleEndian);
            h.writeTo(out);
        }
        QCOMPARE(bytes.toHex(), QByteArray("111155552222333344446666"));

        QDataStream in(bytes);
        in.setByteOrder(QDataStream::LittleEndian);
        TCommandHeader back;
        back.readFrom(in);
        QCOMPARE(back.command(), h.command());
        QCOMPARE(back.frameIndex(), h.frameIndex());
        QCOMPARE(back.fulltype(), h.fulltype());
        QCOMPARE(back.argument(), h.argument());
        QCOMPARE(back.length(), h.length());
        QCOMPARE(back.checksum(), h.checksum());
    }

    void frameBytesFollowTheWireLayout_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("empty") << QByteArray();
        // The 0xAA inside the payload must go out as it is: the size check would fail if the
        // writer escaped or doubled it.
        QTest::newRow("bytes incl. start byte") << QByteArray::fromHex("01aa02ff00");
    }
    void frameBytesFollowTheWireLayout()
    {
        QFETCH(QByteArray, payload);
        // The caller states the payload length in the header. Index and checksum are given as 0
        // and read back from h after the build.
        TCommandHeader h(quint16(EDeviceCommands::D_GET_DEVICE_ID), 0x0068, 7, quint16(payload.size()), 0, 0);
        QByteArray frame;
        const quint16 size = MDeviceMessage::instance()->buildFrame(h, payload, frame, false);

        // 17 bytes surround the payload: 1 start byte, 12 header bytes and 4 CRC bytes. An empty
        // payload thus gives 17 bytes, the five-byte row 22.
        QCOMPARE(int(size), 17 + payload.size());
        QCOMPARE(frame.size(), 17 + payload.size());
        QCOMPARE(quint8(frame[0]), quint8(0xAA));
        QCOMPARE(word(frame, 1), quint16(0xD008));
        QCOMPARE(word(frame, 3), quint16(0)); // first frame after a reset
        QCOMPARE(word(frame, 5), quint16(0x0068));
        QCOMPARE(word(frame, 7), quint16(7));
        QCOMPARE(word(frame, 9), quint16(payload.size()));
        QCOMPARE(word(frame, 11), h.checksum());
        QCOMPARE(frame.mid(13, payload.size()), payload);
        // The CRC covers the header and the payload but not the start byte, hence the range from
        // offset 1 over 12 bytes plus the payload. The CRC itself follows at offset 13 plus the
        // payload size.
        const QByteArray covered = frame.mid(1, 12 + payload.size());
        QCOMPARE(qFromLittleEndian<quint32>(frame.constData() + 13 + payload.size()),
                 FakeFrameCodec::crc32(covered));
        QVERIFY(h.isChecksumValid());

        // The fake instrument's independent codec reads the same frame.
        FakeFrameCodec codec;
        const auto results = codec.decode(frame);
        // QCOMPARE leaves the test on a mismatch, so the size check also guards the access to
        // results[0] below.
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].error, FakeFrameCodec::Error::None);
        QCOMPARE(results[0].frame.command, quint16(0xD008));
        QCOMPARE(results[0].frame.argument, quint16(7));
        QCOMPARE(results[0].frame.payload, payload);
    }

    // The writer and the fake instrument's codec, written apart from each
    // other, must put the very same bytes on the wire.
    void writerMatchesTheFakeCodec_data()
    {
        QTest::addColumn<quint16>("command");
        QTest::addColumn<quint16>("fulltype");
        QTest::addColumn<quint16>("argument");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("frameIndex"); // the index the frame carries
        QTest::addColumn<bool>("valid");     // the header passes its own check

        const auto command = [](EDeviceCommands c) { return quint16(c); };
        // Two leading bytes and five 64-bit numbers, each written lowest byte first, make 42
        // bytes. 0xAAAAAAAA puts four start bytes in a row into the payload.
        QByteArray scan_request = QByteArray::fromHex("0305");
        for (quint64 hz : {1000000ull, 2500000000ull, 8800000000ull, 0xAAAAAAAAull, 4400000000ull}) {
            for (int shift = 0; shift < 64; shift += 8)
                scan_request.append(char((hz >> shift) & 0xFF));
        }
        // Every third byte is a start byte, so a decoder that looks for 0xAA inside the payload
        // would lose the frame.
        QByteArray chunk(512, '\0');
        for (int i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i % 3 == 0 ? 0xAA : i & 0xFF);
        // 31 is odd, so each run of 256 bytes goes through all byte values once, the start byte
        // included.
        QByteArray scan_reply(4096, '\0');
        for (int i = 0; i < scan_reply.size(); ++i)
            scan_reply[i] = char((i * 31 + 7) & 0xFF);

        QTest::newRow("first after opening: device id") << command(EDeviceCommands::D_GET_DEVICE_ID) << quint16(0xFFFF)
                                                        << quint16(0) << QByteArray() << 0 << true;
        QTest::newRow("device type") << command(EDeviceCommands::D_GET_DEVICE_TYPE) << quint16(0xFFFF) << quint16(0)
                                     << QByteArray() << 2 << true;
        QTest::newRow("firmware version, known type") << command(EDeviceCommands::D_GET_FIRMWARE_VERSION)
                                                      << quint16(100) << quint16(0) << QByteArray() << 4 << true;
        QTest::newRow("keep-alive") << command(EDeviceCommands::D_KEEP_ALIVE) << quint16(23) << quint16(0)
                                    << QByteArray() << 7 << true;
        QTest::newRow("scan request, S21") << command(EDeviceCommands::DA_GET_SCAN_DATA) << quint16(23) << quint16(2)
                                           << scan_request << 10 << true;
        QTest::newRow("scan reply 4 KiB") << command(EDeviceCommands::DA_GET_SCAN_DATA) << quint16(100) << quint16(0)
                                          << scan_reply << 11 << true;
        QTest::newRow("calibration slot") << command(EDeviceCommands::F_READ_CALIB_DATA) << quint16(8) << quint16(3)
                                          << QByteArray::fromHex("0100000020000000") << 300 << true;
        QTest::newRow("init update") << command(EDeviceCommands::B_INIT_UPDATE) << quint16(0x1064) << quint16(3)
                                     << QByteArray::fromHex("01050000") << 0x7FFF << true;
        QTest::newRow("bootloader chunk with start bytes") << command(EDeviceCommands::B_SEND_MAINAPP_CHUNK)
                                                           << quint16(0x1064) << quint16(41) << chunk << 0x8000 << true;
        QTest::newRow("last index before the wrap") << command(EDeviceCommands::D_GET_DEVICE_ID) << quint16(140)
                                                    << quint16(0) << QByteArray() << 0xFFFF << true;
        // Five-word sums at the edges of the single fold (the payload
        // length is one of the five words).
        QTest::newRow("sum 0x2FFFD folds to 0xFFFF") << quint16(0xFFFF) << quint16(0xFFFF) << quint16(0xFFFF)
                                                     << QByteArray() << 0 << true;
        // 0xFFFF + 0xFFFF + 1 is 0x1FFFF. Folding adds the high word 1 to the low word 0xFFFF,
        // which gives 0x10000, and the carry is lost in 16 bits.
        QTest::newRow("sum 0x1FFFF, fold overflows") << quint16(0xFFFF) << quint16(0xFFFF) << quint16(1)
                                                     << QByteArray() << 0 << false;
        QTest::newRow("sum 0x2FFFE, fold overflows") << quint16(0xFFFF) << quint16(0xFFFF) << quint16(0xFFFF)
                                                     << QByteArray() << 1 << false;
        // The three payload bytes count through the length word: 0x2FFFD + 3 + index 0xFFFF is
        // 0x3FFFF. The payload's content plays no part in the header checksum.
        QTest::newRow("sum 0x3FFFF, fold overflows") << quint16(0xFFFF) << quint16(0xFFFF) << quint16(0xFFFF)
                                                     << QByteArray(3, '\xAA') << 0xFFFF << false;
    }
    void writerMatchesTheFakeCodec()
    {
        QFETCH(quint16, command);
        QFETCH(quint16, fulltype);
        QFETCH(quint16, argument);
        QFETCH(QByteArray, payload);
        QFETCH(int, frameIndex);
        QFETCH(bool, valid);

        // As after a port has opened, then frameIndex frames written.
        TCommandHeader::resetFrameIndex();
        for (int i = 0; i < frameIndex; ++i)
            TCommandHeader::nextFrameIndex();
        // The index is not set here, since buildFrame() stamps it: after frameIndex calls on a
        // reset counter the next one is frameIndex itself, up to 0xFFFF in the wrap row.
        TCommandHeader h(command, fulltype, argument, quint16(payload.size()), 0, 0);
        QByteArray frame;
        const quint16 size = MDeviceMessage::instance()->buildFrame(h, payload, frame, false);

        TestSupport::FakeFrame fake;
        fake.command = command;
        fake.frameIndex = quint16(frameIndex);
        fake.fulltype = fulltype;
        fake.argument = argument;
        fake.payload = payload;
        const QByteArray expected = FakeFrameCodec::encode(fake);
        QCOMPARE(frame.size(), expected.size());
        // Compared as spaced hex so that a failure prints readable bytes. The sizes are compared
        // first to tell a wrong length from a wrong byte.
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
        QCOMPARE(int(size), expected.size());
        QCOMPARE(h.frameIndex(), quint16(frameIndex));

        QCOMPARE(h.isChecksumValid(), valid);
        FakeFrameCodec codec;
        const auto results = codec.decode(frame);
        // For a refused header the number of results is left open, and the first one decides.
        // There has to be at least one before it is indexed.
        QVERIFY(!results.isEmpty());
        if (valid) {
            QCOMPARE(results.size(), 1);
            QCOMPARE(results[0].error, FakeFrameCodec::Error::None);
            QVERIFY(results[0].frame == fake);
        } else {
            // The instrument refuses such a header as well.
            QCOMPARE(results[0].error, FakeFrameCodec::Error::HeaderChecksum);
        }
    }

    void knownEmptyFrameBytes()
    {
        // D_GET_DEVICE_TYPE, unknown full type, argument 0, index 0:
        // sum 0xD001 + 0xFFFF = 0x1D000 folds to 0xD001, checksum 0x2FFE.
        TCommandHeader h(quint16(EDeviceCommands::D_GET_DEVICE_TYPE), 0xFFFF, 0, 0, 0, 0);
        QByteArray frame;
        MDeviceMessage::instance()->buildFrame(h, QByteArray(), frame, false);
        QCOMPARE(frame.left(13).toHex(), QByteArray("aa01d00000ffff00000000fe2f"));
        QCOMPARE(h.checksum(), quint16(0x2FFE));
        // Both CRC functions take a begin and an end pointer, the end not included: bytes 1 to 12
        // are the header, and the CRC starts at byte 13 because there is no payload.
        const quint32 crc = ZCore::UtilityModules::Generics::crc32(frame.constData() + 1, frame.constData() + 13);
        QCOMPARE(qFromLittleEndian<quint32>(frame.constData() + 13), crc);
        QCOMPARE(MDeviceMessage::crc32(frame.constData() + 1, frame.constData() + 13), crc);
    }

    // The index belongs to the moment a frame is built, not to the moment its header is
    // constructed.
    void frameIndexAdvancesPerFrameAndWraps()
    {
        QByteArray frame;
        TCommandHeader a(0xD001, 0xFFFF, 0, 0, 0, 0);
        // Copied before either is built, so both start with index 0 and can differ only through
        // what buildFrame() stamps.
        TCommandHeader b = a;
        MDeviceMessage::instance()->buildFrame(a, QByteArray(), frame, false);
        MDeviceMessage::instance()->buildFrame(b, QByteArray(), frame, false);
        QCOMPARE(a.frameIndex(), quint16(0));
        QCOMPARE(b.frameIndex(), quint16(1));
        // Both builds share one buffer. Reading index 1 at offset 3 shows that the second build
        // replaced the first frame and did not append to it.
        QCOMPARE(word(frame, 3), quint16(1));
        QCOMPARE(TCommandHeader::currentFrameIndex(), quint16(1));

        TCommandHeader::resetFrameIndex();
        // Reset leaves the counter one step before 0. The step from 0xFFFF to 0 is therefore both
        // the start after a reset and the wrap after 65536 frames.
        QCOMPARE(TCommandHeader::currentFrameIndex(), quint16(0xFFFF));
        QCOMPARE(TCommandHeader::nextFrameIndex(), quint16(0));
    }

    void writerChecksumAgainstSingleFold_data()
    {
        QTest::addColumn<quint32>("fiveWordSum");
        QTest::addColumn<bool>("valid");
        QTest::newRow("0") << quint32(0) << true;
        QTest::newRow("0xFFFF") << quint32(0xFFFF) << true; // checksum word 0
        // The valid sums at the edge fold to exactly 0xFFFF: here 0xFFFE + 1, for 0x3FFFC it is
        // 0xFFFC + 3, and for 0x4FFFB it is 0xFFFB + 4. One more in the low word and the fold no
        // longer fits 16 bits.
        QTest::newRow("0x1FFFE") << quint32(0x1FFFE) << true;
        QTest::newRow("0x2FFFD") << quint32(0x2FFFD) << true;
        QTest::newRow("0x3FFFC") << quint32(0x3FFFC) << true;
        // Five words of 0xFFFF, the highest sum a header can reach.
        QTest::newRow("0x4FFFB max") << quint32(0x4FFFB) << true;
        // The single fold itself overflows: the instrument's arithmetic
        // cannot express these headers.
        QTest::newRow("0x1FFFF") << quint32(0x1FFFF) << false;
        QTest::newRow("0x2FFFE") << quint32(0x2FFFE) << false;
        QTest::newRow("0x2FFFF") << quint32(0x2FFFF) << false;
        QTest::newRow("0x3FFFD") << quint32(0x3FFFD) << false;
        QTest::newRow("0x3FFFE") << quint32(0x3FFFE) << false;
        QTest::newRow("0x3FFFF") << quint32(0x3FFFF) << false;
    }
    void writerChecksumAgainstSingleFold()
    {
        QFETCH(quint32, fiveWordSum);
        QFETCH(bool, valid);
        TCommandHeader h = headerWithSum(fiveWordSum);
        // Has to come right after headerWithSum(): finalize() takes the next index, and any other
        // frame built in between would use it up and change the sum.
        h.finalize();
        // The rule is written out again rather than calling foldedSum(), so that the test does not
        // confirm the code with itself. For 0x2FFFF, 0xFFFF + 2 is 0x10001, cut to 0x0001, and its
        // complement is 0xFFFE.
        const quint16 expected = quint16(~quint16(quint16(fiveWordSum & 0xFFFF) + quint16(fiveWordSum >> 16)));
        QCOMPARE(h.checksum(), expected);
        QCOMPARE(h.isChecksumValid(), valid);
        // Same verdict as the fake instrument's own arithmetic.
        QCOMPARE(FakeFrameCodec::isHeaderValid(h.command(), h.length(), h.fulltype(), h.frameIndex(), h.argument(),
                                               h.checksum()),
                 valid);
    }

    void foldedSumDropsTheCarryOfTheFold()
    {
        // 0xFFFF + 1 is 0x10000, so 0 remains. Adding the carry back in, as the Internet checksum
        // does, would give 1 here and 3 for the next value, and the checksums would no longer
        // match the instrument's.
        QCOMPARE(TCommandHeader::foldedSum(0x1FFFF), quint16(0x0000));
        QCOMPARE(TCommandHeader::foldedSum(0x3FFFF), quint16(0x0002));
        QCOMPARE(TCommandHeader::foldedSum(0x2FFFD), quint16(0xFFFF));
        QCOMPARE(TCommandHeader::foldedSum(0x1234), quint16(0x1234));
    }

    // A checksum other than 0 in the constructor survives the build, even a wrong one. The index
    // is stamped all the same.
    void givenChecksumIsKept()
    {
        TCommandHeader::nextFrameIndex();
        TCommandHeader::nextFrameIndex(); // next frame: 2
        TCommandHeader h(0xD002, 0x0064, 0, 0, 0, 0xBEEF);
        QByteArray frame;
        MDeviceMessage::instance()->buildFrame(h, QByteArray(), frame, false);
        QCOMPARE(h.frameIndex(), quint16(2));
        QCOMPARE(h.checksum(), quint16(0xBEEF));
        QCOMPARE(word(frame, 11), quint16(0xBEEF));
        QCOMPARE(word(frame, 3), quint16(2));
    }

    // The last argument of buildFrame() says whether a reply is awaited. With true the header's
    // command becomes the awaited one; with false the earlier value stays, so a keep-alive sent
    // meanwhile does not disturb a running request. 0xFFFF stands for no awaited command.
    void awaitFlagSetsTheAwaitedCommandOnly()
    {
        MDeviceMessage* dm = MDeviceMessage::instance();
        // init() resets the frame index alone, so the receiver's own state is cleared here.
        dm->reset();
        QCOMPARE(dm->awaitedCommand(), quint16(0xFFFF));
        QByteArray frame;
        TCommandHeader keep_alive(quint16(EDeviceCommands::D_KEEP_ALIVE), 0xFFFF, 0, 0, 0, 0);
        dm->buildFrame(keep_alive, QByteArray(), frame, false);
        QCOMPARE(dm->awaitedCommand(), quint16(0xFFFF));
        TCommandHeader scan(quint16(EDeviceCommands::DA_GET_SCAN_DATA), 0x0017, 1, 0, 0, 0);
        dm->buildFrame(scan, QByteArray(), frame, true);
        QCOMPARE(dm->awaitedCommand(), quint16(0xDA00));
        dm->buildFrame(keep_alive, QByteArray(), frame, false);
        QCOMPARE(dm->awaitedCommand(), quint16(0xDA00));
        // The instance is shared by the tests, so the awaited scan command must not be left
        // behind.
        dm->reset();
    }

    // The two bytes of each word differ, so a wrong byte order is noticed: 01 10 has to read as
    // 0x1001. The start byte is part of the input and is skipped.
    void readHeaderTakesWireOrderAfterTheStartByte()
    {
        const QByteArray bytes = QByteArray::fromHex("aa011002200330044005500660");
        TCommandHeader h;
        QVERIFY(MDeviceMessage::readHeader(bytes, h));
        QCOMPARE(h.command(), quint16(0x1001));
        QCOMPARE(h.frameIndex(), quint16(0x2002));
        QCOMPARE(h.fulltype(), quint16(0x3003));
        QCOMPARE(h.argument(), quint16(0x4004));
        QCOMPARE(h.length(), quint16(0x5005));
        QCOMPARE(h.checksum(), quint16(0x6006));
        // 13 bytes are needed, the start byte and 12 of header. One less is reported as false.
        QVERIFY(!MDeviceMessage::readHeader(bytes.left(12), h));
    }

    void checkFrameCrc_data()
    {
        QTest::addColumn<int>("crcBytes"); // how many CRC bytes are handed over
        QTest::addColumn<bool>("corrupt");
        QTest::addColumn<bool>("expected");
        QTest::newRow("good") << 4 << false << true;
        QTest::newRow("payload changed") << 4 << true << false;
        QTest::newRow("three bytes") << 3 << false << false;
        QTest::newRow("five bytes") << 5 << false << false;
    }
    void checkFrameCrc()
    {
        QFETCH(int, crcBytes);
        QFETCH(bool, corrupt);
        QFETCH(bool, expected);
        // The length is given explicitly, so the array does not depend on where the literal ends.
        const QByteArray payload("\x01\x02\x03\x04\x05", 5);
        TCommandHeader h(0xDA00, 0x0017, 0, quint16(payload.size()), 0, 0);
        QByteArray frame;
        MDeviceMessage::instance()->buildFrame(h, payload, frame, false);
        QByteArray got = payload;
        if (corrupt)
            got[2] = '\x33';
        QByteArray crc = frame.right(4);
        // Fewer than four bytes are cut from the real CRC, and a fifth is a zero added behind it.
        // In the five-byte row the first four bytes are still right, and the check refuses them
        // for their number.
        crc = crcBytes <= 4 ? crc.left(crcBytes) : crc + QByteArray(crcBytes - 4, '\0');
        QCOMPARE(MDeviceMessage::checkFrameCrc(h, got, crc), expected);
    }

    void shortCrcComparesAgainstZero()
    {
        // A frame whose CRC-32 is 0: four payload bytes are forced so that
        // the register ends at 0xFFFFFFFF (its complement is 0). Then any
        // CRC bytes but four count as the expected value 0.
        TCommandHeader h(0x0001, 0, 0, 4, 0, 0);
        // The 12 header bytes in wire order, as the CRC sees them ahead of the payload. The header
        // is not finalized, since its checksum plays no part in this check; its length 4 matches
        // the payload made below.
        QByteArray covered;
        {
            QDataStream out(&covered, QIODevice::WriteOnly);
            out.setByteOrder(QDataStream::LittleEndian);
            h.writeTo(out);
        }
        const auto& table = ZCore::UtilityModules::Generics::crc32Table();
        // The plain table-driven CRC-32, run over the header without the final complement, so that
        // reg is the state the payload bytes start from.
        quint32 reg = 0xFFFFFFFFu;
        for (char c : covered)
            reg = table[(reg ^ quint8(c)) & 0xFF] ^ (reg >> 8);
        // After four steps the register depends only on the four table
        // indices; pick them from the target's top byte down.
        quint8 idx[4] = {};
        quint32 want = 0xFFFFFFFFu;
        // Works backwards. The shifted register has a zero top byte, so the top byte after a step
        // comes from the table entry alone and tells which entry was used.
        for (int i = 3; i >= 0; --i) {
            int t = 0;
            // The loop has no other end than a match. It relies on the 256 entries of the CRC-32
            // table having 256 different top bytes.
            while ((table[t] >> 24) != (want >> 24))
                ++t;
            idx[i] = quint8(t);
            // Taking the entry out leaves the previous register shifted down by 8, and shifting up
            // restores its upper three bytes. The lowest byte is unknown and stays 0; four steps
            // are few enough for it never to reach the top.
            want = (want ^ table[t]) << 8;
        }
        QByteArray payload(4, '\0');
        for (int i = 0; i < 4; ++i) {
            // Each step uses table entry (register ^ byte), so the byte that selects entry idx[i]
            // is the register's low byte ^ idx[i]. The next line then advances the register with
            // that same entry.
            payload[i] = char(quint8(reg ^ idx[i]));
            reg = table[idx[i]] ^ (reg >> 8);
        }
        const QByteArray all = covered + payload;
        // Confirms the construction before it is relied on below.
        QCOMPARE(MDeviceMessage::crc32(all.constData(), all.constData() + all.size()), 0u);

        QVERIFY(MDeviceMessage::checkFrameCrc(h, payload, QByteArray()));
        QVERIFY(MDeviceMessage::checkFrameCrc(h, payload, QByteArray(3, '\x55')));
        QVERIFY(MDeviceMessage::checkFrameCrc(h, payload, QByteArray(5, '\x55')));
        QVERIFY(MDeviceMessage::checkFrameCrc(h, payload, QByteArray(4, '\0')));
        QVERIFY(!MDeviceMessage::checkFrameCrc(h, payload, QByteArray(4, '\x55')));
    }

    // Queued connections copy their arguments through Qt's meta type system, which has to know the
    // type by its full name. A round trip through QVariant exercises the same copying without a
    // second thread.
    void deviceReplyTravelsInQueuedSignals()
    {
        QVERIFY(ZData::TDeviceReply::registerMetaType() > 0);
        QCOMPARE(QMetaType::type("ZData::TDeviceReply"), qMetaTypeId<ZData::TDeviceReply>());
        ZData::TDeviceReply reply;
        reply.header = TCommandHeader(0xDA00, 0x0017, 2, 3, 9, 0x1234);
        reply.data = QByteArray("abc");
        const QVariant v = QVariant::fromValue(reply);
        const auto back = v.value<ZData::TDeviceReply>();
        QCOMPARE(back.header.checksum(), quint16(0x1234));
        QCOMPARE(back.data, QByteArray("abc"));
    }

    void replyTimeoutPerCommand_data()
    {
        // Commands are stored as quint16, which QTest can hold without a meta type declaration,
        // and are cast back to the enum in the test.
        QTest::addColumn<quint16>("command");
        QTest::addColumn<int>("timeout");
        // Milliseconds. The two bootloader commands get two minutes; the other commands listed get
        // 15 or 10 seconds.
        QTest::newRow("init update") << quint16(EDeviceCommands::B_INIT_UPDATE) << 120000;
        QTest::newRow("chunk") << quint16(EDeviceCommands::B_SEND_MAINAPP_CHUNK) << 120000;
        QTest::newRow("device id") << quint16(EDeviceCommands::D_GET_DEVICE_ID) << 15000;
        QTest::newRow("scan") << quint16(EDeviceCommands::DA_GET_SCAN_DATA) << 15000;
        QTest::newRow("calib data") << quint16(EDeviceCommands::F_WRITE_CALIB_DATA) << 15000;
        QTest::newRow("firmware version") << quint16(EDeviceCommands::D_GET_FIRMWARE_VERSION) << 10000;
        QTest::newRow("read calib data") << quint16(EDeviceCommands::F_READ_CALIB_DATA) << 10000;
        QTest::newRow("reboot") << quint16(EDeviceCommands::A_REBOOT_TO_UPDATE_MODE) << 10000;
    }
    void replyTimeoutPerCommand()
    {
        QFETCH(quint16, command);
        QFETCH(int, timeout);
        QCOMPARE(MDeviceMessage::replyTimeoutFor(EDeviceCommands(command)), timeout);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below, after the full
// declaration.
TESSALY_TEST_CLASS(TestFrameFormat)
#include "tst_FrameFormat.moc"
