/*
 * Exercises the KHM mark toolbox through its own child widgets and checks the outcome on the mark,
 * its store and the view. Before a test, init() sets the range to 100..200 MHz and builds a fresh
 * view; the test then creates marks, binds a toolbox to one and collects its widgets in a Parts.
 * Input goes in as key presses, clicks or index changes, and the assertions read the mark back.
 * The traces store, the data scan and the settings are singletons that outlive a test, so
 * cleanup() has to empty what a test left in them.
 */
#include "charts/KHM/AKHMMarkMove.h"
#include "charts/KHM/EKHMMarkType.h"
#include "charts/KHM/ZKHMChartView.h"
#include "charts/KHM/ZKHMMark.h"
#include "charts/KHM/ZKHMMarkState.h"
#include "charts/KHM/ZKHMMarksStore.h"
#include "charts/KHM/mark_source/SKHMMarkSourceScan.h"
#include "charts/KHM/mark_source/SKHMMarkSourceTraceHolder.h"
#include "configurator/ServicesSetup.h"
#include "core/common/EnumPrinter.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/trm/IKHMTraceSource.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTraceHolderData.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "support/ColorDialogAnswer.h"
#include "support/TestRegistry.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/KHM/KHMMarkToolbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using Ui::Components::ClampedLineEdit;
using Ui::Components::KHM::KHMMarkToolbox;
using ZChart::KHM::EKHMMarkType;
using ZChart::KHM::ZKHMChartView;
using ZChart::KHM::ZKHMMark;
using ZChart::KHM::ZKHMMarksStore;
using ZChart::KHM::ZKHMMarkState;
using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::TrM::KHMTraceData;

namespace {

// Marks whose place counts sit on a stored trace of 101 points from 100 to
// 200 MHz: the live scan has no data without an instrument.
constexpr double kStepMHz = 1.0;

// The store belongs to a singleton, so traces added in one test stay there until cleanup() clears
// them.
ZData::KHM::TrM::KHMTracesStore* traces()
{
    return ZData::KHM::SKHMTraces::instance()->getTracesStore();
}

ZData::KHM::DS::KHMRangeSliced* firstRange()
{
    return ZData::KHM::SKHMDataScan::instance()->getRangeSliced(ZData::KHM::EKHMRangeNo::FIRST);
}

// Spaces n points evenly with both ends included, the level falling by 0.1 per point. With (100,
// 200, 101, -40), point 0 is 100 at -40, point 50 is 150 at -45 and point 100 is 200 at -50. n
// must be at least 2, because the step divides by n - 1.
QVector<KHMScanPoint> spectrum(double start, double stop, int n, float base)
{
    QVector<KHMScanPoint> points(n);
    for (int i = 0; i < n; ++i)
        points[i] = KHMScanPoint{float(start + i * (stop - start) / (n - 1)), base - float(i) / 10.0f};
    return points;
}

// A stored trace tied to a file "<name>.s1p", so it takes the file's name.
void storeTrace(const QString& name)
{
    // Static, so the folder and its files outlive the call and last until the program ends.
    static QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath(name + QStringLiteral(".s1p")));
    // A failing QVERIFY returns from this helper only: the test is marked as failed, but the
    // calling function carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    auto* trace = new KHMTraceData(ZCore::TFrequency(100.0, ZCore::TFrequency::MHz),
                                   ZCore::TFrequency(200.0, ZCore::TFrequency::MHz), 101);
    // Replaces the whole point vector. 101 points over 100 MHz lie 1 MHz apart, which is the
    // kStepMHz the position checks allow for.
    trace->getPoints() = spectrum(100.0, 200.0, 101, -40.0f);
    trace->setFileInfo(file);
    trace->updateNameFromFile();
    QCOMPARE(trace->getName(), name);
    QVERIFY(traces()->addTrace(trace));
}

// The holder curve of the data scan, which the view fills.
class HolderCurve : public ZData::KHM::TrM::IKHMTraceSource {
public:
    bool rangeParams(ZData::KHM::EKHMRangeNo, ZData::KHM::TrM::TKHMRangeParams&) const override { return false; }
    void copyRangeData(ZData::KHM::EKHMRangeNo, QVector<KHMScanPoint>& out) const override { out.clear(); }
    QVector<KHMScanPoint> holderData() const override
    {
        // Reads the data scan on each call instead of keeping a copy, so a curve held after
        // storeHolder() is seen too.
        return ZData::KHM::SKHMDataScan::instance()->getHolderData();
    }
};

