/*
 * Drives a simulated instrument through the byte stream a host would use. Each test encodes a
 * request, passes it to feed() and decodes the bytes that come back; feed() returns what was
 * written during the call, and signal spies also catch what is written later. The tests start with
 * normal queries and the switch to the bootloader with its firmware upload, go on to damaged
 * requests, and then to injected faults that alter, hold back, split or merge replies. Faults are
 * armed before the request they should hit and are used up by replies, so the order of calls
 * within a test matters.
 */
#include "support/FakeCommands.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFrameCodec.h"
#include "support/FakeInstrument.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using TestSupport::FakeDeviceModel;
using TestSupport::FakeFrame;
using TestSupport::FakeFrameCodec;
using TestSupport::FakeInstrument;
namespace Cmd = TestSupport::FakeCommands;


namespace {

// A host request as the application sends it before it knows the device.
QByteArray request(quint16 command, quint16 index = 5, quint16 argument = 0, const QByteArray& payload = {})
{
    FakeFrame f;
    f.command = command;
    f.frameIndex = index;
    // Replies carry the device's own type here, so a test can tell an answer from an echoed
    // request.
    f.fulltype = 0xFFFF;
    f.argument = argument;
    f.payload = payload;
    return FakeFrameCodec::encode(f);
}

QVector<FakeFrameCodec::Result> decodeAll(const QByteArray& bytes)
{
    // The decoder lives for this call only: an unfinished frame at the end of bytes gives no
    // result and is forgotten.
    FakeFrameCodec decoder;
    return decoder.decode(bytes);
}

// The one good reply in bytes; fails the test otherwise.
FakeFrame onlyReply(const QByteArray& bytes)
{
    const auto results = decodeAll(bytes);
    // An empty reply counts as wrong too. Skipped garbage gives no result of its own and would go
    // unnoticed here.
    if (results.size() != 1 || results[0].error != FakeFrameCodec::Error::None) {
        qWarning() << "expected one good frame in" << bytes.toHex(' ');
        // A helper that returns a value can't use QCOMPARE, which leaves the function with a plain
        // return. The caller's own comparison has to fail on this frame, with its command 0xFFFF
        // and empty payload.
        return FakeFrame{0xFFFF, 0, 0, 0, {}};
    }
    return results[0].frame;
}

// Packs the values low byte first, as the payloads carry them: 1025 = 0x0401 becomes 01 04 00 00.
QByteArray le32(std::initializer_list<quint32> values)
{
    QByteArray out;
    for (quint32 v : values)
        for (int s = 0; s < 32; s += 8)
            out.append(char((v >> s) & 0xFF));
    return out;
}

// Fixes the values that the expected payloads below are built from. The type stays that of the wbq
// preset, 100. The firmware number 0x0304 has two different bytes, so a wrong byte order shows: it
// must arrive as 04 03 00 00.
FakeDeviceModel smallModel()
{
    FakeDeviceModel m = FakeDeviceModel::wbq();
    m.id = {1, 2, 3};
    m.firmware = {1, 2, 0x0304};
    m.options = QStringLiteral("SR=1000000,8800000000;PR=4");
    return m;
}

} // namespace

class TestFakeInstrument : public QObject {
    Q_OBJECT
private slots:
    void answersTheStartupQueries_data()
    {
        // The bootloader rows expect the type 0x1064, which is the application's 100 (0x64) with
        // 0x1000 added.
        QTest::addColumn<bool>("bootloader");
        QTest::addColumn<quint16>("command");
        QTest::addColumn<quint16>("fulltype");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("id") << false << Cmd::D_GET_DEVICE_ID << quint16(100)
                            << QByteArray::fromHex("010000000200000003000000");
        QTest::newRow("type") << false << Cmd::D_GET_DEVICE_TYPE << quint16(100) << QByteArray();
        QTest::newRow("firmware") << false << Cmd::D_GET_FIRMWARE_VERSION << quint16(100)
                                  << QByteArray::fromHex("010000000200000004030000");
        QTest::newRow("options") << false << Cmd::D_GET_OPTIONS << quint16(100)
                                 << QByteArray("SR=1000000,8800000000;PR=4");
        QTest::newRow("bootloader id") << true << Cmd::D_GET_DEVICE_ID << quint16(0x1064)
                                       << QByteArray::fromHex("010000000200000003000000");
        QTest::newRow("bootloader type") << true << Cmd::D_GET_DEVICE_TYPE << quint16(0x1064) << QByteArray();
    }
    void answersTheStartupQueries()
    {
        QFETCH(bool, bootloader);
        QFETCH(quint16, command);
        QFETCH(quint16, fulltype);
        QFETCH(QByteArray, payload);
        FakeInstrument fake(smallModel());
        fake.setBootloader(bootloader);
        // Index and argument are unusual values, so the echo checked below can't come from a
        // default.
        const FakeFrame reply = onlyReply(fake.feed(request(command, 0x4321, 0x77)));
        QCOMPARE(reply.command, command);
        QCOMPARE(reply.fulltype, fulltype);
        QCOMPARE(reply.payload.toHex(' '), payload.toHex(' '));
        // Frame index and argument echo the request.
        QCOMPARE(reply.frameIndex, quint16(0x4321));
        QCOMPARE(reply.argument, quint16(0x77));
        QCOMPARE(fake.receivedFrames().size(), 1);
    }

