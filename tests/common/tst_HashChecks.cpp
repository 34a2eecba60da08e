#include "core/common/modules/AppInfo.h"
#include "core/common/modules/Crc32.h"
#include "core/common/modules/DataStreamSetup.h"
#include "core/common/modules/HashCheck.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTest>

namespace Generics = ZCore::UtilityModules::Generics;

namespace {

// SHA-256 of "abc" (FIPS 180-2 example).
const QByteArray AbcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

quint32 crcOf(const QByteArray& data)
{
    return Generics::crc32(data.constData(), data.constData() + data.size());
}

} // namespace

class TestHashChecks : public QObject {
    Q_OBJECT
private slots:
    void crc32Table()
    {
        const auto& table = Generics::crc32Table();
        QCOMPARE(table[0], 0x00000000u);
        QCOMPARE(table[1], 0x77073096u);
        QCOMPARE(table[128], 0xEDB88320u);
        QCOMPARE(table[255], 0x2D02EF8Du);
        QCOMPARE(&Generics::crc32Table(), &table);
    }

    void crc32Values_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint32>("crc");
        QTest::newRow("check value") << QByteArray("123456789") << 0xCBF43926u;
        QTest::newRow("empty") << QByteArray() << 0x00000000u;
        QTest::newRow("one zero byte") << QByteArray(1, '\0') << 0xD202EF8Du;
        QTest::newRow("high bytes") << QByteArray(4, '\xFF') << 0xFFFFFFFFu;
    }
    void crc32Values()
    {
        QFETCH(QByteArray, data);
        QFETCH(quint32, crc);
        QCOMPARE(crcOf(data), crc);
    }

    void dataHash_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("ok");
        QTest::newRow("match") << QByteArray("abc") << AbcSha256 << true;
        QTest::newRow("upper case never matches") << QByteArray("abc") << AbcSha256.toUpper() << false;
        QTest::newRow("empty expected") << QByteArray("abc") << QByteArray() << false;
        QTest::newRow("other data") << QByteArray("abd") << AbcSha256 << false;
        QTest::newRow("digest prefix") << QByteArray("abc") << AbcSha256.left(32) << false;
    }
    void dataHash()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, expected);
        QFETCH(bool, ok);
        TestSupport::LogCapture log;
        QCOMPARE(Generics::checkDataHash(data, expected, QCryptographicHash::Sha256), ok);
        if (ok) {
            QVERIFY(log.entries().isEmpty());
            return;
        }
        const QString digest = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
        QCOMPARE(log.texts(QtWarningMsg),
                 QStringList{"Utility >> raw data hash mismatch.\nData hash:     " + digest
                             + "\nExpected hash: " + QString::fromLatin1(expected)});
    }

    void deviceHashReadsRemainingBytes()
    {
        QBuffer buffer;
        buffer.setData("xyzabc");
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(buffer.seek(3));
        TestSupport::LogCapture log;
        QVERIFY(Generics::checkDeviceHash(&buffer, AbcSha256, QCryptographicHash::Sha256));
        QVERIFY(log.entries().isEmpty());
        QVERIFY(buffer.atEnd());
    }

    void deviceHashMismatchIsLogged()
    {
        QBuffer buffer;
        buffer.setData("xyzabc");
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        TestSupport::LogCapture log;
        QVERIFY(!Generics::checkDeviceHash(&buffer, AbcSha256, QCryptographicHash::Sha256));
        const QString digest = QCryptographicHash::hash("xyzabc", QCryptographicHash::Sha256).toHex();
        QCOMPARE(log.texts(QtWarningMsg),
                 QStringList{"Utility >> IO device hash mismatch.\nData hash:     " + digest
                             + "\nExpected hash: " + QString::fromLatin1(AbcSha256)});
    }

    void streamSetupWritesLittleEndianFloats()
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        Generics::setSinglePrecision(out);
        Generics::setByteOrder(out, QDataStream::LittleEndian);
        out << 1.0f << 1.0;
        // Both go out as 4-byte floats once single precision is set.
        QCOMPARE(bytes, QByteArray::fromHex("0000803f0000803f"));
    }

    void appInfoLines()
    {
        const QStringList lines = Generics::logAppInfo().split('\n');
        const QStringList prefixes = {
            "app full name: ", "app install path: ", "app data path: ",
            "Qt build ABI (arch, endian, word size): ", "Qt version: ", "current cpu arch: ",
            "kernel: ", "OS info: ", "host name: ",
        };
        QCOMPARE(lines.size(), prefixes.size());
        for (int i = 0; i < prefixes.size(); ++i)
            QVERIFY2(lines[i].startsWith(prefixes[i]), qPrintable(lines[i]));
        QCOMPARE(lines[0], "app full name: " + QCoreApplication::applicationName() + " ver. "
                               + QCoreApplication::applicationVersion());
        QCOMPARE(lines[1], "app install path: " + QCoreApplication::applicationDirPath());
        QCOMPARE(lines[4], QStringLiteral("Qt version: " QT_VERSION_STR));
        QVERIFY(lines[6].contains(" ver. "));
    }
};

TESSALY_TEST_CLASS(TestHashChecks)
#include "tst_HashChecks.moc"
