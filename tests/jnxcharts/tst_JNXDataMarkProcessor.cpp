#include "JnxChartHostStub.h"
#include "charts/JNX/JNXDataMarkProcessor.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/JNX/config/JNXConfigs.h"
#include "configurator/ServicesSetup.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <complex>

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::EJNXDTFDomain;
using ZChart::JNX::EJNXLossType;
using ZChart::JNX::EJNXMarkType;
using ZChart::JNX::JNXDataMarkProcessor;
using ZData::TScanPoint;
using cd = std::complex<double>;

Q_DECLARE_METATYPE(std::complex<double>)

namespace {

constexpr double kPi = 3.14159265358979323846;

TScanPoint point(const cd& s, quint64 hz)
{
    TScanPoint p;
    p.frequency = hz;
    p.value = std::complex<float>(float(s.real()), float(s.imag()));
    return p;
}

// Γ of an impedance z against 50 ohms.
cd gammaOf(const cd& z)
{
    return (z - 50.0) / (z + 50.0);
}

// A read-out line: the caption, then number and unit ending at column 20.
QString row(const QString& caption, const QString& value)
{
    return caption.leftJustified(20 - value.size(), QLatin1Char(' ')) + value;
}

} // namespace

class TestJNXDataMarkProcessor : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::JnxChartHostStub> _host;
    std::unique_ptr<JNXDataMarkProcessor> _processor;

    QString readOut(const TScanPoint& p, EJNXMarkType type, const QPointF& chart_point = QPointF())
    {
        return _processor->label(_processor->values(p, type), chart_point, false, type);
    }

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        QVERIFY(TestSupport::loadEnglishTexts());
    }

    void init()
    {
        _host = std::make_unique<TestSupport::JnxChartHostStub>();
        _processor = std::make_unique<JNXDataMarkProcessor>(_host.get());
        _processor->create();
    }

    void cleanup()
    {
        _processor.reset();
        _host.reset();
    }

    void readOuts_data()
    {
        QTest::addColumn<EJNXMarkType>("type");
        QTest::addColumn<cd>("gamma");
        QTest::addColumn<quint64>("hz");
        QTest::addColumn<QString>("expected");
        // Z0 = 50: R 50, X 0, and X = 0 takes the capacitance line, whose
        // infinite value has no unit.
        QTest::newRow("matched impedance") << EJNXMarkType::IMPED << cd(0.0, 0.0) << quint64(100000000)
                                           << row("R:", "50.00 Ohm") + "\n" + row("X:", "0.00 Ohm") + "\n"
                + row("C:", "Inf.");
        // X = 100 ohm at 100 MHz: L = 100 / (2π 1e8) = 159.15 nH.
        QTest::newRow("inductive impedance") << EJNXMarkType::IMPED << gammaOf(cd(50.0, 100.0))
                                             << quint64(100000000)
                                             << row("R:", "50.00 Ohm") + "\n" + row("X:", "100.00 Ohm") + "\n"
                + row("L:", "159.15 nH");
        // The same reactance at 10 kHz is 1.59e6 nH: too large to show.
        QTest::newRow("inductance past the scale") << EJNXMarkType::IMPED << gammaOf(cd(50.0, 100.0))
                                                   << quint64(10000)
                                                   << row("R:", "50.00 Ohm") + "\n" + row("X:", "100.00 Ohm") + "\n"
                + row("L:", "Inf.");
        // X = -1 / (2π 1e6 4.7e-9) = -33.86 ohm: C = 4700 pF reads 4.70 nF.
        QTest::newRow("capacitive impedance") << EJNXMarkType::IMPED
                                              << gammaOf(cd(50.0, -1.0 / (2 * kPi * 1e6 * 4.7e-9)))
                                              << quint64(1000000)
                                              << row("R:", "50.00 Ohm") + "\n" + row("X:", "-33.86 Ohm") + "\n"
                + row("C:", "4.70 nF");
        // Y = 1 / (50 + j50) = 10 - j10 mS: an inductive susceptance,
        // L = 1 / (0.01 × 2π 1e8) = 159.15 nH.
        QTest::newRow("admittance") << EJNXMarkType::ADMIT << gammaOf(cd(50.0, 50.0)) << quint64(100000000)
                                    << row("G:", "10.00 mS") + "\n" + row("B:", "-10.00 mS") + "\n"
                + row("L:", "159.15 nH");
        // |Γ| = 0.1: -20 dB at -90°.
        QTest::newRow("log magnitude") << EJNXMarkType::LMAG << cd(0.0, -0.1) << quint64(1000000)
                                       << row("LMg:", "-20.00 dB") + "\n" + row("Ph:", "-90.00°");
        QTest::newRow("swr") << EJNXMarkType::SWR << cd(0.5, 0.0) << quint64(1000000) << row("SWR:", "3.00");
        QTest::newRow("re im") << EJNXMarkType::RE_IM << cd(0.25, -0.5) << quint64(1000000)
                               << row("Re:", "250.00") + "\n" + row("Im:", "-500.00");
        // A full reflection has no impedance: the read-out says so rather
        // than pulling Γ back from 1 as the WBQ one does.
        QTest::newRow("full reflection") << EJNXMarkType::IMPED << cd(1.0, 0.0) << quint64(1000000) << "No data.";
    }
    void readOuts()
    {
        QFETCH(EJNXMarkType, type);
        QFETCH(cd, gamma);
        QFETCH(quint64, hz);
        QFETCH(QString, expected);
        TestSupport::LogCapture log;
        QCOMPARE(readOut(point(gamma, hz), type), expected);
        QVERIFY(log.texts(QtWarningMsg).isEmpty());
    }

    // -10 dB against a reference at -13 dB reads +3.00 dB.
    void deltaLogMagnitude()
    {
        const TScanPoint mark = point(cd(std::pow(10.0, -10.0 / 20.0), 0.0), 2000000);
        const TScanPoint reference = point(cd(std::pow(10.0, -13.0 / 20.0), 0.0), 1000000);
        const QVector<float> delta = _processor->deltaValues(mark, reference, EJNXMarkType::LMAG);
        QCOMPARE(_processor->label(delta, QPointF(), true, EJNXMarkType::LMAG),
                 row("LMg:", "+3.00 dB") + "\n" + row("Ph:", "+0.00°"));
    }

    // Trace, minimum and maximum marks read what their chart draws.
    void traceMarkFollowsTheChartType_data()
    {
        QTest::addColumn<EJNXChartType>("chart");
        QTest::addColumn<QPointF>("chart_point");
        QTest::addColumn<QString>("expected");
        const QString lmag = row("LMg:", "-6.02 dB") + "\n" + row("Ph:", "0.00°");
        QTest::newRow("smith") << EJNXChartType::SMITH << QPointF(0.5, 0.0)
                               << row("R:", "150.00 Ohm") + "\n" + row("X:", "0.00 Ohm") + "\n" + row("C:", "Inf.");
        QTest::newRow("polar") << EJNXChartType::POLAR << QPointF(0.5, 0.0)
                               << row("Re:", "500.00") + "\n" + row("Im:", "0.00");
        QTest::newRow("phase") << EJNXChartType::LIN_PHASE << QPointF(1.0, 0.0) << lmag;
        QTest::newRow("log mag") << EJNXChartType::LOG_MAG << QPointF(1.0, -6.02) << lmag;
        QTest::newRow("lin mag") << EJNXChartType::LIN_MAG << QPointF(1.0, 0.5)
                                 << row("Mg:", "0.50") + "\n" + row("Ph:", "0.00°");
        QTest::newRow("swr") << EJNXChartType::SWR << QPointF(1.0, 3.0) << row("SWR:", "3.00");
        QTest::newRow("dtf") << EJNXChartType::DTF << QPointF(12.5, -20.0)
                             << row("Time:", "12.50 ns") + "\n" + row("LMg:", "-20.00 dB");
        QTest::newRow("dtf without a point") << EJNXChartType::DTF << QPointF(-1e9, -20.0) << "No data.";
        QTest::newRow("loss") << EJNXChartType::LOSS << QPointF(1.0, -3.0103) << row("Loss:", "-3.010 dB");
        QTest::newRow("imp abs") << EJNXChartType::IMP_ABS << QPointF(1.0, 150.0) << row("R:", "150.00 Ohm");
        QTest::newRow("imp im") << EJNXChartType::IMP_IM << QPointF(1.0, -12.5) << row("R:", "-12.50 Ohm");
        QTest::newRow("past the end") << EJNXChartType::END << QPointF(1.0, 1.0) << "No data.";
    }
    void traceMarkFollowsTheChartType()
    {
        QFETCH(EJNXChartType, chart);
        QFETCH(QPointF, chart_point);
        QFETCH(QString, expected);
        _host->getChartConfig()->setChartTypeValue(chart);
        const TScanPoint p = point(cd(0.5, 0.0), 1000000);
        for (EJNXMarkType type : {EJNXMarkType::TRACE, EJNXMarkType::MIN_VALUE, EJNXMarkType::MAX_VALUE})
            QCOMPARE(readOut(p, type, chart_point), expected);
    }

    void lossAndDistanceUnits()
    {
        ZChart::JNX::ZJNXChartConfig* config = _host->getChartConfig();
        config->getLossConfig()->setDomain(EJNXLossType::LOSS_DB_PER_METER);
        config->getDTFConfig()->setDomain(EJNXDTFDomain::DISTANCE);
        const TScanPoint p = point(cd(0.5, 0.0), 1000000);
        QVERIFY(_processor->values(p, EJNXMarkType::DTF_POINT).isEmpty());
        QCOMPARE(readOut(p, EJNXMarkType::LOSS, QPointF(1.0, -1.5051)), row("Loss:", "-1.505 dB/m"));
        QCOMPARE(readOut(p, EJNXMarkType::DTF_PEAK, QPointF(2.5, -7.0)),
                 row("Distance:", "2.50 m") + "\n" + row("LMg:", "-7.00 dB"));
    }
};

TESSALY_TEST_CLASS(TestJNXDataMarkProcessor)
#include "tst_JNXDataMarkProcessor.moc"
