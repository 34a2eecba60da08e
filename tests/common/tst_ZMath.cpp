/*
 * Checks the ZMath helpers by value: the in-place FFT against a slow direct sum in double
 * precision, the scaling, rounding and index helpers against tables of inputs and results. A slot
 * with a partner ending in _data runs once per row of that table and fetches the columns by name,
 * so names and types must agree between the two. Prefix texts depend on the installed translator,
 * which is why English is loaded for the whole class before the first test. Where the log matters,
 * a LogCapture is opened just before the call under test, so its entries come from that call.
 */
#include "core/common/ZMath.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTranslator>
#include <cmath>
#include <limits>
#include <memory>

namespace ZMath = ZCore::UtilityModules::ZMath;
using ZMath::ComplexVector;

namespace {

// Reference transform in double precision with the same convention as the
// FFT: X[k] = sum_n x[n] exp(+2 pi i n k / M) over the zero-padded input.
QVector<std::complex<double>> directDft(const ComplexVector& input, int size)
{
    QVector<std::complex<double>> out(size);
    // Costs size times input.size() terms, about a million for 1000 samples padded to 1024. That
    // is fine for a reference but rules out much larger rows.
    for (int k = 0; k < size; ++k) {
        std::complex<double> sum = 0.0;
        // Stops at the real samples: padding zeros would add nothing to the sum, yet size still
        // sets the angle step below.
        for (int n = 0; n < input.size(); ++n) {
            // Each factor becomes a double before the arithmetic, so the product cannot overflow
            // an int and the division keeps its fraction.
            const double angle = 2.0 * M_PI * double(n) * double(k) / double(size);
            sum += std::complex<double>(input[n]) * std::polar(1.0, angle);
        }
        out[k] = sum;
    }
    return out;
}

// The same seed gives the same vector, so a failing row can be repeated. bounded(2.0) yields 0 up
// to 2, and subtracting 1 centres both parts on zero. The order in which the two parts are drawn
// is left to the compiler, so tests must compare with the vector they got and not with stored
// numbers.
ComplexVector randomVector(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    ComplexVector v(size);
    for (auto& x : v)
        x = std::complex<float>(float(random.bounded(2.0) - 1.0), float(random.bounded(2.0) - 1.0));
    return v;
}

} // namespace

class TestZMath : public QObject {
    Q_OBJECT

    std::unique_ptr<QTranslator> _english;

private slots:
    // Runs once before the tests; if a check fails here, Qt Test skips them. The translator lives
    // in a member because installTranslator keeps only the pointer and does not take ownership.
    void initTestCase()
    {
        _english = std::make_unique<QTranslator>();
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
    }

