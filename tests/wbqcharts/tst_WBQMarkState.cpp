/*
 * Checks the values a mark state starts with and how its type and modifier numbers decide what its
 * query methods answer. Each test builds a state without a target mark, which logs a warning, so a
 * log capture is created first. The unset values matter as much as the set ones, because other
 * code recognises an unplaced mark by them.
 */
#include "charts/WBQ/ZWBQMarkState.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>

using ZChart::WBQ::EWBQMarkType;
using ZChart::WBQ::ZWBQMark;
using ZChart::WBQ::ZWBQMarkState;

class TestWBQMarkState : public QObject {
    Q_OBJECT

private slots:
    // A mark that was never placed or stored must read as such, since the
    // store and the table test these values.
    void freshState()
    {
        TestSupport::LogCapture log;
        ZWBQMarkState state(nullptr);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("(_target_mark) != nullptr")));
        // 0xFFFF means "not set" for the unsigned numbers, while the point indices below use -1.
        // Zero would not do, as it is a valid index.
        QCOMPARE(state.getIndex(), quint16(0xFFFF));
        QCOMPARE(state.getSeriesIndex(), quint16(0xFFFF));
        QCOMPARE(state.getDeltaNumber(), quint16(0xFFFF));
        QVERIFY(state.hasNoModifier());
        QVERIFY(!state.isReferenceOrDelta());
        QCOMPARE(state.getType(), EWBQMarkType::TRACE);
        QVERIFY(state.isMovable());
        QCOMPARE(state.getFreqPointIndex(), -1);
        QCOMPARE(state.getDTFPointIndex(), -1);
        QCOMPARE(state.getFreqDecimalPrecision(), quint8(255));
        QCOMPARE(state.getZValue(), 40);
        QCOMPARE(state.getSelectedZValue(), 42);
        QCOMPARE(state.getFreqAxisMarginX(), 0.005);
        QCOMPARE(state.getDTFAxisMarginY(), 0.005);
        QCOMPARE(state.getDefaultOutlineColor(), QColor(145, 145, 145));
        QCOMPARE(state.getSelectedOutlineColor(), QColor(255, 0, 0));
        QVERIFY(!state.getCustomDefaultOutlineColor().isValid());
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(state.getReferenceMark(), static_cast<ZWBQMark*>(nullptr));
    }

    void movableByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("movable");
        // Types 0 to 8 can be moved and 9 to 11 cannot. The numbers are written out, so inserting
        // an enum value before 9 makes this test fail until the limit is looked at again.
        for (int t = 0; t <= 11; ++t)
            QTest::newRow(qPrintable(QString::number(t))) << t << (t < 9);
    }

    void movableByType()
    {
        QFETCH(int, type);
        QFETCH(bool, movable);
        TestSupport::LogCapture log;
        ZWBQMarkState state(nullptr);
        // The state starts as TRACE, so it is first moved to another type. That way the TRACE row
        // also sees a real change and not a call that sets the same value again.
        state.setType(EWBQMarkType::MIN_VALUE);
        state.setType(EWBQMarkType(type));
        QCOMPARE(state.getType(), EWBQMarkType(type));
        QCOMPARE(state.isMovable(), movable);
    }

    void modifiers_data()
    {
        QTest::addColumn<quint16>("mod");
        QTest::addColumn<bool>("reference_or_delta");
        QTest::addColumn<bool>("none");
        // The two queries are not opposites: 0 and 1 are reference or delta, 0xFFFF is no
        // modifier, and an unknown number such as 2 answers false to both.
        QTest::newRow("reference") << quint16(0) << true << false;
        QTest::newRow("delta") << quint16(1) << true << false;
        QTest::newRow("none") << quint16(0xFFFF) << false << true;
        QTest::newRow("unknown") << quint16(2) << false << false;
    }

    void modifiers()
    {
        QFETCH(quint16, mod);
        QFETCH(bool, reference_or_delta);
        QFETCH(bool, none);
        TestSupport::LogCapture log;
        ZWBQMarkState state(nullptr);
        state.setModType(mod);
        QCOMPARE(state.isReferenceOrDelta(), reference_or_delta);
        QCOMPARE(state.hasNoModifier(), none);
    }
};

TESSALY_TEST_CLASS(TestWBQMarkState)
#include "tst_WBQMarkState.moc"
