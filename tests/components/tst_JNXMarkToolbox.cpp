/*
 * Tests the marker toolbox on real chart views that a fixture feeds with a sweep. Each test adds a
 * view, sweeps once so that the view has points, creates marks in its store and binds a toolbox to
 * each mark. It then works the toolbox's own controls and checks both the field and the mark
 * behind it. Toolboxes refer to views and marks, so they have to be gone before the fixture resets
 * the views.
 */
#include "charts/JNX/AJNXMarkMove.h"
#include "charts/JNX/EJNXChartType.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ZJNXMarksStore.h"
#include "core/services/JNX/SJNXTraces.h"
#include "core/services/JNX/trm/JNXTracesStore.h"
#include "support/JnxChartViewsFixture.h"
#include "support/TestRegistry.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/JNX/JNXMarkToolbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QTest>

#include <memory>
#include <vector>

using ZChart::JNX::EJNXChartType;
using ZChart::JNX::EJNXMarkType;
using ZChart::JNX::ZJNXChartView;
using ZChart::JNX::ZJNXMark;
using ZChart::JNX::ZJNXMarksStore;
using Ui::Components::ClampedLineEdit;
using Ui::Components::JNX::JNXMarkToolbox;

namespace {

// Finds a box by its translated caption, so the lookup works in whatever language is loaded. Gives
// nullptr when no box has that caption.
QCheckBox* checkBox(JNXMarkToolbox* toolbox, const char* text_id)
{
    for (QCheckBox* box : toolbox->findChildren<QCheckBox*>()) {
        if (box->text() == qtTrId(text_id))
            return box;
    }
    return nullptr;
}

// Acts like a user: enters the field, replaces its whole text and submits with Return. The focus
// event is sent by hand, as in the line edit tests, and no FocusOut follows.
void typeInto(ClampedLineEdit* edit, const QString& text)
{
    QFocusEvent focus_in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &focus_in);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestJNXMarkToolbox : public QObject {
    Q_OBJECT

    TestSupport::JnxChartViewsFixture* _fixture = nullptr;
    // Owns the toolboxes, which get no parent here. They have to outlive the helper that makes
    // them, because the test goes on using the plain pointers.
    std::vector<std::unique_ptr<JNXMarkToolbox>> _toolboxes;

    // The view is added before the sweep so that the sweep reaches it. Gives nullptr if either
    // step fails, so callers check the result before using it.
    ZJNXChartView* sweptView(EJNXChartType type)
    {
        ZJNXChartView* view = _fixture->addView(0, type);
        if (!view || !_fixture->sweepOnce())
            return nullptr;
        return view;
    }

    // A toolbox bound as the markers page binds it, and shown.
    JNXMarkToolbox* boundToolbox(ZJNXChartView* view, ZJNXMark* mark)
    {
        // The argument is worked out before the vector grows, so the first toolbox of a test gets
        // 0 and the second gets 1.
        _toolboxes.emplace_back(new JNXMarkToolbox(int(_toolboxes.size())));
        JNXMarkToolbox* toolbox = _toolboxes.back().get();
        toolbox->setChartView(view);
        toolbox->setMark(mark);
        toolbox->show();
        return toolbox;
    }

private slots:
    void initTestCase()
    {
        _fixture = new TestSupport::JnxChartViewsFixture(this);
        QVERIFY(_fixture->setUp());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    // Runs after each test and each table row, also when one fails.
    void cleanup()
    {
        _toolboxes.clear();
        _fixture->resetViews();
    }

    // The marks the table places have no position to type; the others do.
    void positionEditOfAutomaticMarks_data()
    {
        // The enums travel as int, which needs no metatype declaration; the test casts the chart
        // type back.
        QTest::addColumn<int>("chart_type");
        QTest::addColumn<int>("mark_type");
        QTest::addColumn<bool>("editable");
        QTest::newRow("DTF peak") << int(EJNXChartType::DTF) << int(EJNXMarkType::DTF_PEAK) << false;
        QTest::newRow("DTF point") << int(EJNXChartType::DTF) << int(EJNXMarkType::DTF_POINT) << true;
        QTest::newRow("minimum") << int(EJNXChartType::LOG_MAG) << int(EJNXMarkType::MIN_VALUE) << false;
        QTest::newRow("maximum") << int(EJNXChartType::LOG_MAG) << int(EJNXMarkType::MAX_VALUE) << false;
        QTest::newRow("log magnitude") << int(EJNXChartType::LOG_MAG) << int(EJNXMarkType::LMAG) << true;
    }

    void positionEditOfAutomaticMarks()
    {
        QFETCH(int, chart_type);
        QFETCH(int, mark_type);
        QFETCH(bool, editable);
        ZJNXChartView* view = sweptView(EJNXChartType(chart_type));
        QVERIFY(view);
        double min = 0.0;
        double max = 0.0;
        view->getVisibleXRange(min, max);
        // The middle of the visible range is sure to lie within the chart, whatever its unit on
        // the x axis.
        ZJNXMark* mark = view->getMarksStore()->createMark((min + max) / 2.0, false);
        QVERIFY(mark);
        JNXMarkToolbox* toolbox = boundToolbox(view, mark);
        QComboBox* type_box = nullptr;
        // Tells the type box from other combo boxes by the data attached to its first item. If
        // several had such data, the last one found would be used.
        for (QComboBox* box : toolbox->findChildren<QComboBox*>()) {
            if (box->count() > 0 && box->itemData(0).isValid())
                type_box = box;
        }
        QVERIFY(type_box);
        // findData gives -1 if the chart type does not offer this mark type.
        const int row = type_box->findData(mark_type);
        QVERIFY2(row >= 0, "the chart type offers the mark type");
        // A new row reaches the mark through the box's signals, as a user's choice would. If the
        // row is current already, nothing is emitted and the mark must have that type from the
        // start.
        type_box->setCurrentIndex(row);
        QCOMPARE(int(mark->getType()), mark_type);
        QCOMPARE(toolbox->findChild<ClampedLineEdit*>()->isEnabled(), editable);
    }

    // A delta mark's field holds its signed offset from the reference and
    // takes -9999 .. 9999.
    void deltaMarkOffset()
    {
        ZJNXChartView* view = sweptView(EJNXChartType::LOG_MAG);
        QVERIFY(view);
        ZJNXMarksStore* store = view->getMarksStore();
        // The reference sits at the lower point, 20 against 80, so the offset starts out positive.
        ZJNXMark* reference = store->createMark(view->pointFrequencyMHz(0, 20), false);
        ZJNXMark* delta = store->createMark(view->pointFrequencyMHz(0, 80), false);
        JNXMarkToolbox* ref_box = boundToolbox(view, reference);
        JNXMarkToolbox* delta_box = boundToolbox(view, delta);
        // The reference is chosen first, so the delta mark has something to measure from.
        checkBox(ref_box, "ql_marktoolbox_is_mark_ref")->click();
        checkBox(delta_box, "ql_marktoolbox_is_mark_delta")->click();
        QCOMPARE(delta->getModType(), ZJNXMark::MOD_DELTA);
        auto* edit = delta_box->findChild<ClampedLineEdit*>();
        // Taken from the marks themselves and not from the requested points, then written with two
        // decimals and a plus sign: an offset of 12.5 would read +12.50.
        const double offset = delta->state()->getFrequency().mhz() - reference->state()->getFrequency().mhz();
        QVERIFY(offset > 0.0);
        QCOMPARE(edit->text(), QLatin1Char('+') + QString::number(offset, 'f', 2));
        // The field and the mark are limited separately. -12000 is clamped to -9999.00 in the
        // field, and that offset lies before the start of the sweep, so the mark stops at index 0.
        // Typing 12000 does the same at the other end, where the last index is the point count
        // minus one.
        typeInto(edit, QStringLiteral("-12000"));
        QCOMPARE(edit->text(), QStringLiteral("-9999.00"));
        QCOMPARE(delta->moveStrategy()->getIndex(), 0);
        typeInto(edit, QStringLiteral("12000"));
        QCOMPARE(edit->text(), QStringLiteral("+9999.00"));
        QCOMPARE(delta->moveStrategy()->getIndex(), int(view->getLiveSeries()->count()) - 1);
    }
};

TESSALY_TEST_CLASS(TestJNXMarkToolbox)
#include "tst_JNXMarkToolbox.moc"
