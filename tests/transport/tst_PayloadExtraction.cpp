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
        const QByteArray none;

        QTest::newRow("json base64url") << "data" << "{\"data\":\"" + b64url + "\"}" << "application/json" << true << frame;
        QTest::newRow("json base64 with + and /") << "data" << QByteArray("{\"data\":\"+/8=\"}") << "application/json"
                                                  << true << QByteArray::fromHex("fbff");
        QTest::newRow("json base64url with - and _") << "data" << QByteArray("{\"data\":\"-_8\"}") << "Application/JSON"
                                                     << true << QByteArray::fromHex("fbff");
        QTest::newRow("json: key order wins") << "data" << QByteArray("{\"buffer\":\"AQI\",\"data\":\"AwQ\"}")
                                              << "application/json" << true << QByteArray::fromHex("0304");
        QTest::newRow("json: own key first") << "k" << QByteArray("{\"data\":\"AQI\",\"k\":\"BQY\"}") << "application/json"
                                             << true << QByteArray::fromHex("0506");
        QTest::newRow("json: undecodable value, next key") << "data" << QByteArray("{\"data\":\"!\",\"cmd\":\"AQI\"}")
                                                           << "application/json" << true << QByteArray::fromHex("0102");
        QTest::newRow("json: number skipped") << "data" << QByteArray("{\"data\":12,\"bytes\":\"AQI\"}") << "application/json"
                                              << true << QByteArray::fromHex("0102");
        QTest::newRow("json text under octet-stream") << "data" << QByteArray(" \r\n{\"payload\":\"AQI\"}")
                                                      << "application/octet-stream" << true << QByteArray::fromHex("0102");
        QTest::newRow("json array") << "data" << QByteArray("[\"AQI\"]") << "application/json" << false << none;
        QTest::newRow("broken json") << "data" << QByteArray("{\"data\":\"AQI\"") << "application/json" << false << none;
        QTest::newRow("json without keys") << "data" << QByteArray("{\"other\":\"AQI\"}") << "application/json" << false
                                           << none;
        QTest::newRow("form") << "data" << QByteArray("a=1&data=AQI") << "application/x-www-form-urlencoded" << true
                              << QByteArray::fromHex("0102");
        QTest::newRow("form: body order wins") << "data" << QByteArray("buffer=AQI&data=AwQ")
                                               << "application/x-www-form-urlencoded" << true << QByteArray::fromHex("0102");
        QTest::newRow("form: percent-encoded") << "data" << QByteArray("d%61ta=AQ%49") << "application/x-www-form-urlencoded"
                                               << true << QByteArray::fromHex("0102");
        QTest::newRow("form: nameless part skipped") << "data" << QByteArray("=AwQ&data=AQI") << "application/x-www-form-urlencoded"
                                                     << true << QByteArray::fromHex("0102");
        QTest::newRow("form under text/plain") << "data" << QByteArray("data=AQI") << "text/plain" << true
                                               << QByteArray::fromHex("0102");
        QTest::newRow("form under octet-stream") << "data" << QByteArray("data=AQI") << "application/octet-stream" << false
                                                 << none;
        QTest::newRow("hex digits read as base64") << "data" << QByteArray("data=aa08") << "text/plain" << true
                                                   << QByteArray::fromBase64("aa08");
        QTest::newRow("lone hex digit") << "data" << QByteArray("data=7") << "text/plain" << true
                                        << QByteArray::fromHex("07");
        QTest::newRow("binary frame") << "data" << frame << "application/octet-stream" << false << none;
        QTest::newRow("binary frame, no type") << "data" << frame << "" << false << none;
        QTest::newRow("empty") << "data" << QByteArray() << "application/json" << false << none;
    }
    void extract()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(bool, found);
        QFETCH(QByteArray, payload);
        TCPTransport transport;
        transport.setConfig(TransportTestKit::config("h", {{"payload_key", key}}));
        const QPair<bool, QByteArray> result = transport.extractPayload(body, contentType);
        QCOMPARE(result.first, found);
        QCOMPARE(result.second.toHex(), payload.toHex());
    }
};

TESSALY_TEST_CLASS(TestPayloadExtraction)
#include "tst_PayloadExtraction.moc"
