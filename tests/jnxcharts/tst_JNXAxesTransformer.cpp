/*
 * Checks the axis ranges, label formats and titles that the axes transformer gives each chart
 * type, and the clamp range it leaves in that type's configuration. A stub host supplies the
 * configuration, the chart and a live series, so no view is needed. Each test starts from a fixed
 * sweep and a new host and transformer; show() then sets the type and applies axes and titles,
 * after which the tests read the results from the host. The sweep has to be set before the host's
 * DTF window is fitted, since that window is derived from it.
 */
#include "JnxChartHostStub.h"
#include "JnxSweepRange.h"
#include "charts/JNX/JNXChartAxesTransformer.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/JNX/config/JNXConfigGridStep.h"
#include "charts/JNX/config/JNXConfigs.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::EJNXDTFDomain;
using ZChart::JNX::EJNXLossType;
using ZChart::JNX::JNXChartAxesTransformer;

class TestJNXAxesTransformer : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::JnxChartHostStub> _host;
    // Works on the host through a plain pointer. It is declared after _host so that it is
    // destroyed first, and cleanup() keeps the same order.
    std::unique_ptr<JNXChartAxesTransformer> _axes;

    // Takes the steps a view would take on a change of type. The type goes into the configuration
    // first because the host answers getChartType() from there, so the transformer would otherwise
    // see the previous type.
    void show(EJNXChartType type)
    {
        _host->getChartConfig()->setChartTypeValue(type);
        _axes->applyAxes(type);
        _axes->applyTitles();
    }

    // lo .. hi within rounding of the grid arithmetic.
    static bool sameRange(double lo, double hi, double expected_lo, double expected_hi)
    {
        // The tolerance is absolute, which also works for an expected 0, where a relative
        // comparison would not.
        return qAbs(lo - expected_lo) < 1e-9 && qAbs(hi - expected_hi) < 1e-9;
    }
    static bool axisRange(const QtCharts::QValueAxis* axis, double lo, double hi)
    {
        return sameRange(axis->min(), axis->max(), lo, hi);
    }

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        // Titles and type names are compared as English text, so a catalogue that does not load
        // fails here and not in every row.
        QVERIFY(TestSupport::loadEnglishTexts());
    }

    void init()
    {
        // 201 points over 1 to 1001 MHz: the x axis of a frequency chart
        // ends at 1001 + 201e-9 MHz; the DTF range T is 100 ns.
        QVERIFY(TestSupport::setJnxSweep(1.0, 1001.0, 201));
        _host = std::make_unique<TestSupport::JnxChartHostStub>();
        // A new configuration has a window of 250 ns; this fits it to the 100 ns that the sweep
        // gives, which the DTF row expects as the end of its x axis.
        _host->getChartConfig()->getDTFConfig()->resetToScanRange();
        _axes = std::make_unique<JNXChartAxesTransformer>(_host.get());
        _axes->create();
    }

    void cleanup()
    {
        _axes.reset();
        _host.reset();
    }

    // The construction values of each chart type's configuration give
    // these axes; the clamp range follows the y range.
    void axesOfEachChartType_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<double>("x_lo");
        QTest::addColumn<double>("x_hi");
        QTest::addColumn<double>("y_lo");
        QTest::addColumn<double>("y_hi");
        QTest::addColumn<QString>("y_format");
        QTest::addColumn<QString>("x_title");
        QTest::addColumn<QString>("y_title");
        // The end lies a billionth of a MHz per point beyond the stop frequency, about 2e-7 MHz in
        // all. The fuzzy comparison below allows only about 1e-9 MHz at this size, so a missing
        // margin would be noticed.
        const double f_hi = 1001.0 + 201 * 1e-9;
        const QString mhz = QStringLiteral("Frequency (MHz)");
        // The grid charts span three steps on either side of the reference level, six steps
        // between seven ticks. Here that is -40 - 3 * 20 = -100 up to -40 + 3 * 20 = 20, and for
        // the linear magnitude 0.4 - 3 * 0.2 = -0.2 up to 1.0.
        QTest::newRow("log mag") << EJNXChartType::LOG_MAG << 1.0 << f_hi << -100.0 << 20.0 << "%.2f" << mhz
                                 << "Level (dB)";
        QTest::newRow("lin mag") << EJNXChartType::LIN_MAG << 1.0 << f_hi << -0.2 << 1.0 << "%.2f" << mhz
                                 << "Magnitude";
        QTest::newRow("phase") << EJNXChartType::LIN_PHASE << 1.0 << f_hi << -180.0 << 180.0 << "%i" << mhz
                               << "Angle (°)";
        QTest::newRow("swr") << EJNXChartType::SWR << 1.0 << f_hi << 1.0 << 13.0 << "%.2f" << mhz << "SWR";
        QTest::newRow("loss") << EJNXChartType::LOSS << 1.0 << f_hi << -1.0 << 0.0 << "%.2f" << mhz << "Level (dB)";
        QTest::newRow("imp re") << EJNXChartType::IMP_RE << 1.0 << f_hi << -100.0 << 100.0 << "%.2f" << mhz
                                << "R (Ohm)";
        QTest::newRow("dtf") << EJNXChartType::DTF << 0.0 << 100.0 << -95.0 << 5.0 << "%i" << "Time (ns)"
                             << "Level (dB)";
        // The circular chart takes its half width and half height from the host's
        // getCircularExtent(), 1.2 and 1.1 in the stub, and has no titles.
        QTest::newRow("smith") << EJNXChartType::SMITH << -1.2 << 1.2 << -1.1 << 1.1 << "%i" << QString()
                               << QString();
    }
    void axesOfEachChartType()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(double, x_lo);
        QFETCH(double, x_hi);
        QFETCH(double, y_lo);
        QFETCH(double, y_hi);
        QFETCH(QString, y_format);
        QFETCH(QString, x_title);
        QFETCH(QString, y_title);
        show(type);
        const QtCharts::QValueAxis* x = _host->getXAxis();
        const QtCharts::QValueAxis* y = _host->getYAxis();
        // qFuzzyCompare() is relative and fails against 0, and the DTF axis starts at 0, so both
        // lower ends are shifted by 1 before they are compared. The upper ends are not 0 in any
        // row.
        QVERIFY2(qFuzzyCompare(x->min() + 1.0, x_lo + 1.0) && qFuzzyCompare(x->max(), x_hi),
                 qPrintable(QStringLiteral("%1 .. %2").arg(x->min(), 0, 'g', 15).arg(x->max(), 0, 'g', 15)));
        QVERIFY2(axisRange(y, y_lo, y_hi), qPrintable(QStringLiteral("%1 .. %2").arg(y->min()).arg(y->max())));
        QCOMPARE(y->labelFormat(), y_format);
        if (type != EJNXChartType::SMITH)
            QCOMPARE(x->labelFormat(), QStringLiteral("%.3f"));
        QCOMPARE(x->titleText(), x_title);
        QCOMPARE(y->titleText(), y_title);
        // The rest compares the clamp range with the y axis, which is done only for the line
        // charts.
        if (type == EJNXChartType::SMITH)
            return;
        ZChart::JNX::Config::JNXConfigBase* clamped = nullptr;
        ZChart::JNX::ZJNXChartConfig* config = _host->getChartConfig();
        switch (type) {
        case EJNXChartType::LOG_MAG: clamped = config->getLogMagConfig(); break;
        case EJNXChartType::LIN_MAG: clamped = config->getLinMagConfig(); break;
        case EJNXChartType::LIN_PHASE: clamped = config->getPhaseConfig(); break;
        case EJNXChartType::SWR: clamped = config->getSWRLineConfig(); break;
        case EJNXChartType::LOSS: clamped = config->getLossConfig(); break;
        case EJNXChartType::DTF: clamped = config->getDTFConfig(); break;
        // Serves the "imp re" row. A row for a further chart type needs its own case, or its axis
        // would be compared with the clamp range of the impedance configuration.
        default: clamped = config->getImpReConfig(); break;
        }
        double lo = 0.0;
        double hi = 0.0;
        clamped->getRange(lo, hi);
        QVERIFY(sameRange(lo, hi, y_lo, y_hi));
    }

    // The SWR axis is re-centred on its reference level: 1 .. 13 with the
    // reference moved from 6 to 7, and the same again on the next set-up.
    void swrTwice()
    {
        // The second pass shows that the shift is not applied again: the level is already 7 then,
        // and the axis has to stay where it is.
        for (int pass = 0; pass < 2; ++pass) {
            show(EJNXChartType::SWR);
            // Around the initial level of 6 the same span would be 0 .. 12, but an SWR cannot be
            // below 1. Moved up by one it is 1 .. 13, with 7 in the middle.
            QVERIFY(axisRange(_host->getYAxis(), 1.0, 13.0));
            QCOMPARE(_host->getChartConfig()->getSWRLineConfig()->getRefLevel(), 7.0);
        }
    }

    void logMagFromItsGrid()
    {
        // Only the step changes, the reference level stays at -40: three steps of 10 each way give
        // -70 .. -10.
        _host->getChartConfig()->getLogMagConfig()->setGridStepRaw(10);
        show(EJNXChartType::LOG_MAG);
        QVERIFY(axisRange(_host->getYAxis(), -70.0, -10.0));
    }

    void titlesFollowTheDomains_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<QString>("x_title");
        QTest::addColumn<QString>("y_title");
        QTest::newRow("dtf in metres") << EJNXChartType::DTF << "Distance (m)" << "Level (dB)";
        QTest::newRow("loss per metre") << EJNXChartType::LOSS << "Frequency (MHz)" << "Level (dB/m)";
    }
    void titlesFollowTheDomains()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(QString, x_title);
        QFETCH(QString, y_title);
        ZChart::JNX::ZJNXChartConfig* config = _host->getChartConfig();
        // Both domains are set for both rows, which also shows that the DTF domain does not touch
        // the loss chart's titles and the other way round.
        config->getDTFConfig()->setDomain(EJNXDTFDomain::DISTANCE);
        config->getDTFConfig()->setVelocityFactor(0.66);
        config->getLossConfig()->setDomain(EJNXLossType::LOSS_DB_PER_METER);
        show(type);
        QCOMPARE(_host->getXAxis()->titleText(), x_title);
        QCOMPARE(_host->getYAxis()->titleText(), y_title);
        // The distance is about 19.79 m. It is not halved here for the way there and back, as the
        // time range already has the factor 2 in its divisor.
        if (type == EJNXChartType::DTF) {
            // 100 ns at 0.66 of the speed of light.
            QVERIFY(qAbs(_host->getXAxis()->max() - 100.0 * 0.66 * 0.299792458) < 1e-9);
        }
    }

    // Loss and impedance follow the data: the y axis and the clamp range
    // reach from the lowest value up to at least 0.
    void autoRangeFollowsTheLiveSeries_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        // The flat series has no height of its own, and its top is raised from -3.2 to 0. The
        // impedance row is already above 0, so its bottom stays at 20 and is not pulled down to 0.
        // With all values at 0 the range would be empty, so the bottom is put at -1.
        QTest::newRow("flat loss") << EJNXChartType::LOSS
                                   << QList<QPointF>{{1.0, -3.2}, {2.0, -3.2}, {3.0, -3.2}} << -3.2 << 0.0;
        QTest::newRow("impedance") << EJNXChartType::IMP_ABS << QList<QPointF>{{1.0, 20.0}, {2.0, 75.0}} << 20.0
                                   << 75.0;
        QTest::newRow("all zero") << EJNXChartType::IMP_IM << QList<QPointF>{{1.0, 0.0}, {2.0, 0.0}} << -1.0 << 0.0;
    }
    void autoRangeFollowsTheLiveSeries()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(QList<QPointF>, points);
        QFETCH(double, lo);
        QFETCH(double, hi);
        show(type);
        // The points go in after show(), so the range checked below is the work of the auto range
        // call and not of the set-up.
        _host->getLiveSeries()->replace(points);
        if (type == EJNXChartType::LOSS)
            _axes->autoRangeLoss();
        else
            _axes->autoRangeImpedance();
        QVERIFY2(axisRange(_host->getYAxis(), lo, hi),
                 qPrintable(QStringLiteral("%1 .. %2").arg(_host->getYAxis()->min()).arg(_host->getYAxis()->max())));
        double min = 0.0;
        double max = 0.0;
        // The impedance rows all read the range from getImpImConfig(), the IMP_ABS row included,
        // so autoRangeImpedance() has to reach that configuration whichever impedance chart is
        // shown.
        if (type == EJNXChartType::LOSS)
            _host->getChartConfig()->getLossConfig()->getRange(min, max);
        else
            _host->getChartConfig()->getImpImConfig()->getRange(min, max);
        QVERIFY(sameRange(min, max, lo, hi));
    }

    void chartTypePrinter_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("smith") << EJNXChartType::SMITH << "Smith";
        QTest::newRow("log mag") << EJNXChartType::LOG_MAG << "Log. mag.";
        QTest::newRow("dtf") << EJNXChartType::DTF << "DTF";
        QTest::newRow("imp abs") << EJNXChartType::IMP_ABS << "Imp";
        QTest::newRow("imp re") << EJNXChartType::IMP_RE << "Re Imp";
        QTest::newRow("imp im") << EJNXChartType::IMP_IM << "Im Imp";
        // A value without a name is printed as its number, here 11, one past the last chart type.
        QTest::newRow("past the end") << EJNXChartType::END << "11";
    }
    void chartTypePrinter()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(QString, text);
        QCOMPARE(ZCore::EnumPrinter<EJNXChartType>::toString(type), text);
    }
};

TESSALY_TEST_CLASS(TestJNXAxesTransformer)
#include "tst_JNXAxesTransformer.moc"
