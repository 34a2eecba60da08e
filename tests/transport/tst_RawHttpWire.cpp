/*
 * Pins down how RawHttpWire turns response bytes into an outcome and a body, with no socket
 * involved. Two data tables share one helper, which replays each response whole, in every
 * two-piece cut and byte by byte, and expects the same result from each run; the first table has
 * roomy limits, the second tight ones that short responses can reach. Two further tests drive a
 * parser by hand through feed(), connectionClosed() and reset(), because a broken response, or a
 * body that ends with the connection, depends on the order of these calls.
 */
#include "core/managers/dm/transport/RawHttpWire.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZData::Transport::RawHttpWire;
using Result = RawHttpWire::EResult;

// QTest columns and QFETCH carry Result through Qt's meta-type system, which has to know the enum.
Q_DECLARE_METATYPE(RawHttpWire::EResult)

namespace {

constexpr int MAX_HEAD = 1024;
// Two rows sit exactly one byte above this: Content-Length 4097 and chunk size 1001, which is hex
// for 4097. Change them together with the limit.
constexpr int MAX_BODY = 4096;

// Feeds the pieces in order; the result after the last one.
Result feedAll(RawHttpWire& wire, const QList<QByteArray>& pieces)
{
    // Feeding goes on after COMPLETE or BROKEN, so a finished parser has to repeat its outcome.
    // With length 2 and "hello" sent bytewise, COMPLETE is reached at the "e" and must still come
    // back for the three bytes after it. An empty list gives INCOMPLETE.
    Result result = Result::INCOMPLETE;
    for (const QByteArray& piece : pieces)
        result = wire.feed(piece);
    return result;
}

} // namespace

// The response parser of the raw wire, over bytes alone: the outcome of a
// response never depends on how its bytes were cut into reads.
class TestRawHttpWire : public QObject {
    Q_OBJECT
    // Every cut in two, and one byte at a time, give the outcome.
    static void checkCuts(const QByteArray& response, Result result, const QByteArray& body, int max_head,
                          int max_body)
    {
        QList<QList<QByteArray>> cuts;
        cuts.append({response});
        // Starting at 1 and stopping before the size keeps both halves non-empty. A response of n
        // bytes is run n + 1 times: whole, n - 1 cuts in two, and bytewise.
        for (int at = 1; at < response.size(); ++at)
            cuts.append({response.left(at), response.mid(at)});
        QList<QByteArray> bytes;
        for (char c : response)
            bytes.append(QByteArray(1, c));
        cuts.append(bytes);

        // One parser serves all the cuts, so reset() is tested along the way: state left over from
        // one run would spoil the next.
        RawHttpWire wire(max_head, max_body);
        for (const QList<QByteArray>& pieces : cuts) {
            wire.reset();
            const Result got = feedAll(wire, pieces);
            // A failed check returns from this helper only, not from the test that called it, so
            // callers do nothing afterwards. The message names the cut: 2 pieces, first 7 bytes,
            // means at was 7.
            QVERIFY2(got == result, qPrintable(QStringLiteral("cut into %1 pieces, first %2 bytes")
                                                   .arg(pieces.size())
                                                   .arg(pieces.first().size())));
            // Rows with another result carry an empty body only to fill the column.
            if (result == Result::COMPLETE)
                QCOMPARE(wire.body(), body);
        }
    }

private slots:
    void outcomeDoesNotDependOnTheCuts_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QByteArray>("body");
        const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Well-formed chunks placed after a bad part. A parser that skipped the fault and resumed
        // here would end COMPLETE with the body WRONG, so the rows tell stopping from recovering.
        const QByteArray tail = "5\r\nWRONG\r\n0\r\n\r\n";

        QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << Result::COMPLETE
                                << QByteArray("hello");
        QTest::newRow("length, bytes beyond it") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello")
                                                 << Result::COMPLETE << QByteArray("he");
        QTest::newRow("length 0") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n") << Result::COMPLETE
                                  << QByteArray();
        QTest::newRow("chunks") << chunked + "3\r\nhel\r\n2;x=y\r\nlo\r\n0\r\n\r\n" << Result::COMPLETE << QByteArray("hello");
        QTest::newRow("chunks, upper-case size") << chunked + "A\r\n0123456789\r\n0\r\n\r\n" << Result::COMPLETE
                                                 << QByteArray("0123456789");
        // The length "x" is no number and would break the response by itself, as 5a does below;
        // chunked coding has to take precedence before the length is judged.
        QTest::newRow("chunks win over a length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: x\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n")
            << Result::COMPLETE << QByteArray("ok");
        QTest::newRow("length not a number") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5a\r\n\r\nhello")
                                             << Result::BROKEN << QByteArray();
        QTest::newRow("length negative") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nhello")
                                         << Result::BROKEN << QByteArray();
        QTest::newRow("length beyond the limit") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4097\r\n\r\nhello")
                                                 << Result::TOO_LARGE << QByteArray();
        QTest::newRow("size not hex") << chunked + "zz\r\n" + tail << Result::BROKEN << QByteArray();
        // Five data bytes do follow, so taking the leading 5 and dropping the x would yield a
        // valid chunk. The whole field has to be hex digits, which also rules out the 0x prefix in
        // the next row.
        QTest::newRow("size with junk") << chunked + "5x\r\nWRONG\r\n" + tail << Result::BROKEN << QByteArray();
        QTest::newRow("size with prefix") << chunked + "0x5\r\nWRONG\r\n" + tail << Result::BROKEN << QByteArray();
        QTest::newRow("size empty") << chunked + "\r\n" + tail << Result::BROKEN << QByteArray();
        QTest::newRow("size line ends in LF only") << chunked + "5\nWRONG\r\n" + tail << Result::BROKEN << QByteArray();
        // WRONG fills the declared 5 bytes; the next two must be CR and LF, and here they are XX.
        QTest::newRow("data without CRLF") << chunked + "5\r\nWRONGXX" + tail << Result::BROKEN << QByteArray();
        QTest::newRow("data with LF only") << chunked + "5\r\nWRONG\n" + tail << Result::BROKEN << QByteArray();
        // Judged by the declared size: only 3 of the 4097 bytes are there.
        QTest::newRow("chunk beyond the limit") << chunked + "1001\r\nabc" << Result::TOO_LARGE << QByteArray();
    }
    void outcomeDoesNotDependOnTheCuts()
    {
        QFETCH(QByteArray, response);
        QFETCH(Result, result);
        QFETCH(QByteArray, body);
        checkCuts(response, result, body, MAX_HEAD, MAX_BODY);
    }

    // The limits hold for what the response declares and holds, not for how
    // much of it one read brought.
    void limitsDoNotDependOnTheCuts_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QByteArray>("body");
        const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        QByteArray small_chunks;
        for (int i = 0; i < 30; ++i)
            small_chunks += "1\r\nx\r\n";

        QTest::newRow("head over the limit") << "HTTP/1.1 200 OK\r\nX: " + QByteArray(50, 'a') + "\r\n\r\nok"
                                             << Result::TOO_LARGE << QByteArray();
        // Exactly 64 bytes with the closing blank line: 17 for the status line, 19 for the length
        // line, 3 + 21 for X, and 4 for the two line ends.
        QTest::newRow("head at the limit") << "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX: " + QByteArray(21, 'a')
                                                  + "\r\n\r\nok"
                                           << Result::COMPLETE << QByteArray("ok");
        QTest::newRow("length, bytes past it over the limit")
            << "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok" + QByteArray(200, 'z') << Result::COMPLETE
            << QByteArray("ok");
        // 30 chunks of 6 bytes make 180 on the wire, above 128, but only 30 bytes of body. The
        // limit counts the decoded data.
        QTest::newRow("chunks over the limit on the wire only") << chunked + small_chunks + "0\r\n\r\n"
                                                                << Result::COMPLETE << QByteArray(30, 'x');
        QTest::newRow("body without length over the limit") << "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(129, 'z')
                                                            << Result::TOO_LARGE << QByteArray();
        // 2 + 63 = 65 characters before the CRLF are one too many, while the 64 of the next row
        // pass, so the CRLF is not counted.
        QTest::newRow("size line over the limit") << chunked + "1;" + QByteArray(63, 'e') + "\r\nx\r\n0\r\n\r\n"
                                                  << Result::TOO_LARGE << QByteArray();
        QTest::newRow("size line at the limit") << chunked + "1;" + QByteArray(62, 'e') + "\r\nx\r\n0\r\n\r\n"
                                                << Result::COMPLETE << QByteArray("x");
        QTest::newRow("fuzz: long head in one read")
            << QByteArray::fromBase64("gUhUVFAvMS4x4M3Pz9+wtNIKVHJhbnNmZXItcmFuc2Zlci1FbmNvZGluZzogY2h1bmtlZA0KMjt4PXkNCmxvRW5jb2Rpbmc6IGNodW5rZWQNCjI7eD15DQpsby0KMA0KDQo=")
            << Result::TOO_LARGE << QByteArray();
    }
    void limitsDoNotDependOnTheCuts()
    {
        QFETCH(QByteArray, response);
        QFETCH(Result, result);
        QFETCH(QByteArray, body);
        checkCuts(response, result, body, 64, 128);
    }

    // Whatever follows a broken part is not read.
    void brokenResponseTakesNothingMore()
    {
        RawHttpWire wire(MAX_HEAD, MAX_BODY);
        QCOMPARE(wire.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"), Result::BROKEN);
        QCOMPARE(wire.failure(), QString("invalid chunk size: zz"));
        // A complete, valid chunk sequence changes nothing now, nor does the end of the
        // connection; only reset() makes the parser usable again.
        QCOMPARE(wire.feed("5\r\nWRONG\r\n0\r\n\r\n"), Result::BROKEN);
        QCOMPARE(wire.connectionClosed(), Result::BROKEN);
        wire.reset();
        QCOMPARE(wire.feed("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"), Result::COMPLETE);
        QCOMPARE(wire.body(), QByteArray("ok"));
    }

    void bodyWithoutLengthEndsWithTheConnection()
    {
        RawHttpWire wire(MAX_HEAD, MAX_BODY);
        // With neither a length nor chunks the parser cannot know the end, so it stays INCOMPLETE
        // until connectionClosed() declares the body finished.
        QCOMPARE(wire.feed("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nhel"), Result::INCOMPLETE);
        QCOMPARE(wire.feed("lo"), Result::INCOMPLETE);
        QCOMPARE(wire.connectionClosed(), Result::COMPLETE);
        QCOMPARE(wire.body(), QByteArray("hello"));
        QCOMPARE(wire.contentType(), QString("text/plain"));

        // A chunked body cut off by the end of the connection is no body.
        wire.reset();
        // The chunk declares 5 bytes and brings 3. Those 3 are reported through cutOffBytes(),
        // while body() stays empty so that no partial data passes for a result.
        QCOMPARE(wire.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel"), Result::INCOMPLETE);
        QCOMPARE(wire.connectionClosed(), Result::CUT_OFF);
        QCOMPARE(wire.cutOffBytes(), 3);
        QVERIFY(wire.body().isEmpty());

        // Nor does a head that never ended, or a body with a length, end so.
        wire.reset();
        QCOMPARE(wire.feed("HTTP/1.1 200 OK\r\n"), Result::INCOMPLETE);
        // INCOMPLETE here, not CUT_OFF: that outcome is expected for the chunked body above, not
        // for an unfinished head or a short counted body.
        QCOMPARE(wire.connectionClosed(), Result::INCOMPLETE);
        wire.reset();
        QCOMPARE(wire.feed("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel"), Result::INCOMPLETE);
        QCOMPARE(wire.connectionClosed(), Result::INCOMPLETE);
    }
};

TESSALY_TEST_CLASS(TestRawHttpWire)
#include "tst_RawHttpWire.moc"
