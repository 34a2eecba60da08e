#include "core/common/EDeviceOptions.h"
#include "core/common/modules/OptionKeyHash.h"
#include "core/managers/dm/dp/DPParseBW.h"
#include "core/managers/dm/dp/DPParsePC.h"
#include "core/managers/dm/dp/DPParsePR.h"
#include "core/managers/dm/dp/DPParseRFI.h"
#include "core/managers/dm/dp/DPParseRFO.h"
#include "core/managers/dm/dp/DPParseSR.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <memory>

using ZData::EDeviceOptions;
using ZData::DP::DPResult;

Q_DECLARE_METATYPE(std::shared_ptr<ZCore::ITaggable>)

namespace {

// The value texts as string references, the way the options reply is cut.
// The refs point into `texts`, which must outlive them.
QVector<QStringRef> refsOf(const QStringList& texts)
{
    QVector<QStringRef> refs;
    for (const QString& text : texts)
        refs.append(QStringRef(&text));
    return refs;
}

// Output state left by an earlier option; a failed parse must not keep it,
// an empty value list must.
const QVector<float> StaleBandwidths{1.0f, 2.0f};
const QVector<qint8> StaleSettings{7, 7};
const quint64 StaleValue = 4242;

} // namespace

class TestOptionParsers : public QObject {
    Q_OBJECT
private slots:
    void keyHash_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<quint32>("id");
        QTest::newRow("BW") << QByteArray("BW") << quint32(EDeviceOptions::BANDWIDTH);
        QTest::newRow("PC") << QByteArray("PC") << quint32(EDeviceOptions::MAX_SLICE_POINTS);
        QTest::newRow("PR") << QByteArray("PR") << quint32(EDeviceOptions::PRESETS_COUNT);
        QTest::newRow("SR") << QByteArray("SR") << quint32(EDeviceOptions::SCAN_RANGE);
        QTest::newRow("RFI") << QByteArray("RFI") << quint32(EDeviceOptions::RF_INPUT);
        QTest::newRow("RFO") << QByteArray("RFO") << quint32(EDeviceOptions::RF_OUTPUT);
        QTest::newRow("MSCAN") << QByteArray("MSCAN") << quint32(EDeviceOptions::MSCAN);
        QTest::newRow("MSCAN id") << QByteArray("MSCAN") << 5404510u;
        QTest::newRow("lower case") << QByteArray("bw") << 1687u;
        QTest::newRow("mixed case") << QByteArray("Bw") << 1175u;
        QTest::newRow("empty") << QByteArray() << 0u;
        QTest::newRow("stops at zero byte") << QByteArray("BW\0SR", 5) << 1143u;
        // Long enough for the high nibble to fold back in.
        QTest::newRow("folding") << QByteArray("ABCDEFGHIJKLMNOP") << 0x0FE54300u;
        // UTF-8 bytes above 0x7F are sign-extended.
        QTest::newRow("non-ASCII") << QString::fromUtf8("\xC3\xA9").toUtf8() << 0x0FFFE039u;
    }
    void keyHash()
    {
        QFETCH(QByteArray, key);
        QFETCH(quint32, id);
        QCOMPARE(ZCore::UtilityModules::Generics::optionKeyHash(key), id);
        // The services hash a reference into the reply text.
        const QString text = QString::fromUtf8(key.constData(), key.size());
        QCOMPARE(ZCore::UtilityModules::Generics::optionKeyHash(QStringRef(&text)), id);
    }

    void keyHashOfPartOfReply()
    {
        const QString reply = QStringLiteral("PC=100;RFO=1,2");
        QCOMPARE(ZCore::UtilityModules::Generics::optionKeyHash(reply.midRef(7, 3)),
                 quint32(EDeviceOptions::RF_OUTPUT));
    }

    void tags_data()
    {
        QTest::addColumn<std::shared_ptr<ZCore::ITaggable>>("parser");
        QTest::addColumn<QString>("tag");
        QTest::newRow("BW") << std::shared_ptr<ZCore::ITaggable>(new ZData::DP::DPParseBW) << "DPParseBW";
        QTest::newRow("PC") << std::shared_ptr<ZCore::ITaggable>(new ZData::DP::DPParsePC) << "DPParsePC";
        QTest::newRow("PR") << std::shared_ptr<ZCore::ITaggable>(new ZData::DP::DPParsePR) << "DPParsePR";
        QTest::newRow("RFI") << std::shared_ptr<ZCore::ITaggable>(new ZData::DP::DPParseRFI) << "DPParseRFI";
        QTest::newRow("RFO") << std::shared_ptr<ZCore::ITaggable>(new ZData::DP::DPParseRFO) << "DPParseRFO";
        QTest::newRow("SR") << std::shared_ptr<ZCore::ITaggable>(new ZData::DP::DPParseSR) << "DPParseSR";
    }
    void tags()
    {
        QFETCH(std::shared_ptr<ZCore::ITaggable>, parser);
        QFETCH(QString, tag);
        QCOMPARE(parser->tag(), tag);
    }

    void bandwidths_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVector<float>>("expected");
        QTest::newRow("kHz to Hz") << QStringList{"10", "100", "1000"} << true
                                   << QVector<float>{10000.0f, 100000.0f, 1000000.0f};
        QTest::newRow("fraction, device order") << QStringList{"0.5", "3"} << true
                                                << QVector<float>{500.0f, 3000.0f};
        QTest::newRow("empty list keeps old") << QStringList{} << false << StaleBandwidths;
        QTest::newRow("empty value") << QStringList{""} << false << QVector<float>{};
        QTest::newRow("trailing comma") << QStringList{"10", ""} << false << QVector<float>{};
        QTest::newRow("one bad among good") << QStringList{"10", "x", "1000"} << false
                                            << QVector<float>{};
        QTest::newRow("nan") << QStringList{"10", "nan"} << false << QVector<float>{};
        QTest::newRow("inf") << QStringList{"inf"} << false << QVector<float>{};
        QTest::newRow("beyond float") << QStringList{"1e39"} << false << QVector<float>{};
        QTest::newRow("overflows in Hz") << QStringList{"3e38"} << false << QVector<float>{};
        QTest::newRow("decimal comma") << QStringList{"1,5"} << false << QVector<float>{};
        QTest::newRow("zero") << QStringList{"0"} << false << QVector<float>{};
        QTest::newRow("negative zero") << QStringList{"-0"} << false << QVector<float>{};
        QTest::newRow("negative among good") << QStringList{"10", "-1", "1000"} << false << QVector<float>{};
        QTest::newRow("zero once scaled") << QStringList{"1e-46"} << false << QVector<float>{};
    }
    void bandwidths()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, ok);
        QFETCH(QVector<float>, expected);
        QVector<float> bandwidths = StaleBandwidths;
        const DPResult result = ZData::DP::DPParseBW::parse(refsOf(values), bandwidths);
        QCOMPARE(result.ok, ok);
        if (ok)
            QCOMPARE(result.option, EDeviceOptions::BANDWIDTH);
        QCOMPARE(bandwidths, expected);
    }

    void sliceAndPresets_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("engaged");
        QTest::addColumn<quint64>("expected");
        QTest::newRow("PC") << "PC" << QStringList{"100"} << true << true << quint64(100);
        QTest::newRow("PC only first value") << "PC" << QStringList{"10", "x"} << true << true
                                             << quint64(10);
        QTest::newRow("PC zero") << "PC" << QStringList{"0"} << true << true << quint64(0);
        QTest::newRow("PC 16-bit max") << "PC" << QStringList{"65535"} << true << true
                                       << quint64(65535);
        QTest::newRow("PC beyond 16 bits") << "PC" << QStringList{"70000"} << false << false
                                           << quint64(0);
        QTest::newRow("PC negative") << "PC" << QStringList{"-1"} << false << false << quint64(0);
        QTest::newRow("PC fraction") << "PC" << QStringList{"1.5"} << false << false << quint64(0);
        QTest::newRow("PC hex") << "PC" << QStringList{"0x10"} << false << false << quint64(0);
        QTest::newRow("PC empty value") << "PC" << QStringList{""} << false << false << quint64(0);
        QTest::newRow("PC bad first value") << "PC" << QStringList{"x", "10"} << false << false
                                            << quint64(0);
        QTest::newRow("PC empty list keeps old") << "PC" << QStringList{} << false << true
                                                 << StaleValue;
        QTest::newRow("PR") << "PR" << QStringList{"16"} << true << true << quint64(16);
        QTest::newRow("PR=0") << "PR" << QStringList{"0"} << true << true << quint64(0);
        QTest::newRow("PR=4") << "PR" << QStringList{"4"} << true << true << quint64(4);
        QTest::newRow("PR at the bound") << "PR" << QStringList{"255"} << true << true << quint64(255);
        // Slots the 16-bit slot number can carry, more than a list should offer.
        QTest::newRow("PR above the bound") << "PR" << QStringList{"256"} << true << true << quint64(255);
        QTest::newRow("PR=65535") << "PR" << QStringList{"65535"} << true << true << quint64(255);
        QTest::newRow("PR=65536") << "PR" << QStringList{"65536"} << false << false << quint64(0);
        QTest::newRow("PR=4294967295") << "PR" << QStringList{"4294967295"} << false << false << quint64(0);
        QTest::newRow("PR beyond 32 bits") << "PR" << QStringList{"4294967296"} << false << false
                                           << quint64(0);
        QTest::newRow("PR garbage") << "PR" << QStringList{"4 slots"} << false << false << quint64(0);
        QTest::newRow("PR negative") << "PR" << QStringList{"-5"} << false << false << quint64(0);
        QTest::newRow("PR text") << "PR" << QStringList{"many"} << false << false << quint64(0);
        QTest::newRow("PR extra values") << "PR" << QStringList{"3", "4"} << true << true
                                         << quint64(3);
        QTest::newRow("PR empty list keeps old") << "PR" << QStringList{} << false << true
                                                 << StaleValue;
    }
    void sliceAndPresets()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, values);
        QFETCH(bool, ok);
        QFETCH(bool, engaged);
        QFETCH(quint64, expected);
        DPResult result;
        std::optional<quint64> out;
        if (key == "PC") {
            std::optional<quint16> points = quint16(StaleValue);
            result = ZData::DP::DPParsePC::parse(refsOf(values), points);
            if (ok)
                QCOMPARE(result.option, EDeviceOptions::MAX_SLICE_POINTS);
            if (points)
                out = *points;
        } else {
            std::optional<quint32> count = quint32(StaleValue);
            result = ZData::DP::DPParsePR::parse(refsOf(values), count);
            if (ok)
                QCOMPARE(result.option, EDeviceOptions::PRESETS_COUNT);
            if (count)
                out = *count;
        }
        QCOMPARE(result.ok, ok);
        QCOMPARE(out.has_value(), engaged);
        if (engaged)
            QCOMPARE(*out, expected);
    }

    void rfSettings_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVector<qint8>>("expected");
        QTest::newRow("low byte as signed") << QStringList{"127", "128", "-1"} << true
                                            << QVector<qint8>{127, -128, -1};
        QTest::newRow("unsigned byte") << QStringList{"200", "0"} << true << QVector<qint8>{-56, 0};
        QTest::newRow("16-bit extremes") << QStringList{"32767", "-32768"} << true
                                         << QVector<qint8>{-1, 0};
        QTest::newRow("beyond 16 bits") << QStringList{"1", "32768"} << false << QVector<qint8>{};
        QTest::newRow("below 16 bits") << QStringList{"-32769"} << false << QVector<qint8>{};
        QTest::newRow("bad among good") << QStringList{"1", "x", "3"} << false << QVector<qint8>{};
        QTest::newRow("trailing comma") << QStringList{"1", ""} << false << QVector<qint8>{};
        QTest::newRow("fraction") << QStringList{"2.5"} << false << QVector<qint8>{};
        QTest::newRow("empty list keeps old") << QStringList{} << false << StaleSettings;
    }
    void rfSettings()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, ok);
        QFETCH(QVector<qint8>, expected);

        QVector<qint8> inputs = StaleSettings;
        const DPResult in = ZData::DP::DPParseRFI::parse(refsOf(values), inputs);
        QCOMPARE(in.ok, ok);
        QCOMPARE(inputs, expected);

        QVector<qint8> outputs = StaleSettings;
        const DPResult out = ZData::DP::DPParseRFO::parse(refsOf(values), outputs);
        QCOMPARE(out.ok, ok);
        QCOMPARE(outputs, expected);

        if (ok) {
            QCOMPARE(in.option, EDeviceOptions::RF_INPUT);
            QCOMPARE(out.option, EDeviceOptions::RF_OUTPUT);
        }
    }

    void scanRange_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("engaged");
        QTest::addColumn<quint64>("minimum");
        QTest::addColumn<quint64>("maximum");
        QTest::newRow("beyond 32 bits") << QStringList{"1000000", "8800000000"} << true << true
                                        << quint64(1000000) << quint64(8800000000ull);
        // Every whole hertz up to 2^53 is a double of its own.
        QTest::newRow("2^53") << QStringList{"0", "9007199254740992"} << true << true << quint64(0)
                              << quint64(9007199254740992ull);
        QTest::newRow("beyond 2^53") << QStringList{"0", "9007199254740993"} << false << false << quint64(0)
                                     << quint64(0);
        QTest::newRow("64-bit max") << QStringList{"18446744073709551615", "18446744073709551615"} << false
                                    << false << quint64(0) << quint64(0);
        QTest::newRow("single frequency") << QStringList{"5", "5"} << true << true << quint64(5)
                                          << quint64(5);
        QTest::newRow("extra value ignored") << QStringList{"1", "2", "x"} << true << true
                                             << quint64(1) << quint64(2);
        QTest::newRow("single value") << QStringList{"1000000"} << false << false << quint64(0)
                                      << quint64(0);
        QTest::newRow("bad minimum") << QStringList{"x", "2"} << false << false << quint64(0)
                                     << quint64(0);
        QTest::newRow("bad maximum") << QStringList{"1", "2 GHz"} << false << false << quint64(0)
                                     << quint64(0);
        QTest::newRow("empty maximum") << QStringList{"1", ""} << false << false << quint64(0)
                                       << quint64(0);
        QTest::newRow("negative") << QStringList{"-1", "2"} << false << false << quint64(0)
                                  << quint64(0);
        QTest::newRow("beyond 64 bits") << QStringList{"1", "18446744073709551616"} << false
                                        << false << quint64(0) << quint64(0);
        QTest::newRow("reversed") << QStringList{"8800000000", "1000000"} << false << false
                                  << quint64(0) << quint64(0);
        QTest::newRow("empty list keeps old") << QStringList{} << false << true << StaleValue
                                              << StaleValue;
    }
    void scanRange()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, ok);
        QFETCH(bool, engaged);
        QFETCH(quint64, minimum);
        QFETCH(quint64, maximum);
        std::optional<quint64> lo = StaleValue;
        std::optional<quint64> hi = StaleValue;
        const DPResult result = ZData::DP::DPParseSR::parse(refsOf(values), lo, hi);
        QCOMPARE(result.ok, ok);
        if (ok)
            QCOMPARE(result.option, EDeviceOptions::SCAN_RANGE);
        // Both limits or neither.
        QCOMPARE(lo.has_value(), engaged);
        QCOMPARE(hi.has_value(), engaged);
        if (engaged) {
            QCOMPARE(*lo, minimum);
            QCOMPARE(*hi, maximum);
        }
    }
};

TESSALY_TEST_CLASS(TestOptionParsers)
#include "tst_OptionParsers.moc"
