#include "MarkPointer.h"
#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/abstract/ChartViewGroup.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/mark_move/SWBQMarkMoveDTF.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/mark_move/SWBQMarkMoveDTF.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/ZWBQMarksTable.h"
#include "charts/WBQ/ntf/MarkChainMove.h"
#include "charts/WBQ/ntf/MarkSetChainedMode.h"
#include "charts/WBQ/ntf/MarkSyncChainedListRequest.h"
#include "charts/WBQ/ntf/MarkSyncPosRequest.h"
#include "core/managers/MNotify.h"
#include "core/managers/MSettings.h"
#include "core/managers/ntf/TSomeDerived.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "support/FakeWbqSweep.h"
#include "support/LogCapture.h"
#include "support/ReadoutsShown.h"
#include "support/TestRegistry.h"
#include "support/WbqChartViewsFixture.h"

#include <QLabel>
#include <QRegularExpression>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <limits>

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::EWBQMarkType;
using ZChart::WBQ::ZWBQChartView;
using ZChart::WBQ::ZWBQMark;
using ZChart::WBQ::ZWBQMarksStore;
using ZChart::WBQ::ZWBQMarkState;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQTraces;
using TestSupport::FakeWbqSweep;

namespace {

constexpr double kPi = 3.14159265358979323846;

ZData::WBQ::TrM::WBQTracesStore* traces()
{
    return SWBQTraces::instance()->getTracesStore();
}

ZData::WBQ::DS::WBQRangeSliced* range()
{
    return ZData::WBQ::SWBQDataScan::instance()->getRangeSliced();
}

QStringList labelsOf(const ZWBQMarksStore* store)
{
    QStringList labels;
    for (int i = 0; i < store->count(); ++i)
        labels << store->mark(i)->getLabelText();
    return labels;
}

double fractionOf(const ZWBQMark* mark)
{
    return mark->moveStrategy()->valueToAxisFraction();
}

void post(const ZCore::NM::ZNotification& key, std::unique_ptr<ZCore::TSome::Base> payload)
{
    ZCore::MNotify::instance()->notify(key, payload);
}

} // namespace

class TestWBQMarksOnView : public QObject {
    Q_OBJECT

    TestSupport::WbqChartViewsFixture* _fixture = nullptr;

    // A view of the sweep with a mark at each of the points, made by double
    // clicks on the live series.
    ZWBQChartView* viewWithMarks(int corner, EWBQChartType type, const QVector<int>& points)
    {
        ZWBQChartView* view = _fixture->addView(corner, EWBQScanChannels::S11, type);
        if (!_fixture->sweepOnce())
            return nullptr;
        for (int point : points)
            MarkPointer::doubleClick(view, MarkPointer::viewPosOfPoint(view, 0, point));
        return view;
    }

private slots:
    void initTestCase()
    {
        _fixture = new TestSupport::WbqChartViewsFixture(this);
        QVERIFY(_fixture->setUp());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    void cleanup()
    {
        _fixture->resetViews();
        traces()->slotClearTraces();
        range()->setStop(ZCore::TFrequency(3e9), true);
        range()->setStart(ZCore::TFrequency(1e9), true);
        range()->setPoints(1000, true);
        _fixture->sweep()->setCircuit(FakeWbqSweep::Circuit());
    }

    // A sweep started again (a link that came back) holds fewer points than
    // a mark at the end of the range: the mark keeps its frequency and its
    // point through the redraws, the range signalled again and the next
    // whole sweep.
    void markKeepsItsFrequencyThroughAPartialSweep()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        const int last = int(range()->getPoints()) - 1;
        ZWBQMark* mark = view->getMarksStore()->createMark(range()->getStop().mhz(), false);
        QVERIFY(mark);
        QCOMPARE(mark->moveStrategy()->getIndex(), last);
        const double freq_hz = mark->state()->getFrequency().hz();
        QVERIFY(_fixture->sweepFirstSlice());
        const quint16 channel = quint16(EWBQScanChannels::S11);
        QVERIFY(ZData::WBQ::SWBQDataScan::instance()->getPointsCount(channel) > 0);
        QVERIFY(!ZData::WBQ::SWBQDataScan::instance()->hasScanPoint(channel, quint32(last)));
        QCOMPARE(mark->state()->getFrequency().hz(), freq_hz);
        range()->setStop(range()->getStop(), true);
        QCOMPARE(mark->moveStrategy()->getIndex(), last);
        QCOMPARE(mark->state()->getFrequency().hz(), freq_hz);
        QVERIFY(_fixture->sweepOnce());
        QCOMPARE(mark->moveStrategy()->getIndex(), last);
        QCOMPARE(mark->state()->getFrequency().hz(), freq_hz);
        QCOMPARE(mark->getPos(), view->chartPointAt(0, last));
    }

