#include "JnxChartHostStub.h"
#include "charts/JNX/JNXChartScanDataProcessor.h"
#include "charts/JNX/JNXDataMarkProcessor.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/JNX/config/JNXConfigGridStep.h"
#include "charts/JNX/config/JNXConfigs.h"
#include "configurator/ServicesSetup.h"
#include "support/EdgeReflections.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <limits>

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::EJNXMarkType;
using ZChart::JNX::JNXChartScanDataProcessor;
using ZChart::JNX::JNXDataMarkProcessor;
using ZData::TScanPoint;

namespace {

constexpr double kPi = 3.14159265358979323846;

EJNXChartType typeNamed(const QString& name)
{
    static const QHash<QString, EJNXChartType> names{
        {"LOG_MAG", EJNXChartType::LOG_MAG}, {"LIN_MAG", EJNXChartType::LIN_MAG},
        {"LIN_PHASE", EJNXChartType::LIN_PHASE}, {"SWR", EJNXChartType::SWR},
        {"LOSS", EJNXChartType::LOSS}, {"SMITH", EJNXChartType::SMITH},
        {"POLAR", EJNXChartType::POLAR}, {"IMP_ABS", EJNXChartType::IMP_ABS},
        {"IMP_RE", EJNXChartType::IMP_RE}, {"IMP_IM", EJNXChartType::IMP_IM},
    };
    return names.value(name, EJNXChartType::END);
}

} // namespace

