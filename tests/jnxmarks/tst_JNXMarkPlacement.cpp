#include "charts/JNX/EJNXMarkType.h"
#include "charts/abstract/MarkAxisMath.h"
#include "charts/abstract/TMarksTable.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>
#include <limits>

using ZChart::JNX::EJNXMarkType;
namespace Axis = ZChart::MarkAxisMath;

namespace {

// Just what the marks table reads and writes of a mark: its series, its
// type and the index its move strategy keeps.
struct FakeMark {
    struct Move {
        int index = -1;
        void setIndex(int i) { index = i; }
    };
    quint16 series = 0;
    EJNXMarkType type = EJNXMarkType::TRACE;
    Move move;
    quint16 getSeriesIndex() const { return series; }
    EJNXMarkType getType() const { return type; }
    Move* moveStrategy() { return &move; }
};

// placeAutoMark needs none of the table's other classes.
struct Unused {
};
using Table = ZChart::Abstract::TMarksTable<Unused, Unused, Unused, FakeMark>;

} // namespace

class TestJNXMarkPlacement : public QObject {
    Q_OBJECT

private slots:
    // Automatic marks take the next peak of their series, or its minimum or
    // maximum; a series without a peak left or without an entry in the
    // lists leaves the mark where it stood.
    void autoMarks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("series");
        QTest::addColumn<QVector<int>>("expected");

        const int peak = int(EJNXMarkType::DTF_PEAK);
        QTest::newRow("three peak marks, two peaks") << peak << 0 << QVector<int>{26, 60, 7};
        QTest::newRow("peak marks on a series without peaks") << peak << 1 << QVector<int>{7, 7, 7};
        QTest::newRow("peak marks beyond the lists") << peak << 5 << QVector<int>{7, 7, 7};
        QTest::newRow("minimum") << int(EJNXMarkType::MIN_VALUE) << 1 << QVector<int>{3, 3, 3};
        QTest::newRow("maximum") << int(EJNXMarkType::MAX_VALUE) << 0 << QVector<int>{9, 9, 9};
        QTest::newRow("minimum beyond the lists") << int(EJNXMarkType::MIN_VALUE) << 2 << QVector<int>{7, 7, 7};
        QTest::newRow("trace mark") << int(EJNXMarkType::TRACE) << 0 << QVector<int>{7, 7, 7};
    }

    void autoMarks()
    {
        QFETCH(int, type);
        QFETCH(int, series);
        QFETCH(QVector<int>, expected);
        QVector<QVector<int>> peaks{{26, 60}, {}};
        const QVector<QPair<int, int>> min_max{{1, 9}, {3, 4}};
        QVector<int> placed;
        for (int i = 0; i < expected.size(); ++i) {
            FakeMark mark;
            mark.series = quint16(series);
            mark.type = EJNXMarkType(type);
            mark.move.index = 7;
            const bool automatic = Table::placeAutoMark(&mark, peaks, min_max);
            QCOMPARE(automatic, EJNXMarkType(type) != EJNXMarkType::TRACE);
            placed << mark.move.index;
        }
        QCOMPARE(placed, expected);
    }

    // The DTF axis before the first range (T = 0) and values that are no
    // number give index 0; an empty axis gives fraction 0, never NaN.
    void dtfAxisWithoutRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("time_range");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("T = 0") << 50.0 << 0.0 << 256 << 0;
        QTest::newRow("T = 0, value 0") << 0.0 << 0.0 << 256 << 0;
        QTest::newRow("NaN value") << nan << 100.5 << 256 << 0;
        QTest::newRow("NaN range") << 50.0 << nan << 256 << 0;
        QTest::newRow("no points") << 50.0 << 100.5 << 0 << 0;
        // 50 / (100.5 / 256) = 127.4
        QTest::newRow("201 points, T 100.5 ns") << 50.0 << 100.5 << 256 << 127;
        QTest::newRow("beyond T") << 500.0 << 100.5 << 256 << 255;
    }

    void dtfAxisWithoutRange()
    {
        QFETCH(double, value);
        QFETCH(double, time_range);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(Axis::dtfValueToIndex(value, 0.0, time_range, count), expected);
    }

    void fractionOfEmptyAxis()
    {
        const double fraction = Axis::valueToAxisFraction(12.0, 0.0, 0.0);
        QVERIFY(std::isfinite(fraction));
        QCOMPARE(fraction, 0.0);
        QCOMPARE(Axis::valueToAxisFraction(std::numeric_limits<double>::quiet_NaN(), 0.0, 100.0), 0.0);
        QCOMPARE(Axis::valueToAxisFraction(25.0, 0.0, 100.0), 0.25);
    }

    // A 201-point sweep from 100 to 300 MHz: step 1 MHz.
    void frequencyIndex_data()
    {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<int>("expected");
        QTest::newRow("150.4 MHz") << 150.4 << 50;
        QTest::newRow("above stop") << 400.0 << 200;
        QTest::newRow("below start") << 50.0 << 0;
    }

    void frequencyIndex()
    {
        QFETCH(double, mhz);
        QFETCH(int, expected);
        QCOMPARE(Axis::freqValueToIndex(mhz, 100.0, 300.0, 201), expected);
    }
};

TESSALY_TEST_CLASS(TestJNXMarkPlacement)
#include "tst_JNXMarkPlacement.moc"