void storeHolder()
{
    // Static because the holder is given this object's address, which must stay valid after the
    // function returns.
    static const HolderCurve curve;
    traces()->addTraceHolder(new ZData::KHM::TrM::KHMTraceHolderData(
        ZCore::TFrequency(100.0, ZCore::TFrequency::MHz), ZCore::TFrequency(200.0, ZCore::TFrequency::MHz), 201,
        &curve));
}

QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QColor buttonColor(const QPushButton* button)
{
    return button->palette().color(QPalette::Button);
}

// The widgets of a toolbox, found as a user finds them: by their place and
// their texts.
struct Parts {
    QPushButton* select = nullptr;
    QComboBox* type = nullptr;
    ClampedLineEdit* edit = nullptr;
    QGroupBox* panel = nullptr;
    QPushButton* remove = nullptr;
    QComboBox* series = nullptr;
    // Holds every check box, recognised or not, so that a test can prove there are no others.
    QList<QCheckBox*> boxes;
    QCheckBox* reference = nullptr;
    QCheckBox* delta = nullptr;
    QPushButton* default_color = nullptr;
    QPushButton* reset = nullptr;
    // Panel buttons that are neither remove nor reset, hidden ones included; default_color is the
    // one among them that is not hidden.
    QList<QPushButton*> colour_buttons;

    // Takes plain pointers to widgets the toolbox owns, so a Parts must not be used after its
    // toolbox is destroyed. Texts are compared only here, with the translation loaded at that
    // moment; a widget that is not found stays null.
    explicit Parts(KHMMarkToolbox* toolbox)
    {
        panel = toolbox->findChild<QGroupBox*>();
        edit = toolbox->findChild<ClampedLineEdit*>();
        // The conditional picks which member to assign: a combo directly on the toolbox is the
        // type, one nested deeper is the series.
        for (QComboBox* combo : toolbox->findChildren<QComboBox*>())
            (combo->parent() == toolbox ? type : series) = combo;
        boxes = toolbox->findChildren<QCheckBox*>();
        for (QCheckBox* box : boxes) {
            if (box->text() == qtTrId("ql_marktoolbox_is_mark_ref"))
                reference = box;
            else if (box->text() == qtTrId("ql_marktoolbox_is_mark_delta"))
                delta = box;
        }
        for (QPushButton* button : toolbox->findChildren<QPushButton*>()) {
            // Of the buttons directly on the toolbox, only the one with a text counts; it carries
            // the mark's label, such as "M1".
            if (button->parent() == toolbox) {
                if (!button->text().isEmpty())
                    select = button;
            } else if (button->text() == qtTrId("ql_marktoolbox_btn_remove_title")) {
                remove = button;
            } else if (button->text() == qtTrId("ql_marktoolbox_colors_reset")) {
                reset = button;
            } else {
                colour_buttons << button;
                // isHidden() tells the button's own state, so a button inside a folded panel still
                // counts as not hidden.
                if (!button->isHidden())
                    default_color = button;
            }
        }
    }
};

void typeInto(ClampedLineEdit* edit, const QString& text)
{
    // Focus is simulated by sending the events directly, so the field handles them whether or not
    // the window is active. sendEvent() delivers at once, which is why an event on the stack is
    // enough.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &in);
    // With the old text selected, the first key replaces it; without this the new digits would mix
    // with the old ones.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

} // namespace

// The KHM mark toolbox on a view of range FIRST (100..200 MHz, 1000 points),
// offscreen and without an instrument: the view draws what the test hands
// it.
class TestKHMMarkToolbox : public QObject {
    Q_OBJECT

    std::unique_ptr<ZKHMChartView> _view;
    // Owns the toolboxes of the running test. They hold a pointer to the view, so cleanup()
    // empties this list before it destroys the view.
    std::vector<std::unique_ptr<KHMMarkToolbox>> _toolboxes;

    // The store comes from the current view, so it and its marks are usable only between init()
    // and cleanup().
    ZKHMMarksStore* store() const { return _view->getMarksStore(); }

    // A mark on the stored trace "base", stored first if need be.
    ZKHMMark* markAt(double mhz)
    {
        // Stores the trace only when there is none, so two marks made in one test share "base" and
        // can be compared.
        if (traces()->getTracesCount() == 0)
            storeTrace(QStringLiteral("base"));
        // Index 0 is the live scan and index 1 the first stored trace. It is set before
        // createMark() so that the new mark starts on the trace.
        _view->setMarkSeriesIndex(1);
        return store()->createMark(mhz);
    }