// The JNX charts run the WBQ conversions and read-outs: the same edge
// reflections through the JNX view's processors.
class TestJNXEdgeReflections : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::JnxChartHostStub> _host;
    std::unique_ptr<JNXChartScanDataProcessor> _processor;
    std::unique_ptr<JNXDataMarkProcessor> _marks;

    QPointF chartPoint(EJNXChartType type, float re)
    {
        QVector<TScanPoint> scan{TScanPoint{100000000ull, {re, 0.0f}}};
        QVector<QPointF> out(1);
        _processor->process(scan, out, type);
        JNXChartScanDataProcessor::toChartX(out, type);
        return out.first();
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
        _processor = std::make_unique<JNXChartScanDataProcessor>(_host.get());
        _processor->create();
        _marks = std::make_unique<JNXDataMarkProcessor>(_host.get());
        _marks->create();
        ZChart::JNX::ZJNXChartConfig* config = _host->getChartConfig();
        config->getLogMagConfig()->setRange(-100.0, 20.0);
        config->getLinMagConfig()->setRange(0.0, 1.0);
        config->getPhaseConfig()->setRange(-180.0, 180.0);
        config->getSWRLineConfig()->setRange(1.0, 1000.0);
        config->getDTFConfig()->setRange(-95.0, 5.0);
    }

    void cleanup()
    {
        _marks.reset();
        _processor.reset();
        _host.reset();
    }

    void everyPointChartType_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<float>("re");
        QTest::addColumn<double>("expected");
        for (const TestSupport::EdgeChartValues& entry : TestSupport::edgeChartValues()) {
            const EJNXChartType type = typeNamed(QLatin1String(entry.type));
            QVERIFY(type != EJNXChartType::END);
            for (int i = 0; i < TestSupport::edgeReflections().size(); ++i) {
                const TestSupport::EdgeReflection& r = TestSupport::edgeReflections().at(i);
                QTest::addRow("%s, %s", entry.type, r.name) << type << r.re << entry.values[i];
            }
        }
    }
    void everyPointChartType()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(float, re);
        QFETCH(double, expected);
        const QPointF point = chartPoint(type, re);
        const bool circular = type == EJNXChartType::SMITH || type == EJNXChartType::POLAR;
        const double value = circular ? point.x() : point.y();
        if (std::isnan(expected)) {
            QVERIFY2(!std::isfinite(value), qPrintable(QString::number(value)));
            return;
        }
        QVERIFY2(std::isfinite(point.x()) && std::isfinite(point.y()), qPrintable(QString::number(value)));
        QVERIFY2(std::fabs(value - expected) <= 1e-6 * std::max(1.0, std::fabs(expected)),
                 qPrintable(QStringLiteral("%1, expected %2").arg(value, 0, 'g', 10).arg(expected)));
    }

    // The mark types by value, and the trace mark on each point chart type
    // with its chart point. The impedance of total reflection has no value
    // here (no guard near 1, unlike WBQ).
    void everyReadout_data()
    {
        QTest::addColumn<int>("mark_type");
        QTest::addColumn<EJNXChartType>("chart_type");
        QTest::addColumn<float>("re");
        QTest::addColumn<bool>("no_data");
        const QVector<QPair<const char*, EJNXMarkType>> kinds{
            {"re_im", EJNXMarkType::RE_IM}, {"mag", EJNXMarkType::MAG}, {"lmag", EJNXMarkType::LMAG},
            {"swr", EJNXMarkType::SWR}, {"imped", EJNXMarkType::IMPED}, {"admit", EJNXMarkType::ADMIT}};
        for (const auto& kind : kinds) {
            for (const TestSupport::EdgeReflection& r : TestSupport::edgeReflections()) {
                const QByteArray name(r.name);
                bool no_data = !std::isfinite(r.re);
                if (name == "1.5")
                    no_data = kind.second == EJNXMarkType::SWR;
                if (name == "1")
                    no_data = kind.second == EJNXMarkType::SWR || kind.second == EJNXMarkType::IMPED;
                QTest::addRow("%s, %s", kind.first, r.name)
                    << int(kind.second) << EJNXChartType::LOG_MAG << r.re << no_data;
            }
        }
        for (const TestSupport::EdgeChartValues& entry : TestSupport::edgeChartValues()) {
            const EJNXChartType type = typeNamed(QLatin1String(entry.type));
            for (int i = 0; i < TestSupport::edgeReflections().size(); ++i) {
                const TestSupport::EdgeReflection& r = TestSupport::edgeReflections().at(i);
                const QByteArray name(r.name);
                bool no_data = std::isnan(entry.values[i]);
                if (name == "1")
                    no_data = no_data || type == EJNXChartType::SWR || type == EJNXChartType::SMITH;
                QTest::addRow("trace on %s, %s", entry.type, r.name)
                    << int(EJNXMarkType::TRACE) << type << r.re << no_data;
            }
        }
    }
    void everyReadout()
    {
        QFETCH(int, mark_type);
        QFETCH(EJNXChartType, chart_type);
        QFETCH(float, re);
        QFETCH(bool, no_data);
        _host->getChartConfig()->setChartTypeValue(chart_type);
        const TScanPoint point{100000000ull, {re, 0.0f}};
        const auto type = EJNXMarkType(mark_type);
        const QString text = _marks->label(_marks->values(point, type), chartPoint(chart_type, re), false, type);
        QCOMPARE(text == JNXDataMarkProcessor::noValueText(), no_data);
        QVERIFY2(!text.contains(QLatin1String("nan"), Qt::CaseInsensitive), qPrintable(text));
    }

    // A perfect match, as the fake instrument gives after a calibration,
    // and a sweep with one point not measured.
    void distanceToFaultAtTheEdges()
    {
        ZChart::JNX::Config::JNXConfigDTF* dtf = _host->getChartConfig()->getDTFConfig();
        dtf->updateFromRange(1001, 2e9);
        QVector<TScanPoint> scan(1001);
        QVector<QPointF> out(scan.size());
        _processor->process(scan, out, EJNXChartType::DTF);
        QCOMPARE(out.size(), 1024);
        for (const QPointF& p : qAsConst(out))
            QCOMPARE(p.y(), -95.0);

        scan = QVector<TScanPoint>(1001);
        for (int k = 0; k < 1001; ++k) {
            const double hz = 1e9 + 2e6 * k;
            const std::complex<double> s = std::polar(0.5, -2.0 * kPi * hz * 40e-9);
            scan[k] = TScanPoint{quint64(hz), {float(s.real()), float(s.imag())}};
        }
        scan[700].value = {std::numeric_limits<float>::quiet_NaN(), 0.0f};
        out.fill(QPointF(), 1001);
        _processor->process(scan, out, EJNXChartType::DTF);
        double hi = -1000.0;
        for (const QPointF& p : qAsConst(out)) {
            QVERIFY(std::isfinite(p.y()));
            hi = std::max(hi, p.y());
        }
        QVERIFY2(std::fabs(hi - 20.0 * std::log10(0.5)) < 1.0, qPrintable(QString::number(hi)));
    }
};

TESSALY_TEST_CLASS(TestJNXEdgeReflections)
#include "tst_JNXEdgeReflections.moc"
