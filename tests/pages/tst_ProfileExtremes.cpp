/*
 * Runs one table-driven check for five device families: each row puts a single stored value into
 * the live profile, triggers a restore and compares the number of matching warnings with the row's
 * count. Every test slot passes its family to restoreRow, which activates it, stores the key,
 * restores, sweeps where there is an instrument, and then inspects the shown views. The family,
 * its fixture and a saved copy of the profile are kept between rows, so only a change of family
 * pays for a new start. Each row begins by putting that copy back.
 */
#include "JnxPagesFixture.h"
#include "KhmPagesFixture.h"
#include "PagesSetup.h"
#include "WbqPagesFixture.h"

#include "charts/KHM/ZKHMChartView.h"
#include "charts/abstract/AChartView.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QChart>
#include <QPixmap>
#include <QTest>
#include <QValueAxis>
#include <QXYSeries>
#include <cmath>
#include <memory>

using ZChart::Abstract::AChartView;
using ZData::EDeviceClasses;

namespace {

// One stored key of the selected view's group ("Charts/<corner>/..."), the
// text written for it and the warnings its restore gives.
void addRow(const char* name, const QString& path, const QString& value, int warned)
{
    QTest::newRow(name) << path << value << warned;
}

// What keeps a shown view from drawing: no chart, an axis without a finite
// ordered range, no point drawn after a sweep (when the family sweeps).
QString undrawn(AChartView* view, bool swept)
{
    const QtCharts::QChart* chart = view->chart();
    // The checks below all go through the chart, so a view without one is reported at once.
    if (!chart)
        return QStringLiteral(" %1 has no chart;").arg(view->tag());
    QString problems;
    for (QtCharts::QAbstractAxis* axis : chart->axes()) {
        // The cast gives null for axes of another type, which are skipped, as are hidden value
        // axes.
        const auto* value_axis = qobject_cast<QtCharts::QValueAxis*>(axis);
        // Both tests are needed: a range from minus to plus infinity is ordered but not finite,
        // and 5 .. 5 is finite but not ordered. A NaN end fails as well.
        if (value_axis && value_axis->isVisible()
            && !(std::isfinite(value_axis->min()) && std::isfinite(value_axis->max())
                 && value_axis->min() < value_axis->max()))
            problems += QStringLiteral(" %1 axis %2 .. %3;").arg(view->tag()).arg(value_axis->min()).arg(value_axis->max());
    }
    // Points are summed over the visible XY series, so one series with data is enough. Hidden
    // series and series of another type add 0.
    int points = 0;
    for (QtCharts::QAbstractSeries* series : chart->series()) {
        const auto* xy = qobject_cast<QtCharts::QXYSeries*>(series);
        points += xy && xy->isVisible() ? xy->count() : 0;
    }
    // Without a sweep an empty chart is expected, so the count matters only for families that were
    // swept.
    if (swept && points == 0)
        problems += QStringLiteral(" %1 draws no point;").arg(view->tag());
    // Grabbing renders the widget into a pixmap, so the view's paint code really runs here with
    // the restored values.
    if (view->grab().isNull())
        problems += QStringLiteral(" %1 does not paint;").arg(view->tag());
    // An empty string means the view draws. Each problem starts with a space and ends with a
    // semicolon, so the texts of several views can simply be joined.
    return problems;
}

} // namespace

