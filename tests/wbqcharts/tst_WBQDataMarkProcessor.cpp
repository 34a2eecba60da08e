#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "configurator/ServicesSetup.h"
#include "core/managers/MLocalization.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>
#include <complex>
#include <limits>

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::EWBQDTFDomain;
using ZChart::WBQ::EWBQLossType;
using ZChart::WBQ::EWBQMarkType;
using ZChart::WBQ::WBQDataMarkProcessor;
using ZData::TScanPoint;
using P = WBQDataMarkProcessor;
using cd = std::complex<double>;

Q_DECLARE_METATYPE(ZChart::WBQ::EWBQLossType)
Q_DECLARE_METATYPE(ZChart::WBQ::EWBQDTFDomain)

namespace {

const double kPi = 3.14159265358979323846;

TScanPoint point(double re, double im, quint64 hz)
{
    TScanPoint p;
    p.frequency = hz;
    p.value = std::complex<float>(float(re), float(im));
    return p;
}

cd impedance(const cd& s, double z0)
{
    return z0 * (1.0 + s) / (1.0 - s);
}

// 20 characters: name on the left, number and unit on the right.
QString row(const QString& name, const QString& number)
{
    return name + QString(20 - name.size() - number.size(), QLatin1Char(' ')) + number;
}

} // namespace

