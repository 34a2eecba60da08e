#include "charts/abstract/AxisTickFit.h"
#include "support/TestRegistry.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>

#include <limits>

using ZChart::Abstract::AxisTickFit;

class TestAxisTickFit : public QObject {
    Q_OBJECT

private slots:
    void decimalsFollowTheStep_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("decimals");
        QTest::newRow("whole decibels") << -100.0 << 20.0 << 7 << 2 << 0;
        QTest::newRow("15 dB steps") << -135.0 << 0.0 << 10 << 2 << 0;
        QTest::newRow("halves") << 0.0 << 1.0 << 3 << 3 << 1;
        QTest::newRow("thirds") << 0.0 << 1.0 << 4 << 2 << 2;
        QTest::newRow("45 dB steps") << -135.0 << 0.0 << 4 << 2 << 0;
        QTest::newRow("a band with its last point's nudge") << 1.0 << 1001.000001 << 5 << 3 << 0;
        QTest::newRow("kilohertz in megahertz") << 100.0 << 100.01 << 3 << 3 << 3;
        QTest::newRow("no more than asked") << 0.0 << 0.001 << 3 << 2 << 2;
        QTest::newRow("no range") << 5.0 << 5.0 << 5 << 2 << 2;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 5 << 2 << 2;
    }
    void decimalsFollowTheStep()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, ticks);
        QFETCH(int, most);
        QFETCH(int, decimals);
        QCOMPARE(AxisTickFit::decimalsFor(min, max, ticks, most), decimals);
    }

    void ticksFitTheirRoom_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("extent");
        QTest::addColumn<int>("ticks");
        QTest::newRow("room for all") << 11 << 1000.0 << 15.0 << 11;
        // 100 px give four labels of 15 px; every fifth of the eleven asked
        // ticks (three) keeps their grid.
        QTest::newRow("a subset of the grid") << 11 << 100.0 << 15.0 << 3;
        // Eight fit; the only subset of ten ticks (four) would halve them.
        QTest::newRow("as many as fit") << 10 << 200.0 << 15.0 << 8;
        QTest::newRow("never below two") << 10 << 10.0 << 15.0 << 2;
        QTest::newRow("two asked") << 2 << 1000.0 << 15.0 << 2;
    }
    // With no subset of the asked grid, the fewer ticks that keep its
    // labels round win over more with decimals: 10 ticks of -135..0 dB are
    // 15 dB apart; 8 would be 19.3 apart, 6 are 27.
    void roundLabelsBeforeMoreTicks()
    {
        const auto decimals = [](int ticks) { return AxisTickFit::decimalsFor(-135.0, 0.0, ticks, 2); };
        QCOMPARE(AxisTickFit::fittedTicks(10, 200.0, [](int) { return 15.0; }, decimals), 6);
    }
    void ticksFitTheirRoom()
    {
        QFETCH(int, asked);
        QFETCH(double, length);
        QFETCH(double, extent);
        QFETCH(int, ticks);
        QCOMPARE(AxisTickFit::fittedTicks(asked, length, [&](int) { return extent; }), ticks);
    }

    void labelsAsTheChartMakesThem()
    {
        QCOMPARE(AxisTickFit::tickLabels(-100.0, 20.0, 4, QStringLiteral("%i")),
                 QStringList({"-100", "-60", "-20", "20"}));
        QCOMPARE(AxisTickFit::tickLabels(0.0, 1.0, 3, QStringLiteral("%.1f")), QStringList({"0.0", "0.5", "1.0"}));
        QCOMPARE(AxisTickFit::decimalsOf(QStringLiteral("%.3f")), 3);
        QCOMPARE(AxisTickFit::decimalsOf(QStringLiteral("%i")), -1);
    }

    // On a chart the axes show what fits and keep what was asked: back in a
    // large view they show it again.
    void askedValuesComeBack()
    {
        QtCharts::QChartView view;
        auto* chart = new QtCharts::QChart();
        view.setChart(chart);
        new AxisTickFit(chart);
        auto* series = new QtCharts::QLineSeries();
        chart->addSeries(series);
        auto* x_axis = new QtCharts::QValueAxis();
        auto* y_axis = new QtCharts::QValueAxis();
        chart->addAxis(x_axis, Qt::AlignBottom);
        chart->addAxis(y_axis, Qt::AlignLeft);
        series->attachAxis(x_axis);
        series->attachAxis(y_axis);
        AxisTickFit::askTickCount(y_axis, 13);
        AxisTickFit::askLabelFormat(y_axis, QStringLiteral("%.2f"));
        y_axis->setRange(-120.0, 0.0);
        x_axis->setRange(1000.0, 3000.0);

        view.resize(600, 120);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(y_axis->tickCount() < 13);
        QCOMPARE(y_axis->labelFormat(), QStringLiteral("%.0f"));
        QCOMPARE(AxisTickFit::askedTickCount(y_axis), 13);
        QCOMPARE(AxisTickFit::askedLabelFormat(y_axis), QStringLiteral("%.2f"));

        view.resize(600, 900);
        QTRY_COMPARE(y_axis->tickCount(), 13);
        // A count set straight on the axis is asked as well.
        y_axis->setTickCount(7);
        QCOMPARE(AxisTickFit::askedTickCount(y_axis), 7);
        QCOMPARE(y_axis->tickCount(), 7);
    }
};

TESSALY_TEST_CLASS(TestAxisTickFit)
#include "tst_AxisTickFit.moc"
