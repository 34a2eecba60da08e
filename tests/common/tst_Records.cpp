#include "core/common/TFrequency.h"
#include "core/common/TVersion.h"
#include "core/common/modules/TWrapCounter.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <limits>

using ZCore::TFrequency;
using ZCore::TVersion;

Q_DECLARE_METATYPE(TVersion)

namespace ZCore {
// Readable QCOMPARE failures (found by argument-dependent lookup).
char* toString(const TVersion& version)
{
    return qstrdup(qPrintable(version.toString()));
}
} // namespace ZCore

class TestVersionFrequencyRecords : public QObject {
    Q_OBJECT
private slots:
    void versionFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TVersion>("expected");
        QTest::newRow("plain") << "2.11.10" << TVersion(2, 11, 10);
        QTest::newRow("empty parts dropped") << "2..11.10" << TVersion(2, 11, 10);
        QTest::newRow("two parts") << "2.11" << TVersion::failed();
        QTest::newRow("four parts") << "2.11.10.1" << TVersion::failed();
        QTest::newRow("empty") << "" << TVersion::failed();
        QTest::newRow("not a number reads 0") << "2.x.10" << TVersion(2, 0, 10);
        QTest::newRow("minus one") << "-1.-1.-1" << TVersion::failed();
        QTest::newRow("failed text round trip") << "4294967295.4294967295.4294967295" << TVersion::failed();
        QTest::newRow("past 32 bits reads 0") << "4294967296.1.2" << TVersion(0, 1, 2);
    }
    void versionFromText()
    {
        QFETCH(QString, text);
        QFETCH(TVersion, expected);
        const TVersion version(text);
        QCOMPARE(version, expected);
        QCOMPARE(version.isFailed(), expected == TVersion::failed());
    }

    void versionFromNumbers()
    {
        QCOMPARE(TVersion(QVector<int>{2, 7, 293}), TVersion(2, 7, 293));
        QVERIFY(TVersion(QVector<int>{2, 7}).isFailed());
        QVERIFY(TVersion(QVector<int>{2, 7, 293, 1}).isFailed());
        QVERIFY(TVersion(QVector<int>{-1, -1, -1}).isFailed());
        QVERIFY(!TVersion(0, 0, 0).isFailed());
    }

    void versionText()
    {
        QCOMPARE(TVersion(2, 11, 10).toString(), QStringLiteral("2.11.10"));
        QCOMPARE(TVersion::failed().toString(), QStringLiteral("4294967295.4294967295.4294967295"));
        QCOMPARE(TVersion(TVersion(2, 6, 208).toString()), TVersion(2, 6, 208));
    }

    void versionOrder_data()
    {
        QTest::addColumn<TVersion>("a");
        QTest::addColumn<TVersion>("b");
        // -1: a < b, 0: equal, 1: a > b
        QTest::addColumn<int>("order");
        QTest::newRow("minor decides") << TVersion(2, 11, 10) << TVersion(2, 9, 82) << 1;
        QTest::newRow("equal") << TVersion(2, 11, 10) << TVersion(2, 11, 10) << 0;
        QTest::newRow("patch decides") << TVersion(2, 7, 0) << TVersion(2, 7, 293) << -1;
        QTest::newRow("major beats minor") << TVersion(3, 0, 0) << TVersion(2, 99, 99) << 1;
        QTest::newRow("failed above all") << TVersion::failed() << TVersion(99, 99, 99) << 1;
        QTest::newRow("unsigned fields") << TVersion(0x80000000u, 0, 0) << TVersion(1, 0, 0) << 1;
    }
    void versionOrder()
    {
        QFETCH(TVersion, a);
        QFETCH(TVersion, b);
        QFETCH(int, order);
        QCOMPARE(a == b, order == 0);
        QCOMPARE(a != b, order != 0);
        QCOMPARE(a < b, order < 0);
        QCOMPARE(a <= b, order <= 0);
        QCOMPARE(a > b, order > 0);
        QCOMPARE(a >= b, order >= 0);
        QCOMPARE(b > a, order < 0);
        QCOMPARE(b >= a, order <= 0);
    }

    void frequencyUnits()
    {
        const TFrequency f(8800, TFrequency::MHz);
        QCOMPARE(f.hz(), 8.8e9);
        QCOMPARE(f.mhz(), 8800.0);
        QCOMPARE(TFrequency(24, 1000000).hz(), 24e6);
        QCOMPARE(TFrequency(12, TFrequency::GHz).hz(), 12e9);
        QCOMPARE(TFrequency(1.5e6).mhz(), 1.5);
        QCOMPARE(TFrequency::zero().hz(), 0.0);
        QCOMPARE(&TFrequency::zero(), &TFrequency::zero());
    }

    // Whole hertz of any double: no value is out of the conversion's range.
    void frequencyWholeHertz_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<quint64>("whole");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("zero") << 0.0 << quint64(0);
        QTest::newRow("fraction truncated") << 1000000.9 << quint64(1000000);
        QTest::newRow("below 1 Hz") << 0.5 << quint64(0);
        QTest::newRow("negative") << -1.0 << quint64(0);
        QTest::newRow("minus infinity") << -inf << quint64(0);
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << quint64(0);
        QTest::newRow("2^53") << 9007199254740992.0 << quint64(9007199254740992ull);
        QTest::newRow("largest below 2^64") << 18446744073709549568.0 << quint64(18446744073709549568ull);
        QTest::newRow("2^64") << 18446744073709551616.0 << ~quint64(0);
        QTest::newRow("far beyond") << 1e300 << ~quint64(0);
        QTest::newRow("infinity") << inf << ~quint64(0);
    }
    void frequencyWholeHertz()
    {
        QFETCH(double, hz);
        QFETCH(quint64, whole);
        QCOMPARE(TFrequency::toWholeHz(hz), whole);
        QCOMPARE(TFrequency(hz).wholeHz(), whole);
    }

    void frequencyOrder()
    {
        const TFrequency low(1, TFrequency::MHz);
        const TFrequency high(24, TFrequency::MHz);
        QVERIFY(low < high && low <= high && !(low > high) && !(low >= high));
        QVERIFY(high > low && high >= low);
        QVERIFY(low <= TFrequency(1e6) && low >= TFrequency(1e6) && !(low < TFrequency(1e6)));

        // The non-strict comparisons negate the strict opposite: true with NaN.
        const TFrequency nan(std::numeric_limits<double>::quiet_NaN());
        QVERIFY(!(nan < low) && !(nan > low));
        QVERIFY(nan <= low && nan >= low);
    }

    void wrapCounter()
    {
        ZCore::UtilityModules::Generics::TWrapCounter counter;
        counter.setLimit(3);
        QCOMPARE(counter.increment(), false);
        QCOMPARE(counter.increment(), false);
        QCOMPARE(counter.increment(), true);
        QCOMPARE(counter.index, 0u);
        QCOMPARE(counter.increment(), false);
        QCOMPARE(counter.index, 1u);
    }
};

TESSALY_TEST_CLASS(TestVersionFrequencyRecords)
#include "tst_Records.moc"