class TestWBQDataMarkProcessor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        QVERIFY(ZCore::LM::TranslateRegistry::instance()->init());
        QVERIFY(ZCore::MLocalization::instance()->init());
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")));
    }

    // S = 0.2 + 0.1j at 100 MHz, Z0 = 50 Ohm.
    void workedExampleImpedance()
    {
        const TScanPoint p = point(0.2, 0.1, 100000000);
        const QVector<float> v = P::dataImpedance(p, 50.0f);
        QCOMPARE(v.size(), 3);
        QVERIFY(qAbs(v[0] - 73.0769f) < 1e-3f);
        QVERIFY(qAbs(v[1] - 15.3846f) < 1e-3f);
        QCOMPARE(v[2], 1e8f);
        const QString expected = QStringLiteral("R:         73.08 Ohm\n"
                                                "X:         15.38 Ohm\n"
                                                "L:          24.49 nH");
        QCOMPARE(P::labelImpedance(v, false), expected);
        for (const QString& line : expected.split(QLatin1Char('\n')))
            QCOMPARE(line.size(), 20);
    }

    void workedExampleAdmittance()
    {
        const QVector<float> v = P::dataAdmittance(point(0.2, 0.1, 100000000), 50.0f);
        QCOMPARE(v.size(), 3);
        QVERIFY(qAbs(v[0] - 0.013103f) < 1e-6f);
        QVERIFY(qAbs(v[1] + 0.002759f) < 1e-6f);
        QCOMPARE(P::labelAdmittance(v, false), QStringLiteral("G:          13.10 mS\n"
                                                              "B:          -2.76 mS\n"
                                                              "L:         576.94 nH"));
    }

    void valuesAgainstDefinitions_data()
    {
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("im");
        QTest::addColumn<double>("z0");
        QTest::newRow("inductive") << 0.2 << 0.1 << 50.0;
        QTest::newRow("capacitive") << -0.3 << -0.45 << 50.0;
        QTest::newRow("75 Ohm") << 0.6 << -0.2 << 75.0;
        QTest::newRow("small") << 0.01 << 0.002 << 50.0;
    }

    void valuesAgainstDefinitions()
    {
        QFETCH(double, re);
        QFETCH(double, im);
        QFETCH(double, z0);
        const cd s(re, im);
        const TScanPoint p = point(re, im, 433920000);
        auto near = [](float got, double want) { return std::abs(double(got) - want) <= 1e-4 * std::max(1.0, std::abs(want)); };

        const QVector<float> ri = P::dataReIm(p);
        QVERIFY(near(ri[0], 1000 * re) && near(ri[1], 1000 * im));
        const QVector<float> mp = P::dataMagPhase(p);
        QVERIFY(near(mp[0], std::abs(s)) && near(mp[1], std::arg(s) * 180.0 / kPi));
        const QVector<float> lm = P::dataLogMagPhase(p);
        QVERIFY(near(lm[0], 20.0 * std::log10(std::abs(s))) && near(lm[1], std::arg(s) * 180.0 / kPi));
        const QVector<float> swr = P::dataSWR(p);
        QVERIFY(near(swr[0], (1 + std::abs(s)) / (1 - std::abs(s))));
        const cd z = impedance(s, z0);
        const QVector<float> zi = P::dataImpedance(p, float(z0));
        QVERIFY(near(zi[0], z.real()) && near(zi[1], z.imag()));
        QCOMPARE(zi[2], float(433920000));
        const cd y = 1.0 / z;
        const QVector<float> ya = P::dataAdmittance(p, float(z0));
        QVERIFY(std::abs(ya[0] - y.real()) < 1e-7 && std::abs(ya[1] - y.imag()) < 1e-7);

        // The third line names the element that has the reactance at f.
        const double w = 2 * kPi * 433920000.0;
        const QString third = P::labelImpedance(zi, false).split(QLatin1Char('\n')).value(2);
        if (z.imag() > 0)
            QVERIFY2(third.startsWith(QLatin1String("L:")) && third.contains(QString::number(z.imag() / w * 1e9, 'f', 2)), qPrintable(third));
        else
            QVERIFY2(third.startsWith(QLatin1String("C:")), qPrintable(third));
    }

    void capacitanceAndInductanceScale_data()
    {
        QTest::addColumn<bool>("capacitance");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pF") << true << 999.99 << row("C:", "999.99 pF");
        QTest::newRow("nF") << true << 1000.0 << row("C:", "1.00 nF");
        QTest::newRow("nF top") << true << 999999.0 << row("C:", "1000.00 nF");
        QTest::newRow("C inf") << true << 1000000.0 << row("C:", "Inf.");
        QTest::newRow("C nan") << true << std::numeric_limits<double>::quiet_NaN() << row("C:", "Inf.");
        QTest::newRow("C minus inf") << true << -std::numeric_limits<double>::infinity() << row("C:", "Inf.");
        QTest::newRow("nH") << false << 12.345 << row("L:", "12.35 nH");
        QTest::newRow("uH") << false << 2500.0 << row("L:", QString::fromUtf8("2.50 \u03bcH"));
        QTest::newRow("L inf") << false << std::numeric_limits<double>::infinity() << row("L:", "Inf.");
    }

    void capacitanceAndInductanceScale()
    {
        QFETCH(bool, capacitance);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(capacitance ? P::labelCapacitance(value, false) : P::labelInductance(value, false), expected);
    }

    void nearUnityIsClamped_data()
    {
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("im");
        QTest::addColumn<bool>("clamped");
        QTest::newRow("S = 1") << 1.0 << 0.0 << true;
        QTest::newRow("0.9999995") << 0.9999995 << 0.0 << true;
        QTest::newRow("0.999") << 0.999 << 0.0 << false;
        QTest::newRow("outside, far from 1") << 0.0 << 1.2 << false;
    }

    void nearUnityIsClamped()
    {
        QFETCH(double, re);
        QFETCH(double, im);
        QFETCH(bool, clamped);
        TestSupport::LogCapture log;
        const QVector<float> v = P::dataImpedance(point(re, im, 1000000), 50.0f);
        QCOMPARE(log.contains(QtWarningMsg, QStringLiteral("is near 1")), clamped);
        QVERIFY(std::isfinite(v[0]) && std::isfinite(v[1]));
        if (clamped)
            QVERIFY(v[0] > 1e6f);
        else
            QVERIFY(std::abs(double(v[0]) - impedance(cd(re, im), 50.0).real()) < 1e-2 * std::max(1.0, double(v[0])));
    }

    void invalidReferenceGivesZeros()
    {
        TestSupport::LogCapture log;
        const QVector<float> v = P::dataImpedance(point(0.2, 0.1, 5000000), std::numeric_limits<float>::quiet_NaN());
        QCOMPARE(v, (QVector<float>{0.0f, 0.0f, 5e6f}));
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("dataImpedance: invalid input, returning zeros")));
    }

    void labelsOfValues_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVector<float>>("values");
        QTest::addColumn<bool>("delta");
        QTest::addColumn<QString>("expected");
        const QString deg = QString::fromUtf8("\u00b0");
        QTest::newRow("re im") << 0 << QVector<float>{200.0f, -100.0f} << false
                               << row("Re:", "200.00") + "\n" + row("Im:", "-100.00");
        QTest::newRow("mag phase") << 1 << QVector<float>{0.5f, 45.0f} << false
                                   << row("Mg:", "0.50") + "\n" + row("Ph:", "45.00" + deg);
        QTest::newRow("lmag delta") << 2 << QVector<float>{0.0f, -3.0f} << true
                                    << row("LMg:", "+0.00 dB") + "\n" + row("Ph:", "-3.00" + deg);
        QTest::newRow("swr") << 3 << QVector<float>{1.5f} << false << row("SWR:", "1.50");
        QTest::newRow("swr infinite has no data") << 3 << QVector<float>{std::numeric_limits<float>::infinity()} << false
                                                  << QStringLiteral("No data.");
        QTest::newRow("lmag delta not a number has no data")
            << 2 << QVector<float>{std::numeric_limits<float>::quiet_NaN(), 0.0f} << true << QStringLiteral("No data.");
        QTest::newRow("lmag at the floor") << 2 << P::dataLogMagPhase(point(0.0, 0.0, 1000000)) << false
                                           << row("LMg:", "-200.00 dB") + "\n" + row("Ph:", "0.00" + deg);
        QTest::newRow("imp of a reactance of 0") << 4 << QVector<float>{50.0f, 0.0f, 1e8f} << false
                                                 << row("R:", "50.00 Ohm") + "\n" + row("X:", "0.00 Ohm") + "\n"
                                                        + row("C:", "Inf.");
        QTest::newRow("swr empty") << 3 << QVector<float>{} << false << QStringLiteral("No data.");
        QTest::newRow("imp capacitive") << 4 << QVector<float>{25.0f, -50.0f, 1e8f} << false
                                        << row("R:", "25.00 Ohm") + "\n" + row("X:", "-50.00 Ohm") + "\n"
                                               + row("C:", QString::number(1e12 / (50.0 * 2 * kPi * 1e8), 'f', 2) + " pF");
    }

    void labelsOfValues()
    {
        QFETCH(int, kind);
        QFETCH(QVector<float>, values);
        QFETCH(bool, delta);
        QFETCH(QString, expected);
        QString got;
        switch (kind) {
        case 0: got = P::labelReIm(values, delta); break;
        case 1: got = P::labelMagPhase(values, delta); break;
        case 2: got = P::labelLogMagPhase(values, delta); break;
        case 3: got = P::labelSWR(values, delta); break;
        default: got = P::labelImpedance(values, delta); break;
        }
        QCOMPARE(got, expected);
    }

    // A delta of two marks at one frequency, or with the reference above
    // the mark, has no reactance to show.
    void deltaWithoutPositiveFrequencyStep_data()
    {
        QTest::addColumn<bool>("admittance");
        QTest::addColumn<float>("delta_hz");
        QTest::newRow("impedance, same frequency") << false << 0.0f;
        QTest::newRow("impedance, reference above") << false << -2e6f;
        QTest::newRow("admittance, same frequency") << true << 0.0f;
        QTest::newRow("admittance, reference above") << true << -2e6f;
    }

    void deltaWithoutPositiveFrequencyStep()
    {
        QFETCH(bool, admittance);
        QFETCH(float, delta_hz);
        const QVector<float> v{0.0f, 3.0f, delta_hz};
        const QStringList lines = (admittance ? P::labelAdmittance(v, true) : P::labelImpedance(v, true))
                                      .split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], row(admittance ? "G:" : "R:", admittance ? "+0.00 mS" : "+0.00 Ohm"));
        QCOMPARE(lines[2], QStringLiteral("No data."));
    }

    void deltaWithPositiveFrequencyStep()
    {
        const QStringList lines = P::labelImpedance({1.0f, 1.0f, 1e6f}, true).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(2), row("L:", QString::asprintf("%+.2f nH", 1.0 / (2 * kPi * 1e6) * 1e9)));
    }

    void labelsOfChartPoint_data()
    {
        QTest::addColumn<EWBQChartType>("chart");
        QTest::addColumn<QPointF>("chart_point");
        QTest::addColumn<EWBQLossType>("loss");
        QTest::addColumn<EWBQDTFDomain>("domain");
        QTest::addColumn<QString>("expected");
        const QString deg = QString::fromUtf8("\u00b0");
        const QPointF none(-1e9, 3.0);
        QTest::newRow("loss dB") << EWBQChartType::LOSS << QPointF(10, 1.23456) << EWBQLossType::LOSS_DB
                                 << EWBQDTFDomain::TIME << row("Loss:", "1.235 dB");
        QTest::newRow("loss dB/m") << EWBQChartType::LOSS << QPointF(10, 0.5) << EWBQLossType::LOSS_DB_PER_METER
                                   << EWBQDTFDomain::TIME << row("Loss:", "0.500 dB/m");
        QTest::newRow("loss no point") << EWBQChartType::LOSS << none << EWBQLossType::LOSS_DB
                                       << EWBQDTFDomain::TIME << QStringLiteral("No data.");
        QTest::newRow("dtf time") << EWBQChartType::DTF << QPointF(12.5, -20.0) << EWBQLossType::LOSS_DB
                                  << EWBQDTFDomain::TIME
                                  << row("Time:", "12.50 ns") + "\n" + row("LMg:", "-20.00 dB");
        QTest::newRow("dtf distance") << EWBQChartType::DTF << QPointF(3.0, -6.0) << EWBQLossType::LOSS_DB
                                      << EWBQDTFDomain::DISTANCE
                                      << row("Distance:", "3.00 m") + "\n" + row("LMg:", "-6.00 dB");
        QTest::newRow("unwrapped phase") << EWBQChartType::UNWRAP_PHASE << QPointF(10, -400.0)
                                         << EWBQLossType::LOSS_DB << EWBQDTFDomain::TIME
                                         << row("Ph:", "-400.00" + deg);
        QTest::newRow("group delay no point") << EWBQChartType::GROUP_DELAY << none << EWBQLossType::LOSS_DB
                                              << EWBQDTFDomain::TIME << QStringLiteral("No data.");
        QTest::newRow("group delay") << EWBQChartType::GROUP_DELAY << QPointF(10, 2.0) << EWBQLossType::LOSS_DB
                                     << EWBQDTFDomain::TIME << row("GD:", "2.00 ns");
        QTest::newRow("group delay not a number") << EWBQChartType::GROUP_DELAY << QPointF(10, std::nan(""))
                                                  << EWBQLossType::LOSS_DB << EWBQDTFDomain::TIME
                                                  << QStringLiteral("No data.");
        QTest::newRow("impedance infinite") << EWBQChartType::IMP_RE << QPointF(10, HUGE_VAL) << EWBQLossType::LOSS_DB
                                            << EWBQDTFDomain::TIME << QStringLiteral("No data.");
        QTest::newRow("impedance magnitude, no check") << EWBQChartType::IMP_ABS << none << EWBQLossType::LOSS_DB
                                                       << EWBQDTFDomain::TIME << row("R:", "3.00 Ohm");
        QTest::newRow("none") << EWBQChartType::NONE << QPointF(1, 1) << EWBQLossType::LOSS_DB
                              << EWBQDTFDomain::TIME << QStringLiteral("No data.");
    }

    void labelsOfChartPoint()
    {
        QFETCH(EWBQChartType, chart);
        QFETCH(QPointF, chart_point);
        QFETCH(EWBQLossType, loss);
        QFETCH(EWBQDTFDomain, domain);
        QFETCH(QString, expected);
        QCOMPARE(P::labelTrace(chart, {}, chart_point, false, loss, domain), expected);
    }

    // The view's processor: tables by mark type, delta values, missing entries.
    void processorTables()
    {
        ZChart::WBQ::ZWBQChartView view;
        view.load();
        QVERIFY(view.getChartConfig());
        view.getChartConfig()->setChartTypeValue(EWBQChartType::SMITH);
        const P* processor = view.getDataMarkProcessor();
        QVERIFY(processor);
        const TScanPoint p = point(0.2, 0.1, 100000000);
        const TScanPoint ref = point(0.1, 0.0, 90000000);
        for (EWBQMarkType t : {EWBQMarkType::LOSS, EWBQMarkType::DTF_POINT, EWBQMarkType::DTF_PEAK})
            QVERIFY(processor->values(p, t).isEmpty());
        // Auto, min and max read like the chart type's own mark.
        for (EWBQMarkType t : {EWBQMarkType::TRACE, EWBQMarkType::MIN_VALUE, EWBQMarkType::MAX_VALUE}) {
            QCOMPARE(processor->values(p, t), P::dataImpedance(p, 50.0f));
            QCOMPARE(processor->label(processor->values(p, t), QPointF(), false, t),
                     P::labelImpedance(P::dataImpedance(p, 50.0f), false));
        }
        const QVector<float> d = processor->deltaValues(p, ref, EWBQMarkType::RE_IM);
        QCOMPARE(d, (QVector<float>{200.0f - 100.0f, 100.0f}));
        QCOMPARE(processor->label(d, QPointF(), true, EWBQMarkType::RE_IM),
                 row("Re:", "+100.00") + "\n" + row("Im:", "+100.00"));
        QCOMPARE(processor->label({}, QPointF(), false, EWBQMarkType(0x77)), QStringLiteral("No data."));
        QCOMPARE(processor->label({}, QPointF(2.0, -1.0), false, EWBQMarkType::DTF_PEAK),
                 processor->label({}, QPointF(2.0, -1.0), false, EWBQMarkType::DTF_POINT));
        view.unload();
    }
};

TESSALY_TEST_CLASS(TestWBQDataMarkProcessor)
#include "tst_WBQDataMarkProcessor.moc"