    void leavesSomeCommandsUnanswered_data()
    {
        QTest::addColumn<bool>("bootloader");
        QTest::addColumn<quint16>("command");
        // Tells the two kinds of silence apart: a keep-alive is understood and needs no answer,
        // while the other rows must also raise signalUnhandledCommand.
        QTest::addColumn<bool>("unhandled");
        QTest::newRow("keep-alive") << false << Cmd::D_KEEP_ALIVE << false;
        QTest::newRow("options in the bootloader") << true << Cmd::D_GET_OPTIONS << true;
        QTest::newRow("update init in the application") << false << Cmd::B_INIT_UPDATE << true;
        QTest::newRow("chunk before update init") << true << Cmd::B_SEND_MAINAPP_CHUNK << true;
        QTest::newRow("sweep without a family handler") << false << Cmd::DA_GET_SCAN_DATA << true;
        QTest::newRow("calibration read without a family handler") << false << Cmd::F_READ_CALIB_RANGE << true;
    }
    void leavesSomeCommandsUnanswered()
    {
        QFETCH(bool, bootloader);
        QFETCH(quint16, command);
        QFETCH(bool, unhandled);
        FakeDeviceModel model = smallModel();
        model.family = QStringLiteral("myb"); // no built-in family handlers
        FakeInstrument fake(model);
        fake.setBootloader(bootloader);
        // The spies must exist before feed(), as the signals are raised while it runs.
        QSignalSpy spy(&fake, &FakeInstrument::signalUnhandledCommand);
        QSignalSpy writes(&fake, &FakeInstrument::signalReplyWritten);
        QVERIFY(fake.feed(request(command)).isEmpty());
        QCOMPARE(writes.size(), 0);
        QCOMPARE(spy.size(), unhandled ? 1 : 0);
        // Even a command nobody handles is recorded, because its frame arrived intact.
        QCOMPARE(fake.receivedFrames().size(), 1);
    }

