#include "charts/KHM/AKHMMarkMove.h"
#include "charts/KHM/EKHMMarkType.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarkState.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "core/services/khm/SKHMTraces.h"
#include "support/FakeKhmSweep.h"
#include "support/KhmChartViewsFixture.h"
#include "support/TestRegistry.h"

#include <QLineSeries>
#include <QScopeGuard>
#include <QTest>

using ZChart::KHM::EKHMMarkType;
using ZChart::KHM::ZKHMChartView;
using ZChart::KHM::ZKHMMark;
using ZChart::KHM::ZKHMMarksStore;
using ZData::KHM::EKHMRangeNo;
using ZData::KHM::DS::KHMRangeSliced;
using ZData::KHM::DS::KHMScanGenerator;

namespace {

constexpr int WAIT_MS = TestSupport::KhmChartViewsFixture::WAIT_MS;
constexpr quint8 S21 = 2;

} // namespace

// Marks on the live scan of a KHM view swept by the fake analyzer over
// 100..200 MHz with two tones (130 MHz at -40 dBm, 170 MHz at -45 dBm), with
// and without the trace holder's running average taking the live series'
// place: a mark reads the curve the chart shows.
class TestKHMMarkReadouts : public QObject {
    Q_OBJECT

    TestSupport::KhmChartViewsFixture _fx;
    ZKHMChartView* _view = nullptr;

    ZKHMMarksStore* store() const { return _view->getMarksStore(); }

private slots:
    void initTestCase()
    {
        QVERIFY(_fx.setUp());
        _fx.sweep()->setTones({{130e6, -40.0}, {170e6, -45.0}});
        _fx.setRange(EKHMRangeNo::FIRST, 100e6, 200e6);
        _view = _fx.addView(0, QSize(640, 480));
        _view->setMarkSeriesIndex(0);
    }
    void cleanupTestCase()
    {
        ZData::KHM::SKHMTraces::instance()->setHolderMode(0);
        _fx.tearDown();
    }
    void cleanup()
    {
        store()->clearMarks();
        ZData::KHM::SKHMTraces::instance()->setHolderMode(0);
    }

    // Holder modes: 0 off, 2 maximum hold, 3..5 average of 5, 10, 20.
    void readouts_data()
    {
        QTest::addColumn<int>("holder");
        QTest::addColumn<bool>("delta");
        QTest::addColumn<QString>("readout");
        const QString highest = QStringLiteral("Power        -40.00 dBm");
        const QString difference = QStringLiteral("Power          +5.00 dB");
        QTest::newRow("max mark, live") << 0 << false << highest;
        QTest::newRow("max mark, maximum hold") << 2 << false << highest;
        QTest::newRow("max mark, average 5") << 3 << false << highest;
        QTest::newRow("max mark, average 10") << 4 << false << highest;
        QTest::newRow("max mark, average 20") << 5 << false << highest;
        QTest::newRow("delta mark, live") << 0 << true << difference;
        QTest::newRow("delta mark, average 5") << 3 << true << difference;
    }
    void readouts()
    {
        QFETCH(int, holder);
        QFETCH(bool, delta);
        QFETCH(QString, readout);
        ZData::KHM::SKHMTraces::instance()->setHolderMode(quint8(holder));
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST, 2));
        ZKHMMark* mark = store()->createMark(150.0);
        QVERIFY(mark);
        if (delta) {
            ZKHMMark* reference = store()->createMark(170.0);
            QVERIFY(reference);
            store()->setRefMark(reference, true);
            store()->setDeltaMode(mark, true);
            mark->getMove()->moveToValue(130.0);
        } else {
            mark->setType(EKHMMarkType::MAX_VALUE);
        }
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        QCOMPARE(mark->getReadout(), readout);
        QVERIFY(mark->isVisible());
        QVERIFY(qAbs(mark->getState()->getFreq().mhz() - 130.0) < 0.1);
    }

    // S21 sweeps FIRST in slices; started again (a link that came back) it
    // holds fewer points than a mark at the end of the range: the mark keeps
    // its frequency and its point through the redraws, the range signalled
    // again and the next whole sweep.
    void markKeepsItsFrequencyThroughAPartialSweep()
    {
        ZData::KHM::SKHMDataScan* ds = ZData::KHM::SKHMDataScan::instance();
        KHMScanGenerator* generator = ds->getScanGenerator();
        KHMRangeSliced* range = ds->getRangeSliced(EKHMRangeNo::FIRST);
        QVERIFY(range);
        auto normal_layout = qScopeGuard([&] {
            generator->setMode(0);
            QVERIFY(QTest::qWaitFor([&] { return generator->getMode() == 0; }, WAIT_MS));
            QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        });
        generator->setMode(S21);
        QVERIFY(QTest::qWaitFor([&] { return generator->getMode() == S21; }, WAIT_MS));
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        QCOMPARE(range->getPointsCount(), KHMRangeSliced::S21_POINTS);
        QVERIFY(range->getSliceLength() < range->getPointsCount());
        const int last = int(range->getPointsCount()) - 1;
        ZKHMMark* mark = store()->createMark(range->getStop().mhz());
        QVERIFY(mark);
        QCOMPARE(mark->getMove()->getIndex(), last);
        const double freq_hz = mark->getState()->getFreq().hz();
        QVERIFY(qAbs(freq_hz - 200e6) < 1e3);

        QVERIFY(_fx.sweepFirstSlice(EKHMRangeNo::FIRST));
        QVERIFY(ds->isRangePointIndexValid(EKHMRangeNo::FIRST, 0));
        QVERIFY(!ds->isRangePointIndexValid(EKHMRangeNo::FIRST, last));
        QCOMPARE(mark->getState()->getFreq().hz(), freq_hz);
        range->setStop(range->getStop(), true);
        QCOMPARE(mark->getMove()->getIndex(), last);
        QCOMPARE(mark->getState()->getFreq().hz(), freq_hz);
        QVERIFY(_fx.sweepRange(EKHMRangeNo::FIRST));
        QCOMPARE(mark->getMove()->getIndex(), last);
        QCOMPARE(mark->getState()->getFreq().hz(), freq_hz);
        QCOMPARE(mark->getState()->getPos(), _view->getSeriesPoint(0, last));
    }
};

TESSALY_TEST_CLASS(TestKHMMarkReadouts)
#include "tst_KHMMarkReadouts.moc"
