/*
 * Checks how payload bytes are turned into request bodies and query values, and how text in a
 * reply is turned back into bytes. The first tables pin the exact output for each posting mode.
 * The next ones cover the lenient base64 and hex decoders, then decodeValue(), which has to choose
 * between them from the text and from whether the request was posted in hex. The round trip at the
 * end joins both halves, feeding the body and content type from postBody() into extractPayload().
 */
#include "core/managers/dm/transport/BridgePayloadCodec.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZData::Transport::BridgePayloadCodec;

class TestBridgePayloadCodec : public QObject {
    Q_OBJECT
private slots:
    void postBody_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // Picked so that the encodings differ: the first two base64 digits are the ones that
        // change between the alphabets, "+/" against "-_", and four bytes leave a last group that
        // needs two padding signs.
        const QByteArray bytes = QByteArray::fromHex("fbff00aa");
        QTest::newRow("raw") << int(BridgePayloadCodec::POST_RAW) << bytes << QByteArray("application/octet-stream")
                             << bytes;
        // JSON carries standard base64, padding and all.
        QTest::newRow("json") << int(BridgePayloadCodec::POST_JSON_BASE64) << bytes << QByteArray("application/json")
                              << QByteArray("{\"k\":\"+/8Aqg==\"}");
        // A form gives "+" and "=" meanings of their own, so the value uses the URL alphabet and
        // drops the padding.
        QTest::newRow("form base64url") << int(BridgePayloadCodec::POST_FORM_BASE64) << bytes
                                        << QByteArray("application/x-www-form-urlencoded") << QByteArray("k=-_8Aqg");
        QTest::newRow("form hex") << int(BridgePayloadCodec::POST_FORM_HEX) << bytes
                                  << QByteArray("application/x-www-form-urlencoded") << QByteArray("k=fbff00aa");
        // A mode that matches no known one falls back to raw and is not rejected.
        QTest::newRow("unknown mode is raw") << 9 << bytes << QByteArray("application/octet-stream") << bytes;
    }
    void postBody()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        const BridgePayloadCodec::TBody out = BridgePayloadCodec::postBody(mode, "k", payload);
        QCOMPARE(out.contentType, contentType);
        QCOMPARE(out.body, body);
    }

    // Only the hex form mode gives hex in a query. The others give base64url, even JSON, whose
    // body would carry the same bytes as "+/8=".
    void queryValue_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("hex") << int(BridgePayloadCodec::POST_FORM_HEX) << QByteArray("fbff");
        QTest::newRow("base64url otherwise") << int(BridgePayloadCodec::POST_JSON_BASE64) << QByteArray("-_8");
        QTest::newRow("raw as base64url") << int(BridgePayloadCodec::POST_RAW) << QByteArray("-_8");
    }
    void queryValue()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, value);
        QCOMPARE(BridgePayloadCodec::queryValue(mode, QByteArray::fromHex("fbff")), value);
    }

    void multipartBody()
    {
        // The boundary "B" opens the part as "--B" and closes the body as "--B--". The payload
        // literal holds no zero byte, which would cut it short when converted to a QByteArray.
        QCOMPARE(BridgePayloadCodec::multipartBody("k", "B", "\x01\x02"),
                 QByteArray("--B\r\nContent-Disposition: form-data; name=\"k\"; filename=\"data.bin\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n\x01\x02\r\n--B--\r\n"));
    }

    void decodeBase64Lenient_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("urlSafe");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("url-safe") << QByteArray("-_8") << true << QByteArray::fromHex("fbff");
        QTest::newRow("standard") << QByteArray("+/8=") << false << QByteArray::fromHex("fbff");
        // Blanks, line ends and "=" are dropped before decoding, so what remains is "AQI": 18
        // bits, of which the first 16 give 01 02.
        QTest::newRow("padding and blanks skipped") << QByteArray(" AQ I= \n") << true << QByteArray::fromHex("0102");
        // "+" is no digit of the URL alphabet, so it is skipped like a blank and does not shift
        // the digits after it.
        QTest::newRow("other alphabet skipped") << QByteArray("+AQI") << true << QByteArray::fromHex("0102");
        // One digit carries 6 bits, too few for a byte.
        QTest::newRow("one digit is no byte") << QByteArray("A") << true << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << QByteArray();
    }
    void decodeBase64Lenient()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, urlSafe);
        QFETCH(QByteArray, bytes);
        QCOMPARE(BridgePayloadCodec::decodeBase64Lenient(text, urlSafe).toHex(), bytes.toHex());
    }

    void decodeHexLenient_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("even") << QByteArray("aa08") << QByteArray::fromHex("aa08");
        QTest::newRow("upper case") << QByteArray("AA08") << QByteArray::fromHex("aa08");
        // An odd count is made up at the front: "abc" is read as 0a bc, not ab c0.
        QTest::newRow("odd: first digit alone") << QByteArray("abc") << QByteArray::fromHex("0abc");
        // Only the "x" of "0x" is dropped. Its "0" counts as a digit, which leaves a, a, 0, 8.
        QTest::newRow("non-digits skipped") << QByteArray("a a:0x8") << QByteArray::fromHex("aa08");
        QTest::newRow("no digits") << QByteArray("xyz") << QByteArray();
    }
    void decodeHexLenient()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(BridgePayloadCodec::decodeHexLenient(text).toHex(), bytes.toHex());
    }

    void decodeValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("hexPosted");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("even hex") << QByteArray("aa08") << false << QByteArray::fromHex("aa08");
        // With an odd count and no hex post, the three digits are taken as base64 and give 69 b7.
        QTest::newRow("odd hex as base64url") << QByteArray("abc") << false
                                              << QByteArray::fromBase64("abc", QByteArray::Base64UrlEncoding);
        QTest::newRow("odd hex after a hex post") << QByteArray("abc") << true << QByteArray::fromHex("0abc");
        // A hex post only makes hex the first choice. "Q" and "I" are no hex digits, so the value
        // is still read as base64.
        QTest::newRow("base64 after a hex post") << QByteArray("AQI") << true << QByteArray::fromHex("0102");
        // Read with the URL alphabet, "+", "/" and "=" would be skipped, and the lone "8" left
        // over would give no byte at all.
        QTest::newRow("standard base64 not read as url-safe") << QByteArray("+/8=") << false
                                                              << QByteArray::fromHex("fbff");
        QTest::newRow("url-safe base64") << QByteArray("-_8") << false << QByteArray::fromHex("fbff");
        // Signs from both alphabets rule out either base64 reading, so the hex digits a and 1 are
        // picked out instead.
        QTest::newRow("both alphabets: hex of the digits") << QByteArray("+-a1") << false << QByteArray::fromHex("a1");
        QTest::newRow("nothing") << QByteArray("!") << false << QByteArray();
    }
    void decodeValue()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, hexPosted);
        QFETCH(QByteArray, bytes);
        QCOMPARE(BridgePayloadCodec::decodeValue(text, hexPosted).toHex(), bytes.toHex());
    }

    void looksLikeJsonText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("json");
        QTest::newRow("object") << QByteArray("{\"a\":1}") << true;
        QTest::newRow("leading blanks") << QByteArray(" \t\r\n{") << true;
        // Valid JSON, but only an object counts, since payloads are looked up by key.
        QTest::newRow("array") << QByteArray("[1]") << false;
        // The 0xAA byte alone turns the answer to false, although the text begins like an object.
        QTest::newRow("binary byte") << QByteArray("{\"a\":\"\xaa\"}") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void looksLikeJsonText()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, json);
        QCOMPARE(BridgePayloadCodec::looksLikeJsonText(body), json);
    }

    // What is posted in each mode reads back as the payload.
    void roundTrip_data()
    {
        // Raw mode has no row: its body is plain bytes with no key to find the payload by.
        QTest::addColumn<int>("mode");
        QTest::newRow("json") << int(BridgePayloadCodec::POST_JSON_BASE64);
        QTest::newRow("form base64url") << int(BridgePayloadCodec::POST_FORM_BASE64);
        QTest::newRow("form hex") << int(BridgePayloadCodec::POST_FORM_HEX);
    }
    void roundTrip()
    {
        QFETCH(int, mode);
        const bool hex_posted = mode == BridgePayloadCodec::POST_FORM_HEX;
        // Device frames: they start with 0xAA, so their base64 never reads as hex.
        for (const QByteArray& payload :
             {QByteArray::fromHex("aa"), QByteArray::fromHex("aa0b0c"), QByteArray::fromHex("aa550000ffff3e")}) {
            // The top six bits of 0xAA are 42, the base64 digit "q", which is no hex digit. The
            // lengths 1, 3 and 7 cover base64 with and without padding.
            const BridgePayloadCodec::TBody posted = BridgePayloadCodec::postBody(mode, "k", payload);
            // The content type is the one postBody() chose, so a mismatch between the type it
            // names and the body it builds would fail here too.
            const QPair<bool, QByteArray> back =
                BridgePayloadCodec::extractPayload(posted.body, QString::fromLatin1(posted.contentType), "k", hex_posted);
            QVERIFY(back.first);
            QCOMPARE(back.second.toHex(), payload.toHex());
        }
    }
};

TESSALY_TEST_CLASS(TestBridgePayloadCodec)
#include "tst_BridgePayloadCodec.moc"
