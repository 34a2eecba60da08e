/*
 * Checks how the TCP transport finds a payload inside a reply body, without opening a connection.
 * Each row gives a body and its content type to a fresh transport, which returns whether a payload
 * was found together with its bytes. The rows cover three decisions in turn: whether the body is
 * read as JSON or as a form, which key supplies the value, and whether that value is hex or
 * base64. A second table repeats the last decision for a transport configured to post in hex.
 */
#include "TransportTestKit.h"
#include "core/managers/dm/transport/TCPTransport.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZData::Transport::TCPTransport;

class TestPayloadExtraction : public QObject {
    Q_OBJECT
private slots:
    void extract_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("payload");
        const QByteArray frame = TransportTestKit::deviceIdFrame();
        const QByteArray b64url = frame.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        // Rows that expect nothing found also expect the returned bytes to be empty.
        const QByteArray none;

        QTest::newRow("json base64url") << "data" << "{\"data\":\"" + b64url + "\"}" << "application/json" << true << frame;
        QTest::newRow("json base64 with + and /") << "data" << QByteArray("{\"data\":\"+/8=\"}") << "application/json"
                                                  << true << QByteArray::fromHex("fbff");
        // The content type is matched without regard to case.
        QTest::newRow("json base64url with - and _") << "data" << QByteArray("{\"data\":\"-_8\"}") << "Application/JSON"
                                                     << true << QByteArray::fromHex("fbff");
        // In JSON the configured key is tried first, wherever it stands: "data" gives 03 04
        // although "buffer" comes earlier in the text.
        QTest::newRow("json: key order wins") << "data" << QByteArray("{\"buffer\":\"AQI\",\"data\":\"AwQ\"}")
                                              << "application/json" << true << QByteArray::fromHex("0304");
        // A configured key that is not one of the usual names still goes ahead of "data".
        QTest::newRow("json: own key first") << "k" << QByteArray("{\"data\":\"AQI\",\"k\":\"BQY\"}") << "application/json"
                                             << true << QByteArray::fromHex("0506");
        // "!" holds no digit of any kind and decodes to no bytes, so the search moves on to the
        // next key instead of giving up.
        QTest::newRow("json: undecodable value, next key") << "data" << QByteArray("{\"data\":\"!\",\"cmd\":\"AQI\"}")
                                                           << "application/json" << true << QByteArray::fromHex("0102");
        // Only string values are decoded; a number is passed over like a missing key.
        QTest::newRow("json: number skipped") << "data" << QByteArray("{\"data\":12,\"bytes\":\"AQI\"}") << "application/json"
                                              << true << QByteArray::fromHex("0102");
        // The body is recognised as JSON by its text here, past the leading blanks, although the
        // type says binary.
        QTest::newRow("json text under octet-stream") << "data" << QByteArray(" \r\n{\"payload\":\"AQI\"}")
                                                      << "application/octet-stream" << true << QByteArray::fromHex("0102");
        QTest::newRow("json array") << "data" << QByteArray("[\"AQI\"]") << "application/json" << false << none;
        // The closing brace is missing, so the parse fails, and the value is not searched for in
        // the raw text.
        QTest::newRow("broken json") << "data" << QByteArray("{\"data\":\"AQI\"") << "application/json" << false << none;
        QTest::newRow("json without keys") << "data" << QByteArray("{\"other\":\"AQI\"}") << "application/json" << false
                                           << none;
        QTest::newRow("form") << "data" << QByteArray("a=1&data=AQI") << "application/x-www-form-urlencoded" << true
                              << QByteArray::fromHex("0102");
        // Unlike JSON, a form is read from left to right and the first accepted name wins, so
        // "buffer" comes before the configured "data".
        QTest::newRow("form: body order wins") << "data" << QByteArray("buffer=AQI&data=AwQ")
                                               << "application/x-www-form-urlencoded" << true << QByteArray::fromHex("0102");
        // Names are decoded before they are compared, and values before they are read: "%61" is
        // "a" and "%49" is "I", which makes this data=AQI.
        QTest::newRow("form: percent-encoded") << "data" << QByteArray("d%61ta=AQ%49") << "application/x-www-form-urlencoded"
                                               << true << QByteArray::fromHex("0102");
        QTest::newRow("form: nameless part skipped") << "data" << QByteArray("=AwQ&data=AQI") << "application/x-www-form-urlencoded"
                                                     << true << QByteArray::fromHex("0102");
        QTest::newRow("form under text/plain") << "data" << QByteArray("data=AQI") << "text/plain" << true
                                               << QByteArray::fromHex("0102");
        // The same body as in the row above, but under a binary type only JSON text is looked for,
        // not a form.
        QTest::newRow("form under octet-stream") << "data" << QByteArray("data=AQI") << "application/octet-stream" << false
                                                 << none;
        // Every hex digit is a base64 character too; an even count of them is hex.
        QTest::newRow("json hex") << "data" << QByteArray("{\"data\":\"aa0102\"}") << "application/json" << true
                                  << QByteArray::fromHex("aa0102");
        QTest::newRow("form hex") << "frame" << QByteArray("frame=aa01020304") << "application/x-www-form-urlencoded"
                                  << true << QByteArray::fromHex("aa01020304");
        // The four digits would also be valid base64, giving 69 ad 3c; the even count settles it
        // as hex.
        QTest::newRow("even hex digits read as hex") << "data" << QByteArray("data=aa08") << "text/plain" << true
                                                     << QByteArray::fromHex("aa08");
        QTest::newRow("upper-case hex") << "data" << QByteArray("data=AA08") << "text/plain" << true
                                        << QByteArray::fromHex("aa08");
        QTest::newRow("hex frame in json") << "data" << "{\"data\":\"" + frame.toHex() + "\"}" << "application/json"
                                           << true << frame;
        // Three digits cannot be whole hex bytes, so base64 is used and gives 69 b7.
        QTest::newRow("odd hex digits read as base64") << "data" << QByteArray("data=abc") << "text/plain" << true
                                                       << QByteArray::fromBase64("abc", QByteArray::Base64UrlEncoding);
        // A single digit is too short for base64, so hex is the fallback although the count is
        // odd.
        QTest::newRow("lone hex digit") << "data" << QByteArray("data=7") << "text/plain" << true
                                        << QByteArray::fromHex("07");
        // Bytes that are neither JSON text nor a form are reported as not found and are not passed
        // through as the payload.
        QTest::newRow("binary frame") << "data" << frame << "application/octet-stream" << false << none;
        QTest::newRow("binary frame, no type") << "data" << frame << "" << false << none;
        QTest::newRow("empty") << "data" << QByteArray() << "application/json" << false << none;
    }
    // After a request posted in hex the reply is read as hex first, odd
    // digit count and all; other replies are read as before.
    void hexPostReadsHexFirst_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("payload");
        // The same text gives 69 b7 in the table above; here the missing digit is made up at the
        // front, giving 0a bc.
        QTest::newRow("odd hex digits") << QByteArray("data=abc") << QByteArray::fromHex("0abc");
        QTest::newRow("even hex digits") << QByteArray("data=aa08") << QByteArray::fromHex("aa08");
        QTest::newRow("base64 text") << QByteArray("data=AQI") << QByteArray::fromHex("0102");
    }
    void hexPostReadsHexFirst()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, payload);
        TCPTransport transport;
        // No payload key is set, so these rows also show that "data" is accepted without being
        // configured.
        transport.setConfig(TransportTestKit::config("h", {{"post_mode", "form_hex"}}));
        const QPair<bool, QByteArray> result = transport.extractPayload(body, "application/x-www-form-urlencoded");
        QVERIFY(result.first);
        QCOMPARE(result.second.toHex(), payload.toHex());
    }

    void extract()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(bool, found);
        QFETCH(QByteArray, payload);
        TCPTransport transport;
        // No post mode is set, so the preference for hex after a hex post does not apply to these
        // rows.
        transport.setConfig(TransportTestKit::config("h", {{"payload_key", key}}));
        const QPair<bool, QByteArray> result = transport.extractPayload(body, contentType);
        // Compared apart from the bytes, because an empty payload alone would not tell whether the
        // body was recognised.
        QCOMPARE(result.first, found);
        QCOMPARE(result.second.toHex(), payload.toHex());
    }
};

TESSALY_TEST_CLASS(TestPayloadExtraction)
#include "tst_PayloadExtraction.moc"