    // The application still points to the translator, so it is taken off first and destroyed
    // second.
    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(_english.get());
        _english.reset();
    }

    // paddedSize is the length the vector must have after the call. 1000 grows to 1024, the next
    // power of two, while 1, 2, 8 and 1024 are powers already and keep their length.
    void fftMatchesDirectTransform_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("normalize");
        QTest::addColumn<int>("paddedSize");
        QTest::newRow("1") << 1 << false << 1;
        QTest::newRow("1 normalized") << 1 << true << 1;
        QTest::newRow("2") << 2 << false << 2;
        QTest::newRow("8") << 8 << false << 8;
        QTest::newRow("8 normalized") << 8 << true << 8;
        QTest::newRow("1000 pads to 1024") << 1000 << true << 1024;
        QTest::newRow("1000 pads, unscaled") << 1000 << false << 1024;
        QTest::newRow("1024 not padded") << 1024 << true << 1024;
    }
    void fftMatchesDirectTransform()
    {
        QFETCH(int, size);
        QFETCH(bool, normalize);
        QFETCH(int, paddedSize);

        // The seed depends on the size alone, so the scaled and unscaled rows of one size
        // transform the same samples. The input is kept apart because fft overwrites and may
        // lengthen v.
        const ComplexVector input = randomVector(size, quint32(size) * 7919u);
        ComplexVector v = input;
        ZMath::fft(v, normalize);
        QCOMPARE(v.size(), paddedSize);

        const QVector<std::complex<double>> expected = directDft(input, paddedSize);
        // Normalizing divides by the padded length, not by the number of samples: 1000 samples are
        // scaled by 1/1024.
        const double scale = normalize ? 1.0 / paddedSize : 1.0;
        // Single-precision error grows with the input's magnitude and log2 M.
        double inputNorm = 0.0;
        for (const auto& x : input)
            inputNorm += std::abs(std::complex<double>(x));
        // No bin can be larger than the sum of the input magnitudes, so the error allowed is a
        // fraction of that sum. A sum of 8 over 8 samples allows 8.1e-6 unscaled and about 1e-6
        // normalized. The added 1e-7 keeps the limit above zero for a tiny input.
        const double tolerance = (1e-6 * inputNorm + 1e-7) * scale;
        for (int k = 0; k < paddedSize; ++k) {
            const double error = std::abs(std::complex<double>(v[k]) - expected[k] * scale);
            QVERIFY2(error <= tolerance,
                     qPrintable(QStringLiteral("bin %1: error %2 > %3").arg(k).arg(error).arg(tolerance)));
        }
    }

    // Fixes the sign of the exponent without help from directDft. A single 1 at n = 1 with M = 4
    // gives exp(+2 pi i k / 4), which is 1, i, -1, -i. The opposite sign would swap bins 1 and 3
    // and leave bins 0 and 2 as they are, so all four have to be compared.
    void fftUsesPositiveExponent()
    {
        ComplexVector v = {0.0f, 1.0f, 0.0f, 0.0f};
        ZMath::fft(v, false);
        const ComplexVector expected = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
        for (int k = 0; k < 4; ++k) {
            QVERIFY(std::abs(v[k] - expected[k]) < 1e-6f);
        }
    }

    // Asks for normalization as well, since the length to divide by would be zero here.
    void fftOfEmptyVectorDoesNothing()
    {
        ComplexVector v;
        TestSupport::LogCapture log;
        ZMath::fft(v, true);
        QVERIFY(v.isEmpty());
        QVERIFY(log.entries().isEmpty());
    }

    // Unlike fft, the single stages do not pad: with 6 elements they must log and leave the data
    // alone. Both work on the same v, so one comparison at the end covers the two calls, and two
    // warnings are expected in total.
    void stagesRefuseNonPowerOfTwoSizes()
    {
        const ComplexVector input = randomVector(6, 3);
        ComplexVector v = input;
        TestSupport::LogCapture log;
        ZMath::bitReverse(v);
        ZMath::fftButterflies(v, true);
        QCOMPARE(v, input);
        QCOMPARE(log.texts(QtWarningMsg).size(), 2);
        QVERIFY(log.texts(QtWarningMsg).first().startsWith("Z_ASSERT core/common/ZMath @ "));
    }

    // The second argument is the final length, not the number of elements to add: one element and
    // a target of 3 give two copies of the fill.
    void padVectorAppendsFill()
    {
        ComplexVector v = {{1.0f, 2.0f}};
        TestSupport::LogCapture log;
        ZMath::padVector(v, 3, {5.0f, -1.0f});
        QCOMPARE(v, (ComplexVector{{1.0f, 2.0f}, {5.0f, -1.0f}, {5.0f, -1.0f}}));
        QVERIFY(log.entries().isEmpty());
    }

    // The target has to be strictly above the current size, so 4 to 4 is refused just like 4 to 2.
    // The vector stays as it was and two warnings come out, in the order compared below.
    void padVectorRefusesTargetNotAboveSize_data()
    {
        QTest::addColumn<int>("target");
        QTest::newRow("equal") << 4;
        QTest::newRow("smaller") << 2;
    }
    void padVectorRefusesTargetNotAboveSize()
    {
        QFETCH(int, target);
        const ComplexVector input = randomVector(4, 11);
        ComplexVector v = input;
        TestSupport::LogCapture log;
        ZMath::padVector(v, target, {});
        QCOMPARE(v, input);
        QCOMPARE(log.texts(QtWarningMsg),
                 (QStringList{"Utility::ZMath >> ZCore::UtilityModules::ZMath::padVector..",
                              QStringLiteral("Utility::ZMath >> vector size must be smaller than target size: 4 > %1")
                                  .arg(target)}));
    }

    // The mantissa is x divided by the factor of the chosen prefix: 2.4e9 / 1e9 gives 2.4 with G,
    // and 0.5 / 1e-3 gives 500 with m. The table ends at p (1e-12) and E (1e18), and values
    // outside it keep the end prefix with a mantissa below 1 or from 1000 up, as 3e-14 gives 0.03
    // p.
    void unitPrefix_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double dmax = std::numeric_limits<double>::max();
        const double dmin = std::numeric_limits<double>::denorm_min();
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("mantissa");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("1") << 1.0 << 1.0 << "";
        QTest::newRow("999") << 999.0 << 999.0 << "";
        QTest::newRow("1000") << 1000.0 << 1.0 << "k";
        QTest::newRow("0.5") << 0.5 << 500.0 << "m";
        QTest::newRow("2.4e9") << 2.4e9 << 2.4 << "G";
        QTest::newRow("7e-6") << 7e-6 << 7.0 << "μ";
        QTest::newRow("2e-12") << 2e-12 << 2.0 << "p";
        QTest::newRow("3e-14") << 3e-14 << 0.03 << "p";
        QTest::newRow("2e18") << 2e18 << 2.0 << "E";
        QTest::newRow("9.99e20") << 9.99e20 << 999.0 << "E";
        // Beyond the table: stay on its end entries.
        QTest::newRow("1e21") << 1e21 << 1000.0 << "E";
        QTest::newRow("5e25") << 5e25 << 5e7 << "E";
        QTest::newRow("largest double") << dmax << dmax / 1e18 << "E";
        QTest::newRow("3e-15") << 3e-15 << 0.003 << "p";
        QTest::newRow("1e-300") << 1e-300 << 1e-288 << "p";
        QTest::newRow("smallest subnormal") << dmin << dmin / 1e-12 << "p";
        // Not positive or not finite.
        QTest::newRow("0") << 0.0 << 0.0 << "";
        // -0.0 and 0.0 compare equal, so the sign of a zero mantissa is not checked.
        QTest::newRow("-0") << -0.0 << 0.0 << "";
        // The prefix follows the magnitude and the mantissa keeps the sign: -2500 / 1000 is -2.5
        // with k.
        QTest::newRow("-2500") << -2500.0 << -2.5 << "k";
        QTest::newRow("-3e-14") << -3e-14 << -0.03 << "p";
        // Passes because QCOMPARE takes two NaN values as equal, which operator== would not.
        QTest::newRow("nan") << nan << nan << "";
        QTest::newRow("inf") << inf << inf << "";
        QTest::newRow("-inf") << -inf << -inf << "";
    }
    void unitPrefix()
    {
        QFETCH(double, x);
        QFETCH(double, mantissa);
        QFETCH(QString, prefix);
        // A start value no row expects, so a call that never writes the mantissa fails.
        double actual = -12345.0;
        QCOMPARE(ZMath::unitPrefix(x, actual), prefix);
        QCOMPARE(actual, mantissa);
    }

    // The number carries no trailing zeros, and one space separates it from the prefix and unit
    // even when the prefix is empty. Past the last prefix it is still written out in full, as 1000
    // EHz.
    void toEngineeringText_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("10 kHz") << 10000.0 << "Hz" << "10 kHz";
        QTest::newRow("100 kHz") << 100000.0 << "Hz" << "100 kHz";
        QTest::newRow("2.4 GHz") << 2.4e9 << "Hz" << "2.4 GHz";
        QTest::newRow("1.1 ms") << 1.1e-3 << "s" << "1.1 ms";
        QTest::newRow("no prefix") << 12.5 << "dB" << "12.5 dB";
        QTest::newRow("past exa") << 1e21 << "Hz" << "1000 EHz";
        QTest::newRow("zero") << 0.0 << "Hz" << "0 Hz";
        QTest::newRow("negative") << -2500.0 << "Hz" << "-2.5 kHz";
    }
    void toEngineeringText()
    {
        QFETCH(double, x);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(ZMath::toEngineeringText(x, unit), text);
    }

    // The translator installed last is asked first, so Russian wins over the English one from
    // initTestCase. Only the prefix is translated: the caller supplies the unit, and the decimal
    // sign stays a point.
    void prefixFollowsLanguage()
    {
        QTranslator russian;
        QVERIFY(russian.load(QStringLiteral(":/translation/quenlin_ru.qm")));
        QVERIFY(QCoreApplication::installTranslator(&russian));
        const QString text = ZMath::toEngineeringText(2.4e9, QStringLiteral("Гц"));
        // Taken off before the comparison, which leaves the slot on failure; later tests find
        // English again either way.
        QCoreApplication::removeTranslator(&russian);
        QCOMPARE(text, QStringLiteral("2.4 ГГц"));
    }

    // Expects the smallest power of two not below n, with 0 meaning there is none. That covers
    // zero, negative numbers and anything above 2^30, because 2^31 does not fit in an int.
    void nextPowerOfTwo_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 4;
        QTest::newRow("1000") << 1000 << 1024;
        QTest::newRow("1024") << 1024 << 1024;
        QTest::newRow("1025") << 1025 << 2048;
        QTest::newRow("2^30") << (1 << 30) << (1 << 30);
        QTest::newRow("2^30 + 1 has none") << (1 << 30) + 1 << 0;
        QTest::newRow("INT_MAX has none") << std::numeric_limits<int>::max() << 0;
        QTest::newRow("negative") << -5 << 0;
    }
    void nextPowerOfTwo()
    {
        QFETCH(int, n);
        QFETCH(int, expected);
        QCOMPARE(ZMath::nextPowerOfTwo(n), expected);
    }

    // Expects n - 1 but never less than 0, so sizes 0 and 1 both give 0 and a caller must test for
    // empty itself. For INT_MIN a plain n - 1 would overflow.
    void lastIndex_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("2") << 2 << 1;
        QTest::newRow("5") << 5 << 4;
        QTest::newRow("INT_MIN") << std::numeric_limits<int>::min() << 0;
    }
    void lastIndex()
    {
        QFETCH(int, n);
        QFETCH(int, expected);
        QCOMPARE(ZMath::lastIndex(n), expected);
    }

    // With the tolerance of 1e-6 used below, a difference of 5e-7 is equal and one of 2e-6 is not.
    // The rows also run with the arguments swapped, so the difference must count by its magnitude.
    void fuzzyEqual_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("expected");
        QTest::newRow("within") << 1.0 << 1.0000005 << true;
        QTest::newRow("outside") << 1.0 << 1.000002 << false;
        QTest::newRow("minus pi") << -M_PI << -3.1415926 << true;
    }
    void fuzzyEqual()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, expected);
        QCOMPARE(ZMath::fuzzyEqual(a, b, 1e-6), expected);
        QCOMPARE(ZMath::fuzzyEqual(b, a, 1e-6), expected);
    }

    // Rounds towards minus infinity, not towards zero: -2.451 becomes -2.46.
    void roundDown_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.459, 2") << 2.459 << 2 << 2.45;
        QTest::newRow("-2.451, 2") << -2.451 << 2 << -2.46;
        QTest::newRow("2.9, 0") << 2.9 << 0 << 2.0;
        QTest::newRow("1.23456, 4") << 1.23456 << 4 << 1.2345;
        // The decimal value is cut, not the binary one just below it.
        QTest::newRow("2.3, 2") << 2.3 << 2 << 2.3;
        QTest::newRow("1.15, 2") << 1.15 << 2 << 1.15;
        // 100 * 4.35 comes out in binary as slightly less than 435, so a plain floor would lose a
        // hundredth and give 434.99.
        QTest::newRow("435 scaled from 4.35e8") << 100.0 * (435e6 / 1e8) << 2 << 435.0;
        QTest::newRow("-2.3, 1") << -2.3 << 1 << -2.3;
        // The other side of that allowance: this value is 1e-14 below 2.3, which is a real decimal
        // digit and not binary noise, so it must still be cut to 2.29.
        QTest::newRow("a 15th digit below 2.3") << 2.29999999999999 << 2 << 2.29;
    }
    void roundDown()
    {
        QFETCH(double, x);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(ZMath::roundDown(x, static_cast<uint16_t>(decimals)), expected);
    }

    // Each x is divided by the scale and then raised by a step that grows with the index: 0, 1e-9
    // and 2e-9 for the three points. The two equal frequencies become 1 and 1 + 1e-9, so x rises
    // strictly. The result, 3e-9, is the step times the number of points, and 0 for an empty list.
    void rescaleXKeepsEqualFrequenciesIncreasing()
    {
        QVector<QPointF> points = {{1e6, 1.0}, {1e6, 2.0}, {3e6, 3.0}};
        const double offset = ZMath::rescaleX(points, 1000000u, 1e-9);
        QCOMPARE(offset, 3e-9);
        QCOMPARE(points[0], QPointF(1.0, 1.0));
        QCOMPARE(points[1].x(), 1.0 + 1e-9);
        QCOMPARE(points[2].x(), 3.0 + 2e-9);
        QVERIFY(points[1].x() > points[0].x());
        QCOMPARE(points[1].y(), 2.0);
        QCOMPARE(points[2].y(), 3.0);

        QVector<QPointF> none;
        QCOMPARE(ZMath::rescaleX(none, 1u, 1e-9), 0.0);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp: the
// code moc generates must be compiled where the class is visible.
TESSALY_TEST_CLASS(TestZMath)
#include "tst_ZMath.moc"