    void presetsReportTheirFamiliesOptions_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<quint16>("type");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("wbq") << "wbq" << quint16(100) << QStringList{"SR", "PR", "BW"};
        QTest::newRow("jnx") << "jnx" << quint16(8) << QStringList{"SR", "PR", "BW"};
        QTest::newRow("khm") << "khm" << quint16(104) << QStringList{"SR", "PC", "BW", "RFI", "RFO", "MSCAN"};
        QTest::newRow("myb") << "myb" << quint16(140) << QStringList{};
    }
    void presetsReportTheirFamiliesOptions()
    {
        QFETCH(QString, family);
        QFETCH(quint16, type);
        QFETCH(QStringList, keys);
        // The lookup gets the name in capitals, although the rows use small letters, so it must
        // not depend on case.
        const auto model = FakeDeviceModel::preset(family.toUpper());
        QVERIFY(model);
        QCOMPARE(model->type, type);
        FakeInstrument fake(*model);
        const FakeFrame reply = onlyReply(fake.feed(request(Cmd::D_GET_OPTIONS)));
        QCOMPARE(reply.fulltype, type);
        // Every part is KEY=number,number,... with a key the family reads,
        // and SR is a rising pair of frequencies.
        const QStringList parts = QString::fromUtf8(reply.payload).split(';', Qt::SkipEmptyParts);
        QStringList seen;
        for (const QString& part : parts) {
            const int eq = part.indexOf('=');
            // Turns down a part without '=' (-1) as well as one with an empty key (0).
            QVERIFY2(eq > 0, qPrintable(part));
            const QString key = part.left(eq);
            const QStringList values = part.mid(eq + 1).split(',');
            QVERIFY2(keys.contains(key), qPrintable(part));
            for (const QString& v : values) {
                bool ok = false;
                v.toFloat(&ok);
                QVERIFY2(ok, qPrintable(part));
            }
            if (key == "SR") {
                QCOMPARE(values.size(), 2);
                // Compared as 64-bit numbers, since a frequency such as 8800000000 doesn't fit
                // into 32 bits.
                QVERIFY(values[0].toULongLong() < values[1].toULongLong());
            }
            seen.append(key);
        }
        // The order of the options is left open. Since the whole lists are compared, a missing key
        // fails, and so does one that is reported twice.
        std::sort(seen.begin(), seen.end());
        std::sort(keys.begin(), keys.end());
        QCOMPARE(seen, keys);
    }

    void rebootAcknowledgesThenRunsTheBootloader()
    {
        FakeInstrument fake(smallModel());
        QSignalSpy rebooted(&fake, &FakeInstrument::signalRebooted);
        const FakeFrame ack = onlyReply(fake.feed(request(Cmd::A_REBOOT_TO_UPDATE_MODE)));
        QCOMPARE(ack.command, Cmd::A_REBOOT_TO_UPDATE_MODE);
        QCOMPARE(ack.fulltype, quint16(100)); // still the application when it answers
        // The switch is over by the time feed() returns; no event loop has to run in between.
        QCOMPARE(rebooted.size(), 1);
        QVERIFY(fake.isBootloader());
        QCOMPARE(onlyReply(fake.feed(request(Cmd::D_GET_DEVICE_TYPE))).fulltype, quint16(0x1064));
    }

    void bootloaderCollectsTheImage()
    {
        FakeInstrument fake(smallModel());
        fake.setBootloader(true);
        QSignalSpy complete(&fake, &FakeInstrument::signalFirmwareImageComplete);
        // 1025 = 2 x 512 + 1, so the image takes three chunks and the last one holds a single
        // byte.
        QByteArray image(1025, Qt::Uninitialized);
        // i * 31 alone repeats after 256 bytes, which would make the first two chunks equal.
        // Adding i / 512 makes them start with 0, 1 and 2, so chunks stored in the wrong place are
        // noticed.
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(i * 31 + i / 512);

        // The argument announces the number of chunks and the payload the image size in bytes;
        // both are read back below.
        const FakeFrame init = onlyReply(fake.feed(request(Cmd::B_INIT_UPDATE, 1, 3, le32({1025}))));
        QCOMPARE(init.command, Cmd::B_INIT_UPDATE);
        QCOMPARE(fake.firmwareUpdate().declaredSize(), 1025u);
        QCOMPARE(fake.firmwareUpdate().chunkCount(), quint16(3));

        // Chunk 1 is sent twice, as after a reception error on the host.
        const QVector<quint16> order = {0, 1, 1, 2};
        // The argument is the chunk's position in the image, and mid() cuts the last chunk short
        // at the end of the data.
        for (quint16 idx : order) {
            const FakeFrame ack = onlyReply(
                fake.feed(request(Cmd::B_SEND_MAINAPP_CHUNK, quint16(10 + idx), idx, image.mid(idx * 512, 512))));
            QCOMPARE(ack.command, Cmd::B_SEND_MAINAPP_CHUNK);
            QCOMPARE(ack.argument, idx);
            // After the repeated chunk 1 three chunks have come in, but only two different ones.
            // Completion must count positions, not arrivals, and be signalled once.
            QCOMPARE(complete.size(), idx == 2 ? 1 : 0);
        }
        QVERIFY(fake.firmwareUpdate().isComplete());
        QCOMPARE(fake.firmwareUpdate().image(), image);
        // The log keeps the repeat, while the image above holds that chunk once.
        QCOMPARE(fake.firmwareUpdate().chunkLog(), order);
    }

    void oversizedOrStrayChunksAreNotStored()
    {
        FakeInstrument fake(smallModel());
        fake.setBootloader(true);
        // One chunk of four bytes is announced, so 0 is the only valid index. "late" has the right
        // size and can be refused for its index alone.
        fake.feed(request(Cmd::B_INIT_UPDATE, 1, 1, le32({4})));
        fake.feed(request(Cmd::B_SEND_MAINAPP_CHUNK, 2, 1, "late"));          // index past the count
        fake.feed(request(Cmd::B_SEND_MAINAPP_CHUNK, 3, 0, QByteArray(513, 'x'))); // too big
        QVERIFY(!fake.firmwareUpdate().isComplete());
        QVERIFY(fake.firmwareUpdate().image().isEmpty());
        // The refused chunks must leave position 0 free, so the upload can still be finished.
        fake.feed(request(Cmd::B_SEND_MAINAPP_CHUNK, 4, 0, "good"));
        QVERIFY(fake.firmwareUpdate().isComplete());
        QCOMPARE(fake.firmwareUpdate().image(), QByteArray("good"));
    }

    void hostFrameWithBadCrcGetsAResendRequest()
    {
        FakeInstrument fake(smallModel());
        QSignalSpy bad(&fake, &FakeInstrument::signalBadFrame);
        QByteArray wire = request(Cmd::D_GET_DEVICE_ID, 0x0102);
        // A request without payload has 17 bytes, the last four being the CRC. This damages byte
        // 15 and leaves the header readable, which is why the answer can repeat the frame index.
        wire[wire.size() - 2] = char(wire[wire.size() - 2] ^ 0x10);
        const FakeFrame reply = onlyReply(fake.feed(wire));
        QCOMPARE(reply.command, Cmd::O_RESEND_PACKET_FROM_DEVICE);
        QCOMPARE(reply.argument, quint16(0));
        QCOMPARE(reply.frameIndex, quint16(0x0102));
        QCOMPARE(reply.fulltype, quint16(100));
        QVERIFY(reply.payload.isEmpty());
        QCOMPARE(bad.size(), 1);
        QCOMPARE(bad[0][0].value<FakeFrameCodec::Error>(), FakeFrameCodec::Error::Crc);
        // A frame that fails its check is reported through the signal but never recorded as
        // received.
        QVERIFY(fake.receivedFrames().isEmpty());
    }

    void hostFrameWithBadHeaderIsDropped()
    {
        FakeInstrument fake(smallModel());
        QSignalSpy bad(&fake, &FakeInstrument::signalBadFrame);
        QByteArray broken = request(Cmd::D_GET_OPTIONS, 1);
        broken[1] = char(broken[1] ^ 0x01); // command word no longer matches the checksum
        // The good frame behind it is still found and answered.
        const FakeFrame reply = onlyReply(fake.feed(broken + request(Cmd::D_GET_DEVICE_TYPE, 2)));
        QCOMPARE(reply.command, Cmd::D_GET_DEVICE_TYPE);
        // At least one, because a start byte in the rest of the broken frame may be rejected as a
        // header of its own.
        QVERIFY(bad.size() >= 1);
        QCOMPARE(bad[0][0].value<FakeFrameCodec::Error>(), FakeFrameCodec::Error::HeaderChecksum);
        QCOMPARE(fake.receivedFrames().size(), 1);
    }

    // Covers the faults that change the reply itself or drop it. Those that change when or in how
    // many writes it goes out have their own tests below.
    void faultShapesTheNextReplyOnly_data()
    {
        QTest::addColumn<FakeInstrument::Fault>("fault");
        QTest::newRow("bad crc") << FakeInstrument::Fault::BadCrc;
        QTest::newRow("bad header checksum") << FakeInstrument::Fault::BadHeaderChecksum;
        QTest::newRow("truncated") << FakeInstrument::Fault::Truncated;
        QTest::newRow("wrong command") << FakeInstrument::Fault::WrongCommand;
        QTest::newRow("silence") << FakeInstrument::Fault::Silence;
        QTest::newRow("garbage before") << FakeInstrument::Fault::GarbageBefore;
    }
    void faultShapesTheNextReplyOnly()
    {
        QFETCH(FakeInstrument::Fault, fault);
        FakeInstrument fake(smallModel());
        // A clean reply serves as the reference: 13 bytes of header, 12 of payload and 4 of CRC
        // make 29. The later requests repeat index 7, so the replies can be compared byte by byte.
        const QByteArray good = fake.feed(request(Cmd::D_GET_DEVICE_ID, 7));
        QCOMPARE(good.size(), 29);

        fake.injectFault(fault);
        QCOMPARE(fake.faultsLeft(fault), 1);
        const QByteArray shaped = fake.feed(request(Cmd::D_GET_DEVICE_ID, 7));
        QCOMPARE(fake.faultsLeft(fault), 0);
        FakeFrameCodec decoder;
        const auto results = decoder.decode(shaped);

        switch (fault) {
        case FakeInstrument::Fault::BadCrc:
            QCOMPARE(results.size(), 1);
            QCOMPARE(results[0].error, FakeFrameCodec::Error::Crc);
            // The first 25 bytes are header and payload, so the damage is confined to the CRC.
            QCOMPARE(shaped.left(25), good.left(25));
            break;
        case FakeInstrument::Fault::BadHeaderChecksum:
            // More than one result is possible here, as the decoder goes on looking for start
            // bytes behind the bad header.
            QVERIFY(!results.isEmpty());
            QCOMPARE(results[0].error, FakeFrameCodec::Error::HeaderChecksum);
            // Start byte and five words are 11 bytes; the checksum word comes right after them.
            QCOMPARE(shaped.left(11), good.left(11));
            break;
        case FakeInstrument::Fault::Truncated:
            QVERIFY(results.isEmpty());
            QCOMPARE(shaped, good.left(14)); // start byte, header and one payload byte
            break;
        case FakeInstrument::Fault::WrongCommand:
            QCOMPARE(results.size(), 1);
            // The swapped command must come with matching checksums. Otherwise the codec would
            // reject the frame and the host would never see a wrong command.
            QCOMPARE(results[0].error, FakeFrameCodec::Error::None);
            QCOMPARE(results[0].frame.command, Cmd::D_KEEP_ALIVE);
            QCOMPARE(results[0].frame.payload, onlyReply(good).payload);
            break;
        case FakeInstrument::Fault::Silence:
            QVERIFY(shaped.isEmpty());
            QCOMPARE(fake.receivedFrames().size(), 2); // the request itself arrived
            break;
        case FakeInstrument::Fault::GarbageBefore:
            QCOMPARE(shaped, fake.garbage() + good);
            QCOMPARE(results.size(), 1);
            // The garbage must hold no start byte, as that would be judged as a false header and
            // give a second result.
            QCOMPARE(decoder.discardedBytes(), fake.garbage().size());
            break;
        default:
            QFAIL("row without a check");
        }
        // The reply after it is clean again.
        QCOMPARE(fake.feed(request(Cmd::D_GET_DEVICE_ID, 7)), good);
    }

    void faultCountsDownOverReplies()
    {
        FakeInstrument fake(smallModel());
        fake.injectFault(FakeInstrument::Fault::BadCrc, 2);
        fake.setTruncatedLength(3);
        fake.injectFault(FakeInstrument::Fault::Truncated, 1);
        // One reply uses up one count of every armed fault: this one is spoiled and cut to 3
        // bytes, leaving BadCrc at 1 and Truncated at 0. The second reply takes the last BadCrc
        // and the third is clean.
        QCOMPARE(fake.feed(request(Cmd::D_GET_DEVICE_TYPE)).size(), 3); // both faults
        QCOMPARE(decodeAll(fake.feed(request(Cmd::D_GET_DEVICE_TYPE)))[0].error, FakeFrameCodec::Error::Crc);
        QCOMPARE(decodeAll(fake.feed(request(Cmd::D_GET_DEVICE_TYPE)))[0].error, FakeFrameCodec::Error::None);
        fake.injectFault(FakeInstrument::Fault::Silence, 5);
        // Drops the counts that are left, here all five silences.
        fake.clearFaults();
        QVERIFY(!fake.feed(request(Cmd::D_GET_DEVICE_TYPE)).isEmpty());
    }

    void faultAppliesToTheDevicesOwnErrorReply()
    {
        FakeInstrument fake(smallModel());
        fake.injectFault(FakeInstrument::Fault::WrongCommand);
        fake.setWrongCommand(Cmd::D_GET_FIRMWARE_VERSION);
        QByteArray wire = request(Cmd::D_GET_DEVICE_ID);
        // The damaged CRC makes the device ask for a resend. That answer passes through the fault
        // as well, so its command is replaced.
        wire[wire.size() - 1] = char(wire[wire.size() - 1] ^ 0x01);
        QCOMPARE(onlyReply(fake.feed(wire)).command, Cmd::D_GET_FIRMWARE_VERSION);
    }

    void splitWritesArriveInPiecesAndKeepTheOrder()
    {
        FakeInstrument fake(smallModel());
        QSignalSpy writes(&fake, &FakeInstrument::signalReplyWritten);
        // With pieces of 4 bytes, the 29-byte reply makes seven full pieces and one of a single
        // byte.
        fake.setSplitWrites(4, 1);
        fake.injectFault(FakeInstrument::Fault::SplitWrites);
        const QByteArray first = fake.feed(request(Cmd::D_GET_DEVICE_ID));
        // feed() hands back just the first piece. The others are written later, while the event
        // loop runs.
        QCOMPARE(first.size(), 4);
        // A reply due while pieces are pending goes out after them.
        QVERIFY(fake.feed(request(Cmd::D_GET_FIRMWARE_VERSION)).isEmpty());

        QByteArray stream;
        // The macro runs the event loop and evaluates the lambda again until it holds or 5 seconds
        // pass. Each round adds up all writes from the start, so stream has to be cleared first or
        // pieces would be counted twice.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                stream.clear();
                for (const auto& args : writes)
                    stream += args[0].toByteArray();
                return stream.size() == 29 + 29;
            }(),
            5000);
        QCOMPARE(writes.size(), 8 + 1); // 29 bytes in pieces of 4, then the whole second reply
        for (int i = 0; i < 8; ++i)
            QVERIFY(writes[i][0].toByteArray().size() <= 4);
        const auto results = decodeAll(stream);
        QCOMPARE(results.size(), 2);
        QCOMPARE(results[0].frame.command, Cmd::D_GET_DEVICE_ID);
        QCOMPARE(results[1].frame.command, Cmd::D_GET_FIRMWARE_VERSION);
    }

    void mergedWritesPutTwoRepliesInOneWrite()
    {
        FakeInstrument fake(smallModel());
        QSignalSpy writes(&fake, &FakeInstrument::signalReplyWritten);
        fake.injectFault(FakeInstrument::Fault::MergedWrites);
        // The first reply is kept back without any write until the next one is due; both then
        // leave together, the older one in front.
        QVERIFY(fake.feed(request(Cmd::D_GET_DEVICE_ID)).isEmpty());
        QCOMPARE(writes.size(), 0);
        const QByteArray both = fake.feed(request(Cmd::D_GET_FIRMWARE_VERSION));
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0][0].toByteArray(), both);
        const auto results = decodeAll(both);
        QCOMPARE(results.size(), 2);
        QCOMPARE(results[0].frame.command, Cmd::D_GET_DEVICE_ID);
        QCOMPARE(results[1].frame.command, Cmd::D_GET_FIRMWARE_VERSION);
    }

    // The late reply waits for the test; the next request is answered at once.
    void lateReplyIsWrittenWhenReleased()
    {
        FakeInstrument fake(smallModel());
        QSignalSpy writes(&fake, &FakeInstrument::signalReplyWritten);
        fake.injectFault(FakeInstrument::Fault::LateReply);
        QVERIFY(fake.feed(request(Cmd::D_GET_DEVICE_ID)).isEmpty());
        // The fault was used up by the request before, so this reply overtakes the one held back.
        QCOMPARE(onlyReply(fake.feed(request(Cmd::D_GET_FIRMWARE_VERSION))).command, Cmd::D_GET_FIRMWARE_VERSION);
        QCOMPARE(fake.writeLateReplies(), 1);
        // Written in the order version, id, the reverse of the requests. A host has to cope with
        // an answer to an older request.
        QCOMPARE(writes.size(), 2);
        QCOMPARE(onlyReply(writes[1][0].toByteArray()).command, Cmd::D_GET_DEVICE_ID);
        QCOMPARE(fake.writeLateReplies(), 0);
    }

    // A held command's reply waits for the test; replies to other commands
    // before it go out at once, and only its next request is held.
    void replyToACommandIsHeldUntilReleased()
    {
        FakeInstrument fake(smallModel());
        QSignalSpy writes(&fake, &FakeInstrument::signalReplyWritten);
        // Armed by command rather than by count: the id request that follows must not use it up.
        fake.holdReplyTo(Cmd::D_GET_FIRMWARE_VERSION);
        QCOMPARE(onlyReply(fake.feed(request(Cmd::D_GET_DEVICE_ID))).command, Cmd::D_GET_DEVICE_ID);
        QVERIFY(fake.feed(request(Cmd::D_GET_FIRMWARE_VERSION)).isEmpty());
        QCOMPARE(fake.heldReplies(), 1);
        // The hold is spent, so the same command is answered at once while its earlier reply still
        // waits.
        QCOMPARE(onlyReply(fake.feed(request(Cmd::D_GET_FIRMWARE_VERSION))).command, Cmd::D_GET_FIRMWARE_VERSION);
        QCOMPARE(fake.writeLateReplies(), 1);
        QCOMPARE(fake.heldReplies(), 0);
        QCOMPARE(onlyReply(writes.last().at(0).toByteArray()).command, Cmd::D_GET_FIRMWARE_VERSION);
    }

    void handlersAddAndReplaceCommands()
    {
        FakeInstrument fake(smallModel());
        // A family's sweep: echo the requested point count as that many floats.
        fake.setCommandHandler(Cmd::DA_GET_SCAN_DATA, [](FakeInstrument& dev, const FakeFrame& req) {
            // The second payload byte is the number of points, 5 in the request below, which gives
            // 4 x 5 = 20 bytes. The quint8 cast keeps counts above 127 from turning negative where
            // char is signed.
            return std::optional<FakeFrame>(dev.makeReply(req, QByteArray(4 * quint8(req.payload.at(1)), '\0')));
        });
        const FakeFrame sweep = onlyReply(fake.feed(request(Cmd::DA_GET_SCAN_DATA, 3, 1, QByteArray::fromHex("0205"))));
        QCOMPARE(sweep.command, Cmd::DA_GET_SCAN_DATA);
        QCOMPARE(sweep.argument, quint16(1));
        QCOMPARE(sweep.payload.size(), 20);

        // A test that wants a too short id reply replaces the built-in one.
        fake.setCommandHandler(Cmd::D_GET_DEVICE_ID, [](FakeInstrument& dev, const FakeFrame& req) {
            return std::optional<FakeFrame>(dev.makeReply(req, QByteArray(8, '\1')));
        });
        QCOMPARE(onlyReply(fake.feed(request(Cmd::D_GET_DEVICE_ID))).payload.size(), 8);
        // Removing the handler brings the built-in answer with its 12 bytes back, rather than
        // leaving the command unanswered.
        fake.removeCommandHandler(Cmd::D_GET_DEVICE_ID);
        QCOMPARE(onlyReply(fake.feed(request(Cmd::D_GET_DEVICE_ID))).payload.size(), 12);

        // No reply from a handler means silence.
        fake.setCommandHandler(Cmd::D_GET_OPTIONS,
                               [](FakeInstrument&, const FakeFrame&) { return std::optional<FakeFrame>(); });
        QVERIFY(fake.feed(request(Cmd::D_GET_OPTIONS)).isEmpty());
    }

    void resetLinkForgetsPartialInputAndHeldOutput()
    {
        FakeInstrument fake(smallModel());
        QSignalSpy writes(&fake, &FakeInstrument::signalReplyWritten);
        fake.injectFault(FakeInstrument::Fault::MergedWrites);
        fake.feed(request(Cmd::D_GET_DEVICE_TYPE)); // held back
        // A good header whose payload never came: left alone, it would
        // swallow the next frame.
        fake.feed(request(Cmd::D_GET_DEVICE_ID, 6, 0, QByteArray(8, 'x')).left(15));
        fake.resetLink();
        // Tests both halves of the reset: leftover input would swallow this request, and a reply
        // still held back would come out with the answer as a second frame.
        const FakeFrame reply = onlyReply(fake.feed(request(Cmd::D_GET_FIRMWARE_VERSION)));
        QCOMPARE(reply.command, Cmd::D_GET_FIRMWARE_VERSION);
        QCOMPARE(writes.size(), 1);
    }
};

TESSALY_TEST_CLASS(TestFakeInstrument)
#include "tst_FakeInstrument.moc"
