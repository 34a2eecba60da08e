/*
 * Checks the tables that turn a device class number into a set of chart arrangements, a group of
 * chart views and a preset. The tests read these from shared singletons, after the main window has
 * been ensured once at the start. Arrangements are flattened to text so that a table row can state
 * a whole layout as one string. The same small numbers serve as device class, arrangement set id
 * and first argument to the view lookup, and the last test ties preset, class and set id together.
 */
#include "PagesSetup.h"

#include "charts/JNX/ZJNXChartView.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/abstract/AChartView.h"
#include "support/TestRegistry.h"
#include "ui/configurator/UIPreset.h"

#include <QTest>

using ZData::EDeviceClasses;
using UI::UIConfig::ChartArrangement;
using UI::UIConfig::ChartsRepo;
using UI::UIConfig::PFCharts;

namespace {

// "r,c,rs,cs" per shown view, "-" per view left out.
QString cellsText(const ChartArrangement& arrangement)
{
    // One entry per view slot, hidden ones included, so position tells which view is meant.
    // "0,0,1,2 - 1,0,1,1 1,1,1,1" puts view 0 across two columns of row 0, leaves view 1 out and
    // sets views 2 and 3 side by side in row 1.
    QStringList cells;
    for (int i = 0; i < ChartArrangement::VIEW_COUNT; ++i) {
        const ChartArrangement::TCell& cell = arrangement.cells[i];
        cells << (arrangement.isShown(i) ? QStringLiteral("%1,%2,%3,%4")
                                               .arg(cell.row)
                                               .arg(cell.column)
                                               .arg(cell.row_span)
                                               .arg(cell.column_span)
                                         : QStringLiteral("-"));
    }
    return cells.join(QLatin1Char(' '));
}

} // namespace

// The arrangements each device class offers and the views it gets.
class TestChartsRepo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestSupport::ensureMainWindow(); }

    void arrangementSets_data()
    {
        QTest::addColumn<int>("device_class");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("sixth");
        QTest::newRow("no device: one chart") << 0 << 1 << "0,0,1,1 - - -" << "";
        QTest::newRow("JNX: all twelve") << 1 << 12 << "0,0,1,1 - - -" << "0,0,1,2 - 1,0,1,1 1,1,1,1";
        QTest::newRow("WBQ: all twelve") << 2 << 12 << "0,0,1,1 - - -" << "0,0,1,2 - 1,0,1,1 1,1,1,1";
        QTest::newRow("FQT: three rows") << 3 << 1 << "0,0,1,3 1,0,1,3 2,0,1,3 -" << "";
        // List index 5 of the KHM set is arrangement 6 of the full list.
        QTest::newRow("KHM: all but one") << 4 << 11 << "0,0,1,1 - - -" << "0,0,1,1 0,1,2,1 1,0,1,1 -";
        QTest::newRow("MYB: two by two") << 5 << 1 << "0,0,1,1 0,1,1,1 1,0,1,1 1,1,1,1" << "";
        QTest::newRow("unknown class: as no device") << 7 << 1 << "0,0,1,1 - - -" << "";
    }
    void arrangementSets()
    {
        QFETCH(int, device_class);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, sixth);
        ChartsRepo* repo = ChartsRepo::instance();
        const QVector<ChartArrangement> list = repo->arrangements(repo->arrangementSet(EDeviceClasses(device_class)));
        // The size check must come first: QCOMPARE leaves the function on failure, so first() and
        // at(5) below are not reached with a list that is too short.
        QCOMPARE(list.size(), count);
        QCOMPARE(cellsText(list.first()), first);
        // An empty text marks the sets with a single arrangement, which have no index 5 to read.
        if (!sixth.isEmpty())
            QCOMPARE(cellsText(list.at(5)), sixth);
        for (const ChartArrangement& arrangement : list)
            QVERIFY(!arrangement.icon.isNull());
    }

    void khmSetLeavesNoViewOneOut()
    {
        const QVector<ChartArrangement> khm = ChartsRepo::instance()->arrangements(4);
        // View 2 may show only together with view 1. The sixth JNX and WBQ layout, "0,0,1,2 -
        // 1,0,1,1 1,1,1,1", would fail here, since it shows view 2 without view 1; "0,0,1,1 - - -"
        // passes because view 2 is hidden.
        for (const ChartArrangement& arrangement : khm)
            QVERIFY(arrangement.isShown(0) && (arrangement.isShown(1) || !arrangement.isShown(2)));
    }

    void viewCounts_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("count");
        QTest::newRow("none asked") << 0 << 1;
        QTest::newRow("negative") << -3 << 1;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("more than there are") << 10 << 4;
    }
    void viewCounts()
    {
        QFETCH(int, n);
        QFETCH(int, count);
        // The requested number is held between 1 and 4: 0 and -3 both give one view, 10 gives
        // four.
        const QVector<ZChart::Abstract::AChartView*> views = PFCharts::instance()->charts(2, n);
        QCOMPARE(views.size(), count);
        for (int i = 0; i < views.size(); ++i)
            QCOMPARE(views.at(i)->getChartArrange(), i);
    }

    // The spectrum analyzer gets four views of its own, one per corner.
    void khmViewsAreSpectrumViews()
    {
        const QVector<ZChart::Abstract::AChartView*> views = PFCharts::instance()->charts(4, 4);
        QCOMPARE(views.size(), 4);
        for (int i = 0; i < views.size(); ++i) {
            auto* view = qobject_cast<ZChart::KHM::ZKHMChartView*>(views.at(i));
            QVERIFY(view);
            QCOMPARE(view->getChartArrange(), i);
            // The scan range follows the view's position, so no two of these views share a range.
            QCOMPARE(int(view->getTargetScanRange()), i);
        }
        // Compares pointers: the group must not reuse the view handed out for class 0.
        QVERIFY(views.first() != PFCharts::instance()->charts(0, 1).first());
    }

    // The reflectometer gets four views of its own, one per corner.
    void jnxViewsAreReflectometerViews()
    {
        const QVector<ZChart::Abstract::AChartView*> views = PFCharts::instance()->charts(1, 4);
        QCOMPARE(views.size(), 4);
        for (int i = 0; i < views.size(); ++i) {
            auto* view = qobject_cast<ZChart::JNX::ZJNXChartView*>(views.at(i));
            QVERIFY(view);
            QCOMPARE(view->getChartArrange(), i);
        }
        QVERIFY(views.first() != PFCharts::instance()->charts(0, 1).first());
    }

    void presetsOpenWithTheirDefaultArrangement_data()
    {
        QTest::addColumn<int>("device_class");
        QTest::addColumn<int>("default_index");
        // Classes 1 and 2 open at index 1. Classes 0, 3 and 5 offer one arrangement, so 0 is the
        // only index they can have.
        for (int c = 0; c < 6; ++c)
            QTest::newRow(qPrintable(QString::number(c))) << c << ((c == 1 || c == 2) ? 1 : 0);
    }
    void presetsOpenWithTheirDefaultArrangement()
    {
        QFETCH(int, device_class);
        QFETCH(int, default_index);
        const UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(EDeviceClasses(device_class));
        QVERIFY(preset);
        QCOMPARE(preset->defaultArrangementIndex(), default_index);
        // Four views are expected even where the arrangement shows fewer, as for class 0 with its
        // single chart.
        QCOMPARE(preset->chartViews().size(), 4);
        QCOMPARE(preset->arrangementSetId(), quint16(device_class));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included below its
// definition.
TESSALY_TEST_CLASS(TestChartsRepo)
#include "tst_ChartsRepo.moc"