// Hand-edited extremes of the keys a view, its marks and its configuration
// keep in the profile, restored into the main window as a start-up does:
// every view still draws, and each value refused or taken into what the
// pages offer is told by one warning.
class TestProfileExtremes : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    // At most one of the three fixtures is held: activate() drops them all before it makes the
    // next, and none is held for families that are loaded as a plain preset.
    std::unique_ptr<TestSupport::KhmPagesFixture> _khm;
    std::unique_ptr<TestSupport::WbqPagesFixture> _wbq;
    std::unique_ptr<TestSupport::JnxPagesFixture> _jnx;
    // The profile as the family's views saved it, before any row.
    std::unique_ptr<ZCore::ZSettings> _saved;

    // Releases whichever fixture is held and is harmless when there is none. The WBQ fixture is
    // unplugged first, while the object still exists. The saved profile is left alone, since
    // activate() replaces it after the next start.
    void dropInstruments()
    {
        _khm.reset();
        if (_wbq)
            _wbq->unplug();
        _wbq.reset();
        _jnx.reset();
    }

    // Makes the family active and resets the live profile to its saved state. The costly part runs
    // only when the active class differs, so later rows of a family go straight to the reset. It
    // returns false if the start, the class change or the copy fails, or if there is no profile or
    // saved copy to work with.
    bool activate(EDeviceClasses family)
    {
        // The old instrument has to go before the next fixture is made.
        if (ZCore::AppConfigurator::instance()->activeDeviceClass() != family) {
            dropInstruments();
            bool started = true;
            if (family == EDeviceClasses::KHM) {
                _khm = std::make_unique<TestSupport::KhmPagesFixture>();
                started = _khm->plugAndStart();
            } else if (family == EDeviceClasses::VNA_WBQ) {
                _wbq = std::make_unique<TestSupport::WbqPagesFixture>();
                started = _wbq->plugAndStart();
            } else if (family == EDeviceClasses::VNA_JNX) {
                _jnx = std::make_unique<TestSupport::JnxPagesFixture>();
                started = _jnx->plugAndStart();
            } else {
                // These families have no fixture here, so loading the preset is the whole start,
                // and the class check below tells whether it worked.
                ZCore::AppConfigurator::instance()->loadPreset(family);
            }
            // A start that reports success still has to end in the wanted class, or the rows would
            // edit another family's profile.
            if (!started || ZCore::AppConfigurator::instance()->activeDeviceClass() != family)
                return false;
            // Every view writes its whole group: a row changes one key of it.
            ZCore::MSettings::instance()->requestImmediateSave();
            // The copy is taken after the save above, so it holds what the views have just
            // written.
            _saved = std::make_unique<ZCore::ZSettings>();
            if (!ZCore::MSettings::instance()->copyCurrentTo(*_saved))
                return false;
        }
        ZCore::ZSettings* profile = ZCore::MSettings::instance()->settings();
        if (!profile || !_saved)
            return false;
        // This runs for each row, also right after a start, so the extreme value of one row does
        // not stay for the next.
        _saved->cloneInto(*profile);
        return true;
    }

    // Keeps the window's order and skips null entries. Callers ask again each time, because a
    // restore can change which views are visible.
    QList<AChartView*> shownViews() const
    {
        QList<AChartView*> shown;
        for (AChartView* view : _window->chartViews()) {
            if (view && view->isVisible())
                shown << view;
        }
        return shown;
    }

    // Three marks in the view's group, then the row's key (a path starting
    // with "/" is one from the top of the profile).
    static void store(ZCore::ZSettings& profile, const QString& corner, const QString& path, const QString& value,
                      bool marks)
    {
        // A relative path lands in Charts/<corner>. For a path with a leading slash both groups
        // are closed again, so that it starts from the top.
        profile.beginGroup(QStringLiteral("Charts"));
        profile.beginGroup(corner);
        if (path.startsWith(QLatin1Char('/'))) {
            profile.endGroup();
            profile.endGroup();
        }
        // The marks go in before the row's key, because a row such as "Marks/0/type" then
        // overwrites one field of a mark that is otherwise usable. Written afterwards, they would
        // replace the extreme value.
        if (marks && !path.startsWith(QLatin1Char('/'))) {
            profile.beginWriteArray(QStringLiteral("Marks"));
            for (unsigned i = 0; i < 3; ++i) {
                profile.setArrayIndex(i);
                // The three marks get the frequencies 100000000, 200000000 and 300000000, so they
                // differ from each other.
                profile.setValue(QStringLiteral("freq"), quint64(100000000) * (i + 1));
                profile.setValue(QStringLiteral("type"), quint16(0));
                profile.setValue(QStringLiteral("mod_type"), quint16(65535));
                profile.setValue(QStringLiteral("series_index"), quint16(0));
            }
            profile.endArray();
        }
        // "Marks/0/type" gives the groups Marks and 0 and the key type.
        // "/Charts/chart_arrangement" gives the group Charts and the key chart_arrangement, as the
        // empty part before the slash is skipped. A path needs at least one non-empty part, since
        // the last one is taken off as the key.
        QStringList groups = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const QString key = groups.takeLast();
        for (const QString& group : qAsConst(groups))
            profile.beginGroup(group);
        // The value is stored as text whatever the key's type, so numbers, NaN and infinities all
        // take the same way in.
        profile.setValue(key, value);
        // Closes the corner's groups and those opened from the path together, as their number
        // varies by row.
        profile.endAllGroups();
    }

    // The sweep each family's views draw from; none for the families
    // without an instrument here.
    bool sweep(EDeviceClasses family) const
    {
        if (family == EDeviceClasses::VNA_WBQ)
            return TestSupport::WbqPagesFixture::sweepOnce();
        if (family == EDeviceClasses::VNA_JNX)
            return TestSupport::JnxPagesFixture::sweepOnce();
        // A family without an instrument counts as swept, so the row goes on.
        if (family != EDeviceClasses::KHM)
            return true;
        // KHM views can aim at different ranges. Each distinct range is collected once, so four
        // views on two ranges lead to two sweeps.
        QList<ZData::KHM::EKHMRangeNo> ranges;
        for (AChartView* view : shownViews()) {
            auto* khm = qobject_cast<ZChart::KHM::ZKHMChartView*>(view);
            if (khm && !ranges.contains(khm->getTargetScanRange()))
                ranges << khm->getTargetScanRange();
        }
        for (ZData::KHM::EKHMRangeNo range : qAsConst(ranges)) {
            if (!TestSupport::KhmPagesFixture::sweepOnce(range))
                return false;
        }
        return true;
    }

    // Common body of the test slots. The order is fixed: activate, store the key, start the
    // capture, restore, sweep, let the layout settle, count the warnings, look at the views. A
    // failed QVERIFY returns from here, and the slots do nothing after the call.
    void restoreRow(EDeviceClasses family)
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(int, warned);
        QVERIFY(activate(family));
        // Decides both whether marks are stored and whether points are demanded later. It names
        // the same three families that activate() gives a fixture.
        const bool swept = family == EDeviceClasses::KHM || family == EDeviceClasses::VNA_WBQ
            || family == EDeviceClasses::VNA_JNX;
        // The restored selection follows the restore a little later.
        AChartView* selected = _window->selectedChartView();
        // With no selection yet, the first shown view serves, since the row only needs a corner
        // whose group is in use.
        if (!selected && !shownViews().isEmpty())
            selected = shownViews().first();
        QVERIFY(selected);
        // Indexed by the view's arrangement: 0 is UL and 3 is BR. The bound keeps the index inside
        // the table, so 5 would read entry 3.
        static const char* const corners[] = {"UL", "UR", "BL", "BR"};
        const QString corner = QLatin1String(corners[qBound(0, selected->getChartArrange(), 3)]);
        store(*ZCore::MSettings::instance()->settings(), corner, path, value, swept);

        // Capturing starts after activation and storing, so warnings from the family's start are
        // not counted for the row.
        TestSupport::LogCapture log;
        ZCore::MSettings::instance()->requestImmediateRestore();
        QVERIFY(sweep(family));
        // Pending layout requests are delivered to all widgets first, so the views have their
        // final geometry before they are looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // What the restore tells of the profile; the link's and the
        // platform's own lines are not counted.
        const auto profileWarnings = [&log] {
            // The log is read anew on each call, so the wait below sees lines that arrive while it
            // runs. One line counts once, even if it matches several of the texts.
            QStringList warnings;
            for (const QString& text : log.texts(QtWarningMsg)) {
                if (text.contains(QLatin1String("in the profile")) || text.contains(QLatin1String("of the profile"))
                    || text.contains(QLatin1String("ZSettings >> key"))
                    || text.contains(QLatin1String("failed to set series idx"))
                    || text.contains(QLatin1String("Z_ASSERT")))
                    warnings << text;
            }
            return warnings;
        };
        // The marks come back with the first redraw after the sweep; the
        // count below tells a warning that never came.
        const bool heard = QTest::qWaitFor([&] { return profileWarnings().size() >= warned; },
                                           TestSupport::EVENT_WAIT_MS);
        // The result is dropped on purpose: after a timeout the comparison below fails with the
        // texts that did arrive. For a row with 0 the condition holds at once.
        Q_UNUSED(heard)
        const QStringList warnings = profileWarnings();
        // The count must match exactly, so a surplus warning fails the row just as a missing one
        // does.
        QVERIFY2(warnings.size() == warned, qPrintable(warnings.join(QStringLiteral("\n"))));
        QString problems;
        // The problems of all shown views are gathered before the check, so one failure names each
        // of them.
        for (AChartView* view : shownViews())
            problems += undrawn(view, swept);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