    // A toolbox bound as the markers page binds it, shown.
    KHMMarkToolbox* boundToolbox(ZKHMMark* mark)
    {
        // The size is read before the element is added, so the toolboxes are numbered 0, 1 and so
        // on.
        _toolboxes.emplace_back(new KHMMarkToolbox(int(_toolboxes.size())));
        // The list may reallocate when another toolbox is added, but the toolbox itself stays in
        // place, so this pointer and any Parts built from it remain valid.
        KHMMarkToolbox* toolbox = _toolboxes.back().get();
        toolbox->setChartView(_view.get());
        toolbox->setMark(mark);
        toolbox->show();
        return toolbox;
    }

private slots:
    void initTestCase()
    {
        TestSupport::ensureServicesInitialized();
        QVERIFY(ZCore::MSettings::instance()->init());
        QVERIFY(ZCore::LM::TranslateRegistry::instance()->init());
        QVERIFY(ZCore::MLocalization::instance()->init());
        // Parts recognises widgets by translated text, so a language has to be loaded before a
        // toolbox is searched.
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")));
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::KHM);
        QVERIFY(firstRange());
    }

    // The configurator is a singleton, so the KHM preset would otherwise stay active after this
    // class.
    void cleanupTestCase() { ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT); }

    // Runs before each test function and again before each of its data rows, so no row sees the
    // marks of another.
    void init()
    {
        firstRange()->setStart(ZCore::TFrequency(100.0, ZCore::TFrequency::MHz), true);
        firstRange()->setStop(ZCore::TFrequency(200.0, ZCore::TFrequency::MHz), true);
        firstRange()->applyScanLayout(0);
        QCOMPARE(firstRange()->getPointsCount(), quint16(1000));
        _view.reset(new ZKHMChartView());
        _view->setChartArrange(0);
        _view->resize(640, 480);
        _view->show();
        _view->load();
        _view->restoreSettings();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
        QVERIFY(store());
        // The 1000 points match the count checked above; they lie about 0.1 MHz apart (100 / 999).
        _view->drawLiveSeries(spectrum(100.0, 200.0, 1000, -30.0f));
    }

    void cleanup()
    {
        // Order matters: toolboxes point to the view, so they go first, then the view is unloaded
        // and destroyed, and the shared traces are cleared last.
        _toolboxes.clear();
        _view->unload();
        _view.reset();
        traces()->clearTraces();
        if (ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings())
            settings->remove(QStringLiteral("Charts"));
    }

    // The toolbox shows the mark's label, its frequency in MHz and the KHM
    // mark types; Return in the edit moves the mark there, within the
    // view's range.
    void typedFrequencyMovesTheMark_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");
        QTest::newRow("inside") << QStringLiteral("150.5") << 150.5;
        QTest::newRow("decimal comma") << QStringLiteral("175,25") << 175.25;
        // 999 lies beyond the 200 MHz stop, so the mark is expected at the stop itself.
        QTest::newRow("above the stop") << QStringLiteral("999") << 200.0;
    }
    void typedFrequencyMovesTheMark()
    {
        QFETCH(QString, typed);
        QFETCH(double, expected);
        ZKHMMark* mark = markAt(120.0);
        QVERIFY(mark);
        const Parts parts(boundToolbox(mark));
        QCOMPARE(parts.select->text(), QStringLiteral("M1"));
        QCOMPARE(itemsOf(parts.type),
                 (QStringList{ZCore::EnumPrinter<EKHMMarkType>::toString(EKHMMarkType::TRACE),
                              ZCore::EnumPrinter<EKHMMarkType>::toString(EKHMMarkType::MIN_VALUE),
                              ZCore::EnumPrinter<EKHMMarkType>::toString(EKHMMarkType::MAX_VALUE)}));
        QVERIFY2(std::fabs(parts.edit->text().toDouble() - 120.0) <= kStepMHz, qPrintable(parts.edit->text()));

        typeInto(parts.edit, typed);
        // A mark sits on a trace point, so a typed value may be up to one step off: 150.5 lies 0.5
        // from both 150 and 151, and 175.25 lies 0.25 from 175 and 0.75 from 176.
        QVERIFY2(std::fabs(mark->getMove()->getValue() - expected) <= kStepMHz,
                 qPrintable(QString::number(mark->getMove()->getValue())));
    }

    // The automatically placed types take the edit away; the trace type
    // gives it back.
    void automaticTypesDisableTheEdit()
    {
        ZKHMMark* mark = store()->createMark(150.0);
        const Parts parts(boundToolbox(mark));
        QVERIFY(parts.edit->isEnabled());
        // TRACE comes last so that the edit is seen going from disabled back to enabled.
        for (EKHMMarkType type : {EKHMMarkType::MIN_VALUE, EKHMMarkType::MAX_VALUE, EKHMMarkType::TRACE}) {
            // Looks the row up by the enum value stored with it, so the loop does not depend on
            // the order of the entries.
            parts.type->setCurrentIndex(parts.type->findData(int(type)));
            QCOMPARE(mark->getType(), type);
            QCOMPARE(parts.edit->isEnabled(), type == EKHMMarkType::TRACE);
        }
    }

    // A delta mark's edit holds its signed offset from the reference and
    // takes a new one; the other mark's reference box is off meanwhile.
    void deltaMarkShowsAndTakesItsOffset()
    {
        ZKHMMark* reference = markAt(120.0);
        ZKHMMark* delta = markAt(150.0);
        const Parts ref_parts(boundToolbox(reference));
        const Parts delta_parts(boundToolbox(delta));
        // setChecked() emits toggled() but not clicked(), so the mark changes only if the toolbox
        // listens to the state change.
        ref_parts.reference->setChecked(true);
        QCOMPARE(reference->getModType(), ZKHMMarkState::MOD_REFERENCE);
        QVERIFY(!ref_parts.delta->isEnabled());
        delta_parts.delta->setChecked(true);
        QCOMPARE(delta->getModType(), ZKHMMarkState::MOD_DELTA);
        QVERIFY(!delta_parts.reference->isEnabled());
        QVERIFY(delta_parts.edit->text().startsWith(QLatin1Char('+')));
        // 150 - 120 gives +30. Each of the two marks may be one step off its requested place,
        // hence twice the tolerance.
        QVERIFY2(std::fabs(delta_parts.edit->text().toDouble() - 30.0) <= 2 * kStepMHz, qPrintable(delta_parts.edit->text()));

        // The offset counts from the reference, not from the mark's present place: with the
        // reference at 120 the mark goes from 150 to about 110.
        typeInto(delta_parts.edit, QStringLiteral("-10"));
        QVERIFY2(std::fabs(delta->getMove()->getValue() - (reference->getMove()->getValue() - 10.0)) <= kStepMHz,
                 qPrintable(QString::number(delta->getMove()->getValue())));
    }

    // The series combo lists the live scan, the stored traces and one
    // "Holder" entry at the end, whatever the store announces; names taken
    // from files stay as they are.
    void seriesComboFollowsTracesAndHolder_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("expected");
        const QString a = QStringLiteral("<u>a");
        const QString b = QStringLiteral("b &amp; c");
        const QString holder = QStringLiteral("Holder");
        // The expected lists leave out the live scan entry, which the test puts in front when
        // comparing. An empty step changes nothing after the setup.
        QTest::newRow("nothing more") << QString() << QStringList{a, b, holder};
        QTest::newRow("holder loaded again") << QStringLiteral("holder") << QStringList{a, b, holder};
        QTest::newRow("holder switched off") << QStringLiteral("holder off") << QStringList{a, b};
        QTest::newRow("first trace removed") << QStringLiteral("remove 0") << QStringList{b, holder};
        // Clearing the traces takes the holder with them, so only the live scan entry remains.
        QTest::newRow("traces cleared") << QStringLiteral("clear") << QStringList{};
    }
    void seriesComboFollowsTracesAndHolder()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, expected);
        ZKHMMark* mark = store()->createMark(150.0);
        // The toolbox is bound before anything is stored, so each later entry can only come from
        // following the store.
        const Parts parts(boundToolbox(mark));
        storeTrace(QStringLiteral("<u>a"));
        storeTrace(QStringLiteral("b &amp; c"));
        storeHolder();
        if (step == QLatin1String("holder")) {
            storeHolder();
        } else if (step == QLatin1String("holder off")) {
            // Positions in other lists than this one, and more than once.
            traces()->notifyRemovingTraceHolder(1);
            // The combo holds the scan at 0, the traces at 1 and 2 and "Holder" at 3, so neither 1
            // nor 7 is its row. Removing by position would drop the first trace; this second call
            // must leave the list alone.
            traces()->notifyRemovingTraceHolder(7);
        } else if (step == QLatin1String("remove 0")) {
            traces()->removeTrace(0);
        } else if (step == QLatin1String("clear")) {
            traces()->clearTraces();
        }
        QCOMPARE(itemsOf(parts.series), QStringList{qtTrId("ql_pmark_comb_add_mark_series_main")} + expected);
    }

    // Choosing "Holder" names the series to the view before the mark moves
    // there, so the mark reads the held curve.
    void holderEntryPutsTheMarkOnTheHolder()
    {
        ZKHMMark* mark = store()->createMark(150.0);
        const Parts parts(boundToolbox(mark));
        storeTrace(QStringLiteral("a"));
        _view->holdMinimum(spectrum(100.0, 200.0, 201, -50.0f));
        storeHolder();
        // Held again now that the holder is stored; the 201 points equal the count given in
        // storeHolder().
        _view->holdMinimum(spectrum(100.0, 200.0, 201, -50.0f));
        QCOMPARE(parts.series->count(), 3);
        parts.series->setCurrentIndex(2);
        QCOMPARE(_view->getMarkSeriesName(), QStringLiteral("Holder"));
        QCOMPARE(mark->getSeriesIndex(), quint16(2));
        // The cast gives null for any other source type and for no source at all, so the test
        // stops here before the next line uses the source.
        QVERIFY(dynamic_cast<ZChart::KHM::MarkSource::SKHMMarkSourceTraceHolder*>(mark->getSource()));
        // The count identifies the curve: the holder has 201 points, while trace "a" has 101 and
        // the live data 1000.
        QCOMPARE(mark->getSource()->pointCount(), 201);

        parts.series->setCurrentIndex(0);
        QCOMPARE(mark->getSeriesIndex(), quint16(0));
        QVERIFY(dynamic_cast<ZChart::KHM::MarkSource::SKHMMarkSourceScan*>(mark->getSource()));
    }

    // A reduced twin of the WBQ toolbox: no chained box, no selected-colour
    // picker; the default colour is picked and reset as there.
    void defaultColourIsPickedAndReset()
    {
        ZKHMMark* mark = store()->createMark(150.0);
        const Parts parts(boundToolbox(mark));
        QCOMPARE(parts.boxes.size(), 2);
        QVERIFY(parts.reference && parts.delta);
        // Two colour buttons exist, but only one of them is not hidden, and that one is
        // default_color.
        QCOMPARE(parts.colour_buttons.size(), 2);
        QVERIFY(parts.default_color);
        ZKHMMarkState* state = mark->getState();

        // The answer is set before the click because click() returns only after its handlers have
        // run. An invalid colour stands for a cancelled dialog, which must leave the state
        // untouched.
        TestSupport::ColorDialogAnswer::answerNext(QColor());
        parts.default_color->click();
        QVERIFY(!state->usesCustomOutlineColors());

        const QColor chosen(12, 34, 56);
        TestSupport::ColorDialogAnswer::answerNext(chosen);
        parts.default_color->click();
        QVERIFY(state->usesCustomOutlineColors());
        QCOMPARE(state->getCustomDefaultOutlineColor(), chosen);
        // Choosing the default colour switches custom colours on for both, so the custom selected
        // colour is filled with the ordinary one.
        QCOMPARE(state->getCustomSelectedOutlineColor(), state->getSelectedOutlineColor());
        QCOMPARE(buttonColor(parts.default_color), chosen);

        parts.reset->click();
        QVERIFY(!state->usesCustomOutlineColors());
        QCOMPARE(buttonColor(parts.default_color), state->getDefaultOutlineColor());
    }

    // The remove button takes the mark out of the store and hides the
    // toolbox; once given back, nothing of the old view reaches it.
    void removeButtonAndReuse()
    {
        ZKHMMark* first = store()->createMark(120.0);
        store()->createMark(150.0);
        KHMMarkToolbox* toolbox = boundToolbox(first);
        const Parts parts(toolbox);
        parts.remove->click();
        QCOMPARE(store()->count(), 1);
        QVERIFY(toolbox->isHidden());
        // The toolbox has to drop its pointer, since the mark is no longer in the store.
        QVERIFY(!toolbox->getMark());

        toolbox->resetForReuse();
        // Taken after the reset, so a change of text made by the reset itself does not count.
        const QString text = parts.edit->text();
        // The second mark has moved up to index 0. Going from 150 to 190 would alter the text if
        // the toolbox still followed the old view.
        store()->getMark(0)->getMove()->moveToValue(190.0);
        store()->getMark(0)->notifyChangedPos();
        QCOMPARE(parts.edit->text(), text);
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated moc source has to be included after the
// class definition.
TESSALY_TEST_CLASS(TestKHMMarkToolbox)
#include "tst_KHMMarkToolbox.moc"