    // Removing M3 of five relabels the later ones and selects M2; delta
    // marks are numbered in list order.
    void removalRenumbers()
    {
        ZWBQChartView* view = viewWithMarks(0, EWBQChartType::LOG_MAG, {100, 200, 300, 400, 500});
        QVERIFY(view);
        ZWBQMarksStore* store = view->getMarksStore();
        store->setDeltaMode(store->mark(1), true);
        store->setDeltaMode(store->mark(3), true);
        QCOMPARE(labelsOf(store), (QStringList{"M1", "D1", "M3", "D2", "M5"}));
        ZWBQMark* second = store->mark(1);
        store->removeMark(store->mark(2), true);
        QCOMPARE(labelsOf(store), (QStringList{"M1", "D1", "D2", "M4"}));
        QCOMPARE(store->selectedMark(), second);
        store->setDeltaMode(second, false);
        QCOMPARE(labelsOf(store), (QStringList{"M1", "M2", "D1", "M4"}));
        QCOMPARE(store->mark(3)->state()->getDefaultOutlineColor(), ZWBQMarksStore::palette().at(4));
    }

    // The selected mark takes the arrow keys and asks for its removal on
    // Delete; a drag with the right button does nothing.
    void selectedMarkTakesKeys()
    {
        ZWBQChartView* view = viewWithMarks(0, EWBQChartType::LOG_MAG, {300, 600});
        QVERIFY(view);
        ZWBQMarksStore* store = view->getMarksStore();
        ZWBQMark* first = store->mark(0);
        store->selectMark(first);
        const int index = first->state()->getFreqPointIndex();
        QTest::keyClick(view->viewport(), Qt::Key_Right);
        QTest::keyClick(view->viewport(), Qt::Key_Right);
        QCOMPARE(first->state()->getFreqPointIndex(), index + 2);
        QTest::keyClick(view->viewport(), Qt::Key_Left);
        QCOMPARE(first->state()->getFreqPointIndex(), index + 1);
        const QPoint grip = view->mapFromScene(first->scenePos() + QPointF(0.0, -8.0));
        QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, grip);
        const QPoint far = MarkPointer::viewPosOfPoint(view, 0, 900);
        QMouseEvent move(QEvent::MouseMove, far, view->viewport()->mapToGlobal(far), Qt::NoButton, Qt::RightButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, far);
        QCOMPARE(first->state()->getFreqPointIndex(), index + 1);
        QTest::keyClick(view->viewport(), Qt::Key_Delete);
        QCOMPARE(store->count(), 1);
        QCOMPARE(store->mark(0)->getLabelText(), QStringLiteral("M1"));
    }

    // A chart type that does not offer the mark's type turns it into the
    // first type it offers, on the DTF axis' strategies.
    void chartTypeChangeKeepsTheMarkUsable()
    {
        ZWBQChartView* view = viewWithMarks(0, EWBQChartType::LOG_MAG, {300});
        QVERIFY(view);
        ZWBQMark* mark = view->getMarksStore()->mark(0);
        mark->setType(EWBQMarkType::SWR);
        view->setChartType(EWBQChartType::DTF);
        QCOMPARE(mark->getType(), ZChart::WBQ::ZWBQChartConfig::markTypesForChartType(EWBQChartType::DTF).first());
        QVERIFY(dynamic_cast<ZChart::WBQ::MarkMove::SWBQMarkMoveDTF*>(mark->moveStrategy()));
        QVERIFY(mark->state()->getDTFPointIndex() >= 0);
        QVERIFY(view->getMarksTable()->label()->text().startsWith(QLatin1String("M1\n")));
    }

    // A chained min mark holds the chain: a movable twin dragged away in
    // another view goes straight back to the min mark's place.
    void automaticMarkHoldsTheChain()
    {
        ZWBQChartView* ul = viewWithMarks(0, EWBQChartType::LOG_MAG, {100});
        QVERIFY(ul);
        ZWBQChartView* ur = _fixture->addView(1, EWBQScanChannels::S11, EWBQChartType::LIN_MAG);
        QVERIFY(_fixture->sweepOnce());
        MarkPointer::doubleClick(ur, MarkPointer::viewPosOfPoint(ur, 0, 800));
        ZWBQMark* lowest = ul->getMarksStore()->mark(0);
        ZWBQMark* movable = ur->getMarksStore()->mark(0);
        lowest->setType(EWBQMarkType::MIN_VALUE);
        QCOMPARE(lowest->state()->getFreqPointIndex(), ul->minMaxIndicesList().at(0).first);
        ur->getMarksStore()->setMarkChained(movable, true);
        QCOMPARE(movable->state()->getFreqPointIndex(), lowest->state()->getFreqPointIndex());
        MarkPointer::drag(ur, movable, MarkPointer::viewPosOfPoint(ur, 0, 900));
        QCOMPARE(movable->state()->getFreqPointIndex(), lowest->state()->getFreqPointIndex());
    }

    // A load of S = 0.2 + 0.1j at 100 MHz, marked by a double click on a
    // Smith chart: its impedance read-out, lines of 20 characters.
    void smithMarkReadsOutTheImpedance()
    {
        FakeWbqSweep::Circuit circuit;
        circuit.resistance = 50.0 * 0.95 / 0.65;
        circuit.inductance = 50.0 * 0.2 / 0.65 / (2.0 * kPi * 1e8);
        circuit.capacitance = std::numeric_limits<double>::infinity();
        circuit.lineDelay = 0.0;
        _fixture->sweep()->setCircuit(circuit);
        range()->setStart(ZCore::TFrequency(100e6), true);
        range()->setStop(ZCore::TFrequency(200e6), true);
        // Points far apart in the plane, so the pointer finds the first.
        range()->setPoints(11, true);
        ZWBQChartView* view = viewWithMarks(0, EWBQChartType::SMITH, {0});
        QVERIFY(view);
        QCOMPARE(view->getMarksStore()->count(), 1);
        const QString text = view->getMarksTable()->label()->text();
        QCOMPARE(text, QStringLiteral("M1        100.00 MHz\n"
                                      "R:         73.08 Ohm\n"
                                      "X:         15.38 Ohm\n"
                                      "L:          24.49 nH"));
        for (const QString& line : text.split(QLatin1Char('\n')))
            QCOMPARE(line.size(), 20);
        QVERIFY(view->getMarksTable()->isVisible());
    }

    // Views of a 1024x600 window down to four columns (the same at scale
    // 2): three marks' read-outs show each line whole or end it in a
    // visible elision mark, never cut to a shorter number, and the fit to
    // the plot costs the same few layouts for any size kept in the profile.
    void readoutsShowWholeOrMarked_data()
    {
        QTest::addColumn<EWBQChartType>("type");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("font_size");
        QTest::newRow("log mag, a quarter") << EWBQChartType::LOG_MAG << QSize(297, 247) << 9;
        QTest::newRow("log mag, one of three columns") << EWBQChartType::LOG_MAG << QSize(196, 498) << 9;
        QTest::newRow("log mag, one of four columns") << EWBQChartType::LOG_MAG << QSize(146, 498) << 9;
        QTest::newRow("Smith, one of four columns") << EWBQChartType::SMITH << QSize(146, 498) << 9;
        QTest::newRow("polar, one of four columns, largest font") << EWBQChartType::POLAR << QSize(146, 498)
                                                                  << 65535;
        QTest::newRow("Smith, single view, largest font") << EWBQChartType::SMITH << QSize(900, 520) << 65535;
        QTest::newRow("log mag, one of four rows at scale 2") << EWBQChartType::LOG_MAG << QSize(700, 110) << 9;
    }
    void readoutsShowWholeOrMarked()
    {
        QFETCH(EWBQChartType, type);
        QFETCH(QSize, size);
        QFETCH(int, font_size);
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, type, size);
        QVERIFY(_fixture->sweepOnce());
        ZChart::WBQ::ZWBQMarksTable* table = view->getMarksTable();
        {
            ZCore::ZSettings settings;
            settings.setValue(QStringLiteral("marks_table_font_size"), QString::number(font_size));
            table->restoreSettings(settings);
        }
        for (int point : {100, 500, 990})
            QVERIFY(view->getMarksStore()->createMark(view->pointFrequencyMHz(0, point), false));
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(!table->isHidden());
        QVERIFY2(table->lastFitLayouts() >= 1 && table->lastFitLayouts() <= table->MAX_FIT_LAYOUTS,
                 qPrintable(QString::number(table->lastFitLayouts())));
        QString full;
        for (int i = 0; i < view->getMarksStore()->count(); ++i)
            full += view->getMarksStore()->mark(i)->processStrategy()->tableLine();
        QCOMPARE(table->readouts(), full.trimmed());
        const QString misshown = TestSupport::misshownReadouts(table, full.trimmed());
        QVERIFY2(misshown.isEmpty(), qPrintable(misshown));
    }

    // A double click creates the mark at the nearest point; a press on a
    // mark selects it.
    void doubleClickCreatesPressSelects()
    {
        ZWBQChartView* view = viewWithMarks(0, EWBQChartType::LOG_MAG, {250, 700});
        QVERIFY(view);
        ZWBQMarksStore* store = view->getMarksStore();
        QCOMPARE(store->count(), 2);
        // A pixel spans about three of the 1000 points.
        QVERIFY(qAbs(store->mark(0)->state()->getFreqPointIndex() - 250) <= 2);
        QVERIFY(qAbs(store->mark(1)->state()->getFreqPointIndex() - 700) <= 2);
        QCOMPARE(store->selectedMark(), store->mark(1));
        const QPoint grip = view->mapFromScene(store->mark(0)->scenePos() + QPointF(0.0, -8.0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, grip);
        QCOMPARE(store->selectedMark(), store->mark(0));
        QVERIFY(store->mark(0)->state()->isSelected());
        QVERIFY(!store->mark(1)->state()->isSelected());
        // Another button makes no mark.
        QTest::mouseDClick(view->viewport(), Qt::RightButton, Qt::NoModifier, MarkPointer::viewPosOfPoint(view, 0, 500));
        QCOMPARE(store->count(), 2);
    }

    // Mark 1 chained in two views: a drag in one puts the other at the same
    // fraction of its own axis, a view switched on later follows, and
    // unchaining in one unchains all.
    void chainedMarksKeepOneRelativePlace()
    {
        ZWBQChartView* ul = viewWithMarks(0, EWBQChartType::LOG_MAG, {100});
        QVERIFY(ul);
        ZWBQChartView* ur = _fixture->addView(1, EWBQScanChannels::S11, EWBQChartType::DTF);
        QVERIFY(_fixture->sweepOnce());
        MarkPointer::doubleClick(ur, MarkPointer::viewPosOfPoint(ur, 0, 600));
        ZWBQMark* ul_mark = ul->getMarksStore()->mark(0);
        ZWBQMark* ur_mark = ur->getMarksStore()->mark(0);
        QVERIFY(ul_mark && ur_mark);

        ul->getMarksStore()->setMarkChained(ul_mark, true);
        QVERIFY(ul_mark->isChained());
        QVERIFY(ur_mark->isChained());
        QCOMPARE(ur->getMarksStore()->chainedIndices(), QSet<quint16>{0});
        QVERIFY(qAbs(fractionOf(ur_mark) - fractionOf(ul_mark)) < 2e-3);

        const QPoint quarter = MarkPointer::viewPosOfValue(ul, QPointF(1500.0, ul_mark->getPos().y()));
        MarkPointer::drag(ul, ul_mark, quarter);
        // Within the pixel the pointer was put on, and the DTF axis' step.
        QVERIFY2(qAbs(fractionOf(ul_mark) - 0.25) < 3e-3, qPrintable(QString::number(fractionOf(ul_mark))));
        QVERIFY2(qAbs(fractionOf(ur_mark) - fractionOf(ul_mark)) < 1e-3, qPrintable(QString::number(fractionOf(ur_mark))));

        ZWBQChartView* bl = _fixture->addView(2, EWBQScanChannels::S11, EWBQChartType::SWR);
        QVERIFY(_fixture->sweepOnce());
        MarkPointer::doubleClick(bl, MarkPointer::viewPosOfPoint(bl, 0, 900));
        ZWBQMark* bl_mark = bl->getMarksStore()->mark(0);
        QVERIFY(bl_mark);
        QVERIFY(bl_mark->isChained());
        QVERIFY2(qAbs(fractionOf(bl_mark) - fractionOf(ul_mark)) < 1e-6, qPrintable(QString::number(fractionOf(bl_mark))));

        bl->getMarksStore()->setMarkChained(bl_mark, false);
        for (const ZWBQChartView* view : {ul, ur, bl}) {
            QVERIFY(!view->getMarksStore()->mark(0)->isChained());
            QVERIFY(view->getMarksStore()->chainedIndices().isEmpty());
        }
    }

    // M2 chained in two views; removing M1 of one renumbers its marks: the
    // new M1 leaves the chain, the new M2 joins it, and drags move the other
    // view's marks accordingly.
    void chainFollowsTheRenumbering()
    {
        ZWBQChartView* ul = viewWithMarks(0, EWBQChartType::LOG_MAG, {100, 300, 500});
        QVERIFY(ul);
        ZWBQChartView* ur = _fixture->addView(1, EWBQScanChannels::S11, EWBQChartType::SWR);
        QVERIFY(_fixture->sweepOnce());
        for (int point : {200, 400})
            MarkPointer::doubleClick(ur, MarkPointer::viewPosOfPoint(ur, 0, point));
        ZWBQMarksStore* store = ul->getMarksStore();
        ZWBQMarksStore* other = ur->getMarksStore();
        QCOMPARE(store->count(), 3);
        QCOMPARE(other->count(), 2);
        store->setMarkChained(store->mark(1), true);
        QVERIFY(other->mark(1)->isChained());

        store->removeMark(store->mark(0), true);
        QCOMPARE(labelsOf(store), (QStringList{"M1", "M2"}));
        QCOMPARE(store->chainedIndices(), QSet<quint16>{1});
        ZWBQMark* first = store->mark(0);
        ZWBQMark* second = store->mark(1);
        QVERIFY(!first->isChained());
        QVERIFY(second->isChained());
        QVERIFY2(qAbs(fractionOf(second) - fractionOf(other->mark(1))) < 2e-3, qPrintable(QString::number(fractionOf(second))));

        // The new M2 took the chain's place, which the new M1 still holds.
        first->moveStrategy()->moveToValue(1200.0);
        QVERIFY(qAbs(fractionOf(first) - 0.1) < 2e-3);
        MarkPointer::drag(ul, second, MarkPointer::viewPosOfPoint(ul, 0, 800));
        QVERIFY2(qAbs(fractionOf(second) - 0.8) < 5e-3,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(fractionOf(first)).arg(fractionOf(second)).arg(fractionOf(other->mark(1)))));
        QVERIFY2(qAbs(fractionOf(other->mark(1)) - fractionOf(second)) < 2e-3,
                 qPrintable(QString::number(fractionOf(other->mark(1)))));
        const double other_first = fractionOf(other->mark(0));
        const double other_second = fractionOf(other->mark(1));
        MarkPointer::drag(ul, first, MarkPointer::viewPosOfPoint(ul, 0, 50));
        QVERIFY(qAbs(fractionOf(first) - 0.05) < 5e-3);
        QCOMPARE(fractionOf(other->mark(0)), other_first);
        QCOMPARE(fractionOf(other->mark(1)), other_second);

        // Ticking "Coupled" on the new M1 chains M1 in both views.
        store->setMarkChained(first, true);
        QVERIFY(first->isChained());
        QVERIFY(other->mark(0)->isChained());
        QCOMPARE(other->chainedIndices(), (QSet<quint16>{0, 1}));
    }

    // Marks go to the view's "Marks" list and come back with their labels;
    // entries beyond ten are refused.
    void marksSaveAndRestore()
    {
        ZWBQChartView* view = viewWithMarks(0, EWBQChartType::LOG_MAG, {100, 400, 800});
        QVERIFY(view);
        ZWBQMarksStore* store = view->getMarksStore();
        store->setReferenceMark(store->mark(1), true);
        store->setDeltaMode(store->mark(2), true);
        QCOMPARE(labelsOf(store), (QStringList{"M1", "R", "D1"}));
        const quint64 saved_hz = quint64(store->mark(2)->state()->getFrequency().hz());
        const int saved_index = store->mark(2)->state()->getFreqPointIndex();
        const double offset_mhz = (store->mark(2)->state()->getFrequency().hz()
                                   - store->mark(1)->state()->getFrequency().hz()) / 1e6;
        view->saveSettings();

        ZCore::ZSettings profile;
        QVERIFY(ZCore::MSettings::instance()->copyCurrentTo(profile));
        {
            const ZChart::Abstract::ChartViewGroup group(profile, QStringLiteral("UL"));
            QVERIFY(profile.value(QStringLiteral("Marks")).IsMap());
            QCOMPARE(int(profile.value(QStringLiteral("Marks")).size()), 3);
        }
        store->clear();
        QVERIFY(store->isEmpty());
        QVERIFY(!view->getMarksTable()->isVisible());
        {
            const ZChart::Abstract::ChartViewGroup group(profile, QStringLiteral("UL"));
            store->restoreSettings(profile);
        }
        QCOMPARE(labelsOf(store), (QStringList{"M1", "R", "D1"}));
        QCOMPARE(quint64(store->mark(2)->state()->getFrequency().hz()), saved_hz);
        QCOMPARE(store->mark(2)->state()->getFreqPointIndex(), saved_index);
        QCOMPARE(store->mark(0)->state()->getReferenceMark(), store->mark(1));
        QCOMPARE(store->selectedMark(), store->mark(2));
        // The next scan brings the delta's offset to its reference.
        view->getMarksTable()->updateMarksOnScan();
        const QStringList lines = view->getMarksTable()->label()->text().split(QLatin1Char('\n'));
        QVERIFY(lines.first().startsWith(QLatin1String("M1")));
        const QString delta_line = QStringLiteral("D1%1").arg(QString::asprintf("%+.2f MHz", offset_mhz), 18);
        QVERIFY2(lines.contains(delta_line), qPrintable(delta_line + " in " + lines.join('|')));

        // A hand-edited thousand entries: the ten the store keeps are read,
        // the rest told by one warning.
        {
            const ZChart::Abstract::ChartViewGroup group(profile, QStringLiteral("UL"));
            profile.beginWriteArray(QStringLiteral("Marks"));
            for (unsigned i = 3; i < 1000; ++i) {
                profile.setArrayIndex(i);
                profile.setValue(QStringLiteral("freq"), quint64(2000000000));
            }
            profile.endArray();
        }
        TestSupport::LogCapture log;
        {
            const ZChart::Abstract::ChartViewGroup group(profile, QStringLiteral("UL"));
            store->restoreSettings(profile);
        }
        QCOMPARE(store->count(), 10);
        QCOMPARE(log.texts(QtWarningMsg).filter(QStringLiteral("ZWBQMarksStore")),
                 QStringList(QStringLiteral("ZWBQMarksStore >> 1000 marks in the profile, the first 10 taken")));
    }

    void unrestoredMarksStayInTheProfile_data()
    {
        QTest::addColumn<bool>("switchedOff");
        QTest::newRow("no sweep drawn yet") << false;
        QTest::newRow("view the arrangement hides") << true;
    }
    // A view made again restores its marks at its first redraw: a save
    // before that (no sweep drawn yet, or a view switched off through the
    // sweeps) keeps the profile's marks and their visibility, the redraw
    // brings them back, and a store emptied after that saves no marks.
    void unrestoredMarksStayInTheProfile()
    {
        QFETCH(bool, switchedOff);
        ZWBQChartView* view = viewWithMarks(0, EWBQChartType::LOG_MAG, {100, 400, 800});
        QVERIFY(view);
        view->getMarksStore()->setMarksVisible(false);
        view->saveSettings();
        const auto storedMarks = [] {
            ZCore::ZSettings profile;
            if (!ZCore::MSettings::instance()->copyCurrentTo(profile))
                return -1;
            const ZChart::Abstract::ChartViewGroup group(profile, QStringLiteral("UL"));
            if (profile.value<bool>(QStringLiteral("marks_visible"), true))
                return -2;
            return profile.value(QStringLiteral("Marks")).IsMap() ? int(profile.value(QStringLiteral("Marks")).size()) : 0;
        };
        QCOMPARE(storedMarks(), 3);

        // As at a start: no sweep data yet.
        _fixture->removeViews();
        range()->setRangeDataReady(false);
        view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        ZWBQMarksStore* store = view->getMarksStore();
        QVERIFY(store->isEmpty());
        if (switchedOff) {
            view->switchOff();
            QVERIFY(_fixture->sweepOnce());
            QVERIFY(store->isEmpty());
        }
        view->saveSettings();
        QCOMPARE(storedMarks(), 3);

        if (switchedOff)
            view->switchOn();
        QVERIFY(_fixture->sweepOnce());
        QCOMPARE(labelsOf(store), (QStringList{"M1", "M2", "M3"}));
        QVERIFY(!store->isVisible());
        store->clear();
        view->saveSettings();
        QCOMPARE(storedMarks(), 0);
    }

    void eleventhDoubleClickIsRefused()
    {
        ZWBQChartView* view = viewWithMarks(0, EWBQChartType::LOG_MAG, {0, 100, 200, 300, 400, 500, 600, 700, 800});
        QVERIFY(view);
        QSignalSpy full(view->getMarksStore(), &ZWBQMarksStore::signalBecameFull);
        MarkPointer::doubleClick(view, MarkPointer::viewPosOfPoint(view, 0, 900));
        QCOMPARE(full.count(), 1);
        TestSupport::LogCapture log;
        MarkPointer::doubleClick(view, MarkPointer::viewPosOfPoint(view, 0, 999));
        QCOMPARE(view->getMarksStore()->count(), 10);
        // The value of the point under the pointer, the last pixel's.
        const QRegularExpression refusal(QStringLiteral(">> tried to create mark by target value \\[(\\d+\\.\\d\\d)\\], but repo is full$"));
        const QRegularExpressionMatch match = refusal.match(log.texts(QtWarningMsg).join('\n'));
        QVERIFY2(match.hasMatch(), qPrintable(log.texts(QtWarningMsg).join('|')));
        QVERIFY(qAbs(match.captured(1).toDouble() - 3000.0) < 4.0);
    }

    // The reference may have become a delta mark meanwhile: its removal
    // must still leave no mark pointing at it.
    void removedMarkIsNoLongerAnyReference()
    {
        ZWBQChartView* view = viewWithMarks(0, EWBQChartType::LOG_MAG, {100, 400, 800});
        QVERIFY(view);
        ZWBQMarksStore* store = view->getMarksStore();
        ZWBQMark* reference = store->mark(1);
        store->setReferenceMark(reference, true);
        store->setDeltaMode(reference, true);
        store->setDeltaMode(store->mark(2), true);
        QSignalSpy removed_ref(store, &ZWBQMarksStore::signalRemovedRefMark);
        store->removeMark(reference, true);
        QCOMPARE(store->count(), 2);
        QCOMPARE(removed_ref.count(), 1);
        for (int i = 0; i < store->count(); ++i)
            QCOMPARE(store->mark(i)->state()->getReferenceMark(), static_cast<ZWBQMark*>(nullptr));
        QCOMPARE(labelsOf(store), (QStringList{"M1", "D1"}));
        QCOMPARE(store->mark(1)->readoutText(), QStringLiteral("No data."));
    }

    // Another family's payloads travel under the same keys: they are left
    // alone, not read as this family's.
    void foreignPayloadsAreIgnored()
    {
        ZWBQChartView* view = viewWithMarks(0, EWBQChartType::LOG_MAG, {300});
        QVERIFY(view);
        ZWBQMark* mark = view->getMarksStore()->mark(0);
        view->getMarksStore()->setMarkChained(mark, true);
        const QPointF before = mark->getPos();
        for (const ZCore::NM::ZNotification& key :
             {ZChart::WBQ::Ntf::MarkSyncChainedListRequest::key(), ZChart::WBQ::Ntf::MarkSetChainedMode::key(),
              ZChart::WBQ::Ntf::MarkChainMove::key(), ZChart::WBQ::Ntf::MarkSyncPosRequest::key()})
            post(key, std::make_unique<ZCore::TSome::Derived<QPointF>>(QPointF(0.75, 1.0)));
        QCOMPARE(mark->getPos(), before);
        QVERIFY(mark->isChained());
        QCOMPARE(view->getMarksStore()->chainedIndices(), QSet<quint16>{0});
    }

    // Switching the view off and on again does not make a trace's removal
    // reach the store twice: the marks of later traces move down one.
    void traceRemovalReachesTheStoreOnce()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        for (int i = 0; i < 3; ++i)
            QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        for (quint16 series : {0, 1, 2, 3}) {
            view->setMarkSeriesIndex(series);
            MarkPointer::doubleClick(view, MarkPointer::viewPosOfPoint(view, series, 100 + 200 * series));
        }
        ZWBQMarksStore* store = view->getMarksStore();
        QCOMPARE(store->count(), 4);
        for (int i = 0; i < 2; ++i) {
            view->switchOff();
            view->switchOn();
        }
        ZWBQMark* on_trace_0 = store->mark(1);
        ZWBQMark* on_trace_2 = store->mark(3);
        traces()->removeTrace(1);
        QCOMPARE(store->count(), 3);
        QCOMPARE(store->mark(1), on_trace_0);
        QCOMPARE(store->mark(2), on_trace_2);
        QCOMPARE(on_trace_0->getSeriesIndex(), quint16(1));
        QCOMPARE(on_trace_2->getSeriesIndex(), quint16(2));
        QCOMPARE(on_trace_2->state()->getFreqPointIndex(), 700);
        QCOMPARE(labelsOf(store), (QStringList{"M1", "M2", "M3"}));
    }

    // A perfect load (|S| exactly 0): the log-magnitude chart draws the
    // floor, at the bottom of its axis, and no read-out prints inf or nan;
    // the marks read the floor, a delta between two of them 0.
    void zeroReflectionReadsTheFloor()
    {
        FakeWbqSweep::Circuit circuit;
        circuit.resistance = FakeWbqSweep::Z0;
        circuit.inductance = 0.0;
        circuit.capacitance = std::numeric_limits<double>::infinity();
        _fixture->sweep()->setCircuit(circuit);
        ZWBQChartView* log_mag = viewWithMarks(0, EWBQChartType::LOG_MAG, {200, 600});
        QVERIFY(log_mag);
        ZWBQMarksStore* store = log_mag->getMarksStore();
        QCOMPARE(store->count(), 2);
        store->setReferenceMark(store->mark(0), true);
        store->setDeltaMode(store->mark(1), true);
        for (const QPointF& point : log_mag->getLiveSeries()->pointsVector())
            QCOMPARE(point.y(), log_mag->getYAxis()->min());
        QCOMPARE(store->mark(0)->getPos().y(), log_mag->getYAxis()->min());
        QCOMPARE(store->mark(0)->readoutText(), QStringLiteral("LMg:      -200.00 dB\n"
                                                               "Ph:            0.00°"));
        QCOMPARE(store->mark(1)->readoutText().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("LMg:        +0.00 dB"));

        ZWBQChartView* smith = _fixture->addView(1, EWBQScanChannels::S11, EWBQChartType::SMITH);
        QVERIFY(_fixture->sweepOnce());
        smith->getMarksStore()->createMark(1500.0, true);
        QCOMPARE(smith->getMarksStore()->mark(0)->readoutText(), QStringLiteral("R:         50.00 Ohm\n"
                                                                               "X:          0.00 Ohm\n"
                                                                               "C:              Inf."));
        const QRegularExpression not_a_number(QStringLiteral("inf(?!\\.)|nan"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (const ZWBQChartView* view : {log_mag, smith}) {
            const QString table = view->getMarksTable()->label()->text();
            QVERIFY2(!table.contains(not_a_number), qPrintable(table));
        }
    }

    // Group delay of a trace stored from a zero span: its frequency step is
    // 0, and a mark on it gives the no-data text, not a nan.
    void zeroSpanTraceGroupDelayHasNoData()
    {
        range()->setSpan(ZCore::TFrequency(0.0), true);
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S21, EWBQChartType::GROUP_DELAY);
        QVERIFY(_fixture->sweepOnce());
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QVERIFY(view->seriesAt(1));
        QCOMPARE(view->seriesAt(1)->count(), 1000);
        view->setMarkSeriesIndex(1);
        ZWBQMark* mark = view->getMarksStore()->createMark(2000.0, true);
        QVERIFY(mark);
        QCOMPARE(mark->getSeriesIndex(), quint16(1));
        QCOMPARE(mark->readoutText(), ZChart::WBQ::WBQDataMarkProcessor::noDataText());
        QVERIFY(!view->getMarksTable()->label()->text().contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    }

    // A refresh while the view drops a trace whose marks its store did not
    // remove (the store was off): the min mark's series is beyond the
    // view's extrema, and the mark keeps its place.
    void minMarkBeyondTheExtremaStays()
    {
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
        for (int i = 0; i < 2; ++i)
            QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        view->setMarkSeriesIndex(2);
        MarkPointer::doubleClick(view, MarkPointer::viewPosOfPoint(view, 2, 500));
        ZWBQMark* mark = view->getMarksStore()->mark(0);
        mark->setType(EWBQMarkType::MIN_VALUE);
        const int lowest = view->minMaxIndicesList().at(2).first;
        QCOMPARE(mark->state()->getFreqPointIndex(), lowest);
        mark->moveStrategy()->moveBySteps(lowest >= 5 ? -5 : 5);
        const int placed = mark->state()->getFreqPointIndex();
        QVERIFY(placed != lowest);

        view->getMarksStore()->switchOff();
        int during_removal = -1;
        connect(view, &ZWBQChartView::signalRemovedTrace, this, [&] {
            QCOMPARE(view->minMaxIndicesList().size(), 2);
            view->getMarksTable()->updateMarksOnScan();
            during_removal = mark->state()->getFreqPointIndex();
        });
        traces()->removeTrace(1);
        QCOMPARE(during_removal, placed);
        QCOMPARE(mark->getSeriesIndex(), quint16(0));
    }

    // The markers page's frequency fields have two decimals: a stored
    // precision above them would widen the marks table over the chart.
    void storedPrecisionIsWhatThePageOffers_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("warned");
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("2") << 2 << 2 << 0;
        QTest::newRow("3") << 3 << 2 << 1;
        QTest::newRow("255") << 255 << 2 << 1;
        QTest::newRow("65535") << 65535 << 2 << 1;
    }
    void storedPrecisionIsWhatThePageOffers()
    {
        QFETCH(int, stored);
        QFETCH(int, precision);
        QFETCH(int, warned);
        ZWBQChartView* view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        QVERIFY(view);
        ZCore::ZSettings settings;
        settings.setValue(QStringLiteral("marks_freq_decimal_precision"), quint16(stored));
        TestSupport::LogCapture log;
        view->getMarksStore()->restoreSettings(settings);
        QCOMPARE(int(view->getMarksStore()->getFreqDecimalPrecision()), precision);
        QCOMPARE(log.count(QStringLiteral("marks_freq_decimal_precision")), warned);
    }
};

TESSALY_TEST_CLASS(TestWBQMarksOnView)
#include "tst_WBQMarksOnView.moc"