private slots:
    void initTestCase() { _window = TestSupport::ensureMainWindow(); }

    void cleanupTestCase()
    {
        // The instrument goes before the class changes back to the default.
        dropInstruments();
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
    }

    // The column names must match the QFETCH names in restoreRow, and Qt Test pairs this function
    // with khmKeys() by its suffix.
    void khmKeys_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("warned");
        // Each table opens with a usable value and 0 warnings. This shows that the saved profile
        // and the stored marks alone are silent, so a warning in a later row comes from its own
        // key.
        addRow("usable", QStringLiteral("chart_type"), QStringLiteral("0"), 0);
        addRow("chart type 65535", QStringLiteral("chart_type"), QStringLiteral("65535"), 1);
        addRow("chart type -1", QStringLiteral("chart_type"), QStringLiteral("-1"), 1);
        addRow("power min 1e300", QStringLiteral("power_axis_min"), QStringLiteral("1.0e+300"), 1);
        addRow("power max nan", QStringLiteral("power_axis_max"), QStringLiteral(".nan"), 1);
        // Zero is an ordinary value for this key, unlike the NaN in the row above.
        addRow("power max 0", QStringLiteral("power_axis_max"), QStringLiteral("0"), 0);
        addRow("precision 65535", QStringLiteral("marks_freq_decimal_precision"), QStringLiteral("65535"), 1);
        addRow("mark type 9", QStringLiteral("Marks/0/type"), QStringLiteral("9"), 1);
        addRow("mark type 65535", QStringLiteral("Marks/0/type"), QStringLiteral("65535"), 1);
        addRow("mark type -1", QStringLiteral("Marks/0/type"), QStringLiteral("-1"), 1);
        // Only 7 is refused here: store() gives every mark the modifier 65535, and the usable row
        // expects no warning from it.
        addRow("mark modifier 7", QStringLiteral("Marks/1/mod_type"), QStringLiteral("7"), 1);
        addRow("mark series 65535", QStringLiteral("Marks/2/series_index"), QStringLiteral("65535"), 1);
        addRow("mark frequency 1e300", QStringLiteral("Marks/0/freq"), QStringLiteral("1.0e+300"), 1);
        // Replaces the first mark's 100000000 by 0, which is expected to be taken silently.
        addRow("mark frequency 0", QStringLiteral("Marks/0/freq"), QStringLiteral("0"), 0);
    }
    void khmKeys() { restoreRow(EDeviceClasses::KHM); }

    void wbqKeys_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("warned");
        addRow("usable", QStringLiteral("x_axis_alt_ticks"), QStringLiteral("11"), 0);
        addRow("chart type 65535", QStringLiteral("chart_type"), QStringLiteral("65535"), 1);
        // The channel is probed on both sides, with 7 above and 0 below what is accepted.
        addRow("scan channel 7", QStringLiteral("scan_channel"), QStringLiteral("7"), 1);
        addRow("scan channel 0", QStringLiteral("scan_channel"), QStringLiteral("0"), 1);
        addRow("x ticks 65535", QStringLiteral("x_axis_alt_ticks"), QStringLiteral("65535"), 1);
        addRow("y ticks 0", QStringLiteral("y_axis_alt_ticks"), QStringLiteral("0"), 1);
        addRow("y ticks -1", QStringLiteral("y_axis_alt_ticks"), QStringLiteral("-1"), 1);
        // The path opens a DTF group inside the corner's group, so only that setting of the
        // selected view changes.
        addRow("velocity factor 50", QStringLiteral("DTF/velocity_factor"), QStringLiteral("50"), 1);
        addRow("velocity factor 1e-300", QStringLiteral("DTF/velocity_factor"), QStringLiteral("1.0e-300"), 1);
        addRow("velocity factor nan", QStringLiteral("DTF/velocity_factor"), QStringLiteral(".nan"), 1);
        addRow("DTF domain 65535", QStringLiteral("DTF/domain"), QStringLiteral("65535"), 1);
        addRow("DTF stop nan", QStringLiteral("DTF/stop"), QStringLiteral(".nan"), 1);
        addRow("cable length 1e300", QStringLiteral("LOSS/cable_length"), QStringLiteral("1.0e+300"), 1);
        addRow("loss domain 7", QStringLiteral("LOSS/domain"), QStringLiteral("7"), 1);
        addRow("zoom 0", QStringLiteral("SMITH/zoom_factor"), QStringLiteral("0"), 1);
        addRow("zoom nan", QStringLiteral("POLAR/zoom_factor"), QStringLiteral(".nan"), 1);
        addRow("log step 0", QStringLiteral("LOG_MAG/grid_step"), QStringLiteral("0"), 1);
        addRow("SWR limit 1e300", QStringLiteral("SWR/limit_line_val"), QStringLiteral("1.0e+300"), 1);
        addRow("precision 65535", QStringLiteral("marks_freq_decimal_precision"), QStringLiteral("65535"), 1);
        addRow("mark type 65535", QStringLiteral("Marks/0/type"), QStringLiteral("65535"), 1);
        addRow("mark type 12", QStringLiteral("Marks/0/type"), QStringLiteral("12"), 1);
        addRow("mark modifier 7", QStringLiteral("Marks/1/mod_type"), QStringLiteral("7"), 1);
        // store() writes no dtf field, so this row adds a key to the third mark instead of
        // overwriting one.
        addRow("mark DTF position nan", QStringLiteral("Marks/2/dtf"), QStringLiteral(".nan"), 1);
    }
    void wbqKeys() { restoreRow(EDeviceClasses::VNA_WBQ); }

    void jnxKeys_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("warned");
        addRow("usable", QStringLiteral("y_axis_alt_ticks"), QStringLiteral("13"), 0);
        addRow("chart type 65535", QStringLiteral("chart_type"), QStringLiteral("65535"), 1);
        addRow("x ticks 65535", QStringLiteral("x_axis_alt_ticks"), QStringLiteral("65535"), 1);
        addRow("velocity factor 2", QStringLiteral("DTF/velocity_factor"), QStringLiteral("2"), 1);
        addRow("velocity factor 0", QStringLiteral("DTF/velocity_factor"), QStringLiteral("0"), 1);
        addRow("DTF start inf", QStringLiteral("DTF/start"), QStringLiteral(".inf"), 1);
        addRow("cable length 0", QStringLiteral("LOSS/cable_length"), QStringLiteral("0"), 1);
        addRow("zoom 1e300", QStringLiteral("SMITH/zoom_factor"), QStringLiteral("1.0e+300"), 1);
        addRow("precision 65535", QStringLiteral("marks_freq_decimal_precision"), QStringLiteral("65535"), 1);
        addRow("mark type 65535", QStringLiteral("Marks/0/type"), QStringLiteral("65535"), 1);
        addRow("mark modifier 7", QStringLiteral("Marks/1/mod_type"), QStringLiteral("7"), 1);
        // Takes the negative infinity, while the DTF start row above takes the positive one.
        addRow("mark DTF position inf", QStringLiteral("Marks/2/dtf"), QStringLiteral("-.inf"), 1);
    }
    void jnxKeys() { restoreRow(EDeviceClasses::VNA_JNX); }

    // This family has no fixture, so store() writes no marks and the views may stay without
    // points. Axes and painting are still checked.
    void fqtKeys_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("warned");
        addRow("usable", QStringLiteral("scan_channel"), QStringLiteral("1"), 0);
        addRow("scan channel 65535", QStringLiteral("scan_channel"), QStringLiteral("65535"), 1);
        addRow("scan channel -1", QStringLiteral("scan_channel"), QStringLiteral("-1"), 1);
        addRow("y min nan", QStringLiteral("y_min"), QStringLiteral(".nan"), 1);
        // The number is finite, so the row is about its order against the y_min already in the
        // profile.
        addRow("y max below y min", QStringLiteral("y_max"), QStringLiteral("-1.0e+30"), 1);
        // Opens the groups upper_curve and 0, so a single coordinate of the first point is
        // replaced.
        addRow("curve point nan", QStringLiteral("upper_curve/0/x"), QStringLiteral(".nan"), 1);
    }
    void fqtKeys() { restoreRow(EDeviceClasses::VNA_FQ_TEST); }

    void mybKeys_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("warned");
        addRow("usable", QStringLiteral("chart_type"), QStringLiteral("1"), 0);
        addRow("chart type -1", QStringLiteral("chart_type"), QStringLiteral("-1"), 1);
        // The window's own keys.
        addRow("arrangement 65535", QStringLiteral("/Charts/chart_arrangement"), QStringLiteral("65535"), 1);
        // From here the leading slash makes store() leave the corner's group, so the key lies
        // directly in Charts or General.
        addRow("arrangement -1", QStringLiteral("/Charts/chart_arrangement"), QStringLiteral("-1"), 1);
        addRow("selected view 65535", QStringLiteral("/Charts/selected_chartview"), QStringLiteral("65535"), 1);
        addRow("theme 7", QStringLiteral("/General/theme_index"), QStringLiteral("7"), 1);
        addRow("theme 1e300", QStringLiteral("/General/theme_index"), QStringLiteral("1.0e+300"), 1);
    }
    void mybKeys() { restoreRow(EDeviceClasses::MYB); }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file.
TESSALY_TEST_CLASS(TestProfileExtremes)
#include "tst_ProfileExtremes.moc"
