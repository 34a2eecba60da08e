/*
 * Drives the FQT chart views and their settings page through real mouse clicks, stored settings
 * and one sweep against a fake instrument. Tests reach the views through the UI configurator
 * singleton, so a view's state outlives the test that changed it, and several tests put back what
 * they altered. A test begins with loadFqt(), and cleanup() leaves the FQT class and removes its
 * profile so that the next load starts from defaults. Click tests turn chart values into viewport
 * pixels and compare what comes back within a small pixel tolerance. The live-line test needs the
 * link opened and start-up finished before the sweep is started.
 */
#include "ui_MainWindow.h"

#include "charts/FQT/ZFQTChartView.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/fqtest/SFQTDataScan.h"
#include "core/services/fqtest/ds/FQTRangeSliced.h"
#include "pages/PagesSetup.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeFqtLevels.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/configurator/PgControllersRepo.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/configurator/UIPreset.h"
#include "ui/controllers/FQT/PCFQTSettings.h"
#include "ui/forms/MainWindow.h"

#include <QChart>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <memory>

using ZChart::FQT::ZFQTChartView;
using ZCore::AppConfigurator;
using ZData::EDeviceClasses;
using ZData::FQT::EFQTScanChannels;
using ZData::FQT::SFQTDataScan;
using ZData::FQT::DS::FQTRangeSliced;
using TestSupport::FakeFqtLevels;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;

SFQTDataScan* ds()
{
    return SFQTDataScan::instance();
}

// Corners run 0 to 3 as UL, UR, BL, BR. The result is null when the preset does not exist or the
// entry is not a ZFQTChartView, so callers that do not check it rely on the preset having been
// built already.
ZFQTChartView* fqtView(int corner)
{
    const UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(EDeviceClasses::VNA_FQ_TEST);
    return preset ? qobject_cast<ZFQTChartView*>(preset->chartViews().value(corner)) : nullptr;
}

// Takes the first controller registered for the class; an empty list or a first page of another
// type gives null.
Controller::FQT::PCFQTSettings* settingsPage()
{
    const QVector<Controller::Abstract::APgController*> pages =
        UI::UIConfig::PgControllersRepo::instance()->controllers(EDeviceClasses::VNA_FQ_TEST);
    return qobject_cast<Controller::FQT::PCFQTSettings*>(pages.value(0));
}

// Where a chart value lies in the view's widget coordinates.
QPoint viewPointOf(ZFQTChartView* view, const QPointF& value)
{
    // Three coordinate systems are crossed: axis values to chart item, chart item to scene, scene
    // to view. The last step rounds to whole pixels, which is why clicked values are compared
    // through near() and not exactly.
    QtCharts::QChart* chart = view->chart();
    const QPointF in_chart = chart->mapToPosition(value, view->liveSeries());
    return view->mapFromScene(chart->mapToScene(in_chart));
}

void clickAt(ZFQTChartView* view, const QPointF& value)
{
    // The event goes to the viewport because a graphics view receives its mouse input there, not
    // on the frame widget around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, viewPointOf(view, value));
}

// A chart value back from a click may be off by the half pixel it was
// rounded to.
bool near(const QPointF& a, const QPointF& b, ZFQTChartView* view)
{
    // Axis units per pixel; the check below allows two of them. With an x axis of 1 to 8800 and a
    // plot 400 pixels wide, dx is about 22, so x may differ by about 44 MHz.
    const double dx = (view->axisX()->max() - view->axisX()->min()) / view->chart()->plotArea().width();
    const double dy = (view->axisY()->max() - view->axisY()->min()) / view->chart()->plotArea().height();
    return std::abs(a.x() - b.x()) <= 2 * dx && std::abs(a.y() - b.y()) <= 2 * dy;
}

// Only builds the path of the class's current.yaml under the profiles root; the deletion is done
// by cleanup(), which hands the result to QFile::remove().
QString removeFqtProfile()
{
    const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::VNA_FQ_TEST);
    return QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml");
}

} // namespace

// The FQT views and settings page in the main window, with the FQT preset
// loaded by hand (no device type maps to the class).
class TestZFQTChartView : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;

    // Loads the class and waits for the window's restore to select its
    // first view (it does so a moment later), so that no late selection
    // overrides the test's own.
    void loadFqt()
    {
        // The spy is attached before the load, so the view must exist by then and a selection made
        // during the load is counted too.
        QSignalSpy restored(fqtView(0), &ZFQTChartView::signalWasSelected);
        AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_FQ_TEST);
        // The count is looked at first because wait() reports only signals that arrive after it is
        // called; a selection already made would otherwise end in a timeout.
        QVERIFY(restored.count() > 0 || restored.wait(WAIT_MS));
    }

    // Writes straight into the current settings under Charts/<corner>. The groups nest, so each
    // beginGroup needs its endGroup or later keys would land under the wrong prefix. The tests
    // call restoreSettings() on the view afterwards to make it read the value.
    static void setChartsValue(const QString& corner, const QString& key, double value)
    {
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup(QStringLiteral("Charts"));
        settings->beginGroup(corner);
        settings->setValue(key, value);
        settings->endGroup();
        settings->endGroup();
    }

private slots:
    void initTestCase() { _window = TestSupport::ensureMainWindow(); }

    void cleanup()
    {
        // Runs after every test and every data row. The FQT class is left before its file is
        // removed, so the file goes while another preset is current and the next loadFqt() meets a
        // fresh profile.
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        QFile::remove(removeFqtProfile());
    }

    void viewsOfAFreshProfile_data()
    {
        QTest::addColumn<int>("corner");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("y_min");
        QTest::addColumn<double>("y_max");
        QTest::newRow("UL") << 0 << 0 << "Reflected" << -2.3 << -1.1;
        QTest::newRow("UR") << 1 << 1 << "Incident" << -2.2 << -1.2;
        QTest::newRow("BL") << 2 << 2 << "Transmitted" << -1.8 << -0.4;
        // This corner shows the fallbacks: the last channel, a y range of -1 to 0 and no curve
        // points.
        QTest::newRow("BR: no defaults of its own") << 3 << 2 << "Transmitted" << -1.0 << 0.0;
    }

    void viewsOfAFreshProfile()
    {
        QFETCH(int, corner);
        QFETCH(int, channel);
        QFETCH(QString, title);
        QFETCH(double, y_min);
        QFETCH(double, y_max);
        loadFqt();
        ZFQTChartView* view = fqtView(corner);
        QVERIFY(view);
        QCOMPARE(int(view->getScanChannel()), channel);
        QCOMPARE(view->chart()->title(), title);
        // Compared as float for the wider relative tolerance of QCOMPARE; a double comparison
        // would fail on a value that passed through single precision. Around 0.0, as in the BR
        // maximum, a relative tolerance shrinks to nothing and the match must be exact.
        QCOMPARE(float(view->axisY()->min()), float(y_min));
        QCOMPARE(float(view->axisY()->max()), float(y_max));
        QCOMPARE(view->axisX()->min(), 1.0);
        QCOMPARE(view->axisX()->max(), 8800.0);
        QCOMPARE(view->axisX()->titleText(), QStringLiteral("Frequency (MHz)"));
        // Both curves of the defaults, drawn under the live line.
        const QList<QtCharts::QAbstractSeries*> series = view->chart()->series();
        QCOMPARE(series.size(), 3);
        QCOMPARE(series.last(), view->liveSeries());
        // All four corners have both curve series, as the count of three above requires; only the
        // points in them differ.
        if (corner < 3) {
            QCOMPARE(view->curveSeries(ZFQTChartView::UPPER_CURVE)->pointsVector(), QVector<QPointF>{QPointF(1, 2)});
            QCOMPARE(view->curveSeries(ZFQTChartView::LOWER_CURVE)->pointsVector(), QVector<QPointF>{QPointF(3, 4)});
        } else {
            QVERIFY(view->curveSeries(ZFQTChartView::UPPER_CURVE)->pointsVector().isEmpty());
        }
    }

    void storedChannelAboveTheLastShowsTheLast()
    {
        loadFqt();
        // The last channel is Transmitted, number 2, so 7 must be brought down to 2 on restoring.
        setChartsValue(QStringLiteral("UL"), QStringLiteral("scan_channel"), 7);
        ZFQTChartView* view = fqtView(0);
        view->restoreSettings();
        QCOMPARE(view->getScanChannel(), EFQTScanChannels::Transmitted);
        QCOMPARE(view->chart()->title(), QStringLiteral("Transmitted"));
        // Restoring again leaves two curve series beside the live one.
        view->restoreSettings();
        QCOMPARE(view->chart()->series().size(), 3);
    }

    // A view deleted while loaded takes its curves with it.
    void loadedViewWithCurvesIsDeleted()
    {
        // Loading the class first gives the settings the default curves that the extra view
        // restores below.
        loadFqt();
        // Created outside the preset and without a parent, so the test owns it and can delete it
        // without touching the window's own views.
        auto* view = new ZFQTChartView();
        view->setChartArrange(0);
        view->resize(400, 300);
        QVERIFY(view->load());
        view->restoreSettings();
        QCOMPARE(view->chart()->series().size(), 3);
        QVERIFY(view->curveSeries(ZFQTChartView::UPPER_CURVE));
        // Nothing is checked afterwards: the test passes if destroying the view and its series
        // together does not crash.
        delete view;
    }

    void chartPoints_data()
    {
        QTest::addColumn<quint64>("hz");
        QTest::addColumn<float>("level");
        QTest::addColumn<QPointF>("point");
        QTest::newRow("1.5 MHz") << quint64(1500000) << 0.01f << QPointF(1, -2);
        // Frequencies are cut to whole MHz, not rounded: 1999999 / 1000000 gives 1.
        QTest::newRow("1 Hz below 2 MHz") << quint64(1999999) << 0.01f << QPointF(1, -2);
        // log10(0) is minus infinity, which has no place on the axis, so the point sits on the
        // lower bound.
        QTest::newRow("level 0 at the minimum") << quint64(8800000000ull) << 0.0f << QPointF(8800, -2.3);
        // The logarithm of a negative number is NaN, and a plain clamp need not catch that; the
        // expected result is still the lower bound.
        QTest::newRow("negative level at the minimum") << quint64(5000000) << -1.0f << QPointF(5, -2.3);
        QTest::newRow("below the range") << quint64(5000000) << 1e-6f << QPointF(5, -2.3);
        // log10(1) is 0, above the maximum of -1.1, so the point is held at -1.1. The row before
        // is the mirror case: log10(1e-6) is -6, held at -2.3.
        QTest::newRow("above the range") << quint64(5000000) << 1.0f << QPointF(5, -1.1);
    }

    void chartPoints()
    {
        QFETCH(quint64, hz);
        QFETCH(float, level);
        QFETCH(QPointF, point);
        const QPointF got = ZFQTChartView::chartPoint(hz, level, -2.3, -1.1);
        QCOMPARE(got.x(), point.x());
        // The level starts as a float, so log10(0.01f) is not exactly -2 in double precision; x is
        // a whole number and is compared exactly.
        QCOMPARE(float(got.y()), float(point.y()));
    }

    // The x axis follows the range also while the view is switched off.
    void axisFollowsTheRangeWhileSwitchedOff()
    {
        loadFqt();
        ZFQTChartView* view = fqtView(0);
        QVERIFY(view->isSwitched());
        view->switchOff();
        FQTRangeSliced* range = ds()->getRangeSliced();
        range->setStart(ZCore::TFrequency(100, ZCore::TFrequency::MHz), false);
        range->setStop(ZCore::TFrequency(300, ZCore::TFrequency::MHz), true);
        // The axis counts in MHz, so 100 MHz reads as 100. The view is still switched off at this
        // point, which is what the test is about.
        QCOMPARE(view->axisX()->min(), 100.0);
        QCOMPARE(view->axisX()->max(), 300.0);
        // The view belongs to the preset and is used by other tests, so it is switched on again.
        view->switchOn();
    }

    // Start, three clicks, end: the upper curve holds the clicks in their
    // order, in the profile too; the lower one is untouched; clicks while
    // drawing select nothing, and a click after the end selects again.
    void drawUpperCurveByClicks()
    {
        loadFqt();
        ZFQTChartView* ul = fqtView(0);
        ZFQTChartView* ur = fqtView(1);
        // Pixel positions depend on the laid-out plot area, so clicks wait until the window is on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(ul));
        // Selecting UL by a click makes it the settings page's view, which is the one the drawing
        // buttons act on.
        QTest::mouseClick(ul->viewport(), Qt::LeftButton, Qt::NoModifier, ul->viewport()->rect().center());
        QCOMPARE(_window->selectedChartView(), ul);
        QCOMPARE(settingsPage()->chartView(), ul);

        // Starting discards the curve's earlier points, here the default (1, 2), so the count of
        // three below comes from the clicks alone.
        QTest::mouseClick(_window->ui()->b_fqt_start_upper_curve, Qt::LeftButton);
        QVERIFY(ul->isDrawingUpperCurve());
        QVERIFY(ul->curveSeries(ZFQTChartView::UPPER_CURVE)->pointsVector().isEmpty());
        // The x values go 2000, 6000, 4000 on purpose: a curve sorted by frequency would fail the
        // comparison by index.
        const QVector<QPointF> clicks{QPointF(2000, -1.5), QPointF(6000, -2.0), QPointF(4000, -1.2)};
        // Attached after the selecting click, so it counts only selections caused while drawing.
        QSignalSpy selected(ul, &ZFQTChartView::signalWasSelected);
        for (const QPointF& value : clicks)
            clickAt(ul, value);
        QCOMPARE(selected.count(), 0);
        // The button named for the lower curve ends the upper one here: ending is not tied to the
        // curve that is being drawn.
        QTest::mouseClick(_window->ui()->b_fqt_end_lower_curve, Qt::LeftButton);
        QVERIFY(!ul->isDrawingUpperCurve());

        const QVector<QPointF> drawn = ul->curveSeries(ZFQTChartView::UPPER_CURVE)->pointsVector();
        QCOMPARE(drawn.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(near(drawn.at(i), clicks.at(i), ul), qPrintable(QString("click %1").arg(i)));
        QCOMPARE(ul->curveSeries(ZFQTChartView::LOWER_CURVE)->pointsVector(), QVector<QPointF>{QPointF(3, 4)});

        // The drawn points reach the settings through this call; the copy taken next is read
        // independently of the view.
        ul->saveSettings();
        ZCore::ZSettings stored;
        QVERIFY(ZCore::MSettings::instance()->copyCurrentTo(stored));
        stored.beginGroup(QStringLiteral("Charts"));
        stored.beginGroup(QStringLiteral("UL"));
        QCOMPARE(stored.beginReadArray(QStringLiteral("upper_curve")), 3);
        for (int i = 0; i < 3; ++i) {
            stored.setArrayIndex(unsigned(i));
            const QPointF p(stored.value<double>(QStringLiteral("x"), 0), stored.value<double>(QStringLiteral("y"), 0));
            QVERIFY2(near(p, clicks.at(i), ul), qPrintable(QString("stored %1").arg(i)));
        }
        stored.endArray();

        // UR is selected first so that the next click on UL has a selection to change. The final
        // size check shows that this click added no point.
        QTest::mouseClick(ur->viewport(), Qt::LeftButton, Qt::NoModifier, ur->viewport()->rect().center());
        QCOMPARE(_window->selectedChartView(), ur);
        clickAt(ul, QPointF(3000, -1.5));
        QCOMPARE(_window->selectedChartView(), ul);
        QCOMPARE(ul->curveSeries(ZFQTChartView::UPPER_CURVE)->pointsVector().size(), 3);
    }

    // Drawing lives in the view: starting the lower curve stops the upper
    // one; a newly selected view leaves the first one drawing.
    void drawingFollowsTheView()
    {
        loadFqt();
        ZFQTChartView* ul = fqtView(0);
        ZFQTChartView* ur = fqtView(1);
        QVERIFY(QTest::qWaitForWindowExposed(ul));
        QTest::mouseClick(ul->viewport(), Qt::LeftButton, Qt::NoModifier, ul->viewport()->rect().center());
        QTest::mouseClick(_window->ui()->b_fqt_start_upper_curve, Qt::LeftButton);
        // Pressed without ending the upper curve first; the view must keep at most one curve in
        // drawing.
        QTest::mouseClick(_window->ui()->b_fqt_start_lower_curve, Qt::LeftButton);
        QVERIFY(!ul->isDrawingUpperCurve());
        QVERIFY(ul->isDrawingLowerCurve());
        // Each start emptied its curve.
        QVERIFY(ul->curveSeries(ZFQTChartView::LOWER_CURVE)->pointsVector().isEmpty());
        QVERIFY(ul->curveSeries(ZFQTChartView::UPPER_CURVE)->pointsVector().isEmpty());

        QTest::mouseClick(ur->viewport(), Qt::LeftButton, Qt::NoModifier, ur->viewport()->rect().center());
        QCOMPARE(settingsPage()->chartView(), ur);
        // The page now points at UR, so this press goes there and UL goes on drawing.
        QTest::mouseClick(_window->ui()->b_fqt_end_upper_curve, Qt::LeftButton);
        QVERIFY(ul->isDrawingLowerCurve());
        // UL takes the click as a point even though it is not the selected view, and the selection
        // stays with UR.
        clickAt(ul, QPointF(5000, -2.0));
        QCOMPARE(_window->selectedChartView(), ur);
        QCOMPARE(ul->curveSeries(ZFQTChartView::LOWER_CURVE)->pointsVector().size(), 1);
        // Ended on the view directly, as the page's buttons now address UR. Left drawing, UL would
        // take later clicks as points instead of selections.
        ul->endDrawingCurve();
    }

    // Against the fake instrument: 40 points per request from 1 MHz, and
    // view UL draws log10 of the reflected levels held to its y range.
    void liveLineFromTheFake()
    {
        // Locals are destroyed in reverse order, so the pty goes before the levels and the
        // instrument it was given.
        auto instrument = std::make_unique<TestSupport::FakeInstrument>(TestSupport::FakeDeviceModel::myb());
        FakeFqtLevels levels;
        levels.install(instrument.get());
        TestSupport::FakeInstrumentPty pty(instrument.get());
        QVERIFY(pty.open());
        ZData::DM::SerialPort::instance()->setPortName(pty.slavePath());
        // Attached before the port is opened so that the end of start-up cannot be missed.
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        QVERIFY(finished.wait(WAIT_MS));
        loadFqt();
        QCOMPARE(FQTRangeSliced::getPointsPerRequest(), quint16(40));
        // Pauses on the first parsed slice, which keeps the sweep to the single request checked
        // below. With levels as context, the connection ends when levels is destroyed and does not
        // pause later sweeps.
        connect(ds(), &SFQTDataScan::signalParsedScanData, &levels, [] { ds()->setIsPaused(true, true); });
        ds()->slotPostDeviceStartup();
        // Both conditions are needed: the scan may be paused while commands are still queued.
        QVERIFY(QTest::qWaitFor(
            [] { return ds()->isPaused() && ZData::DM::CommandQueue::instance()->isEmpty(); }, WAIT_MS));

        QCOMPARE(levels.requests().size(), 1);
        const FakeFqtLevels::Request& request = levels.requests().first();
        QCOMPARE(request.argument, quint16(40));
        QCOMPARE(request.frequencies.first(), quint64(1000000));

        ZFQTChartView* ul = fqtView(0);
        const QVector<QPointF> line = ul->liveSeries()->pointsVector();
        QCOMPARE(line.size(), 40);
        for (int k = 0; k < line.size(); ++k) {
            const quint64 hz = request.frequencies.at(k);
            // Repeats the view's own rule, log10 and then the y range, with the float cast at the
            // same stage so that rounding agrees.
            const double want = qBound(-2.3, double(std::log10(float(FakeFqtLevels::reflected(double(hz))))), -1.1);
            // Integer division drops the part below 1 MHz: a point at 9807807 Hz is drawn at x =
            // 9.
            QCOMPARE(line.at(k).x(), double(hz / 1000000));
            QCOMPARE(float(line.at(k).y()), float(want));
        }
        // The link, queue and message objects are singletons, so they are emptied here, while the
        // pty still exists, and nothing is carried into the next test.
        ZData::DM::SerialPort::instance()->close(true);
        ZData::DM::CommandQueue::instance()->clear();
        ZData::MDeviceMessage::instance()->reset();
    }

    // The upper pair's text ids are crossed, and so are their texts: each
    // button reads as its role, in both languages.
    void buttonTexts_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // The leading space and the line break belong to the compared text; the first column is
        // the object name used to find the button.
        QTest::newRow("start upper") << "b_fqt_start_upper_curve" << " Start drawing\nupper curve"
                                     << " Начать рисовать\nверхнюю кривую";
        QTest::newRow("end upper") << "b_fqt_end_upper_curve" << " End drawing\nupper curve"
                                   << " Закончить рисовать\nверхнюю кривую";
        QTest::newRow("start lower") << "b_fqt_start_lower_curve" << " Start drawing\nlower curve"
                                     << " Начать рисовать\nнижнюю кривую";
        QTest::newRow("end lower") << "b_fqt_end_lower_curve" << " End drawing\nlower curve"
                                   << " Закончить рисовать\nнижнюю кривую";
    }

    void buttonTexts()
    {
        QFETCH(QString, button);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        loadFqt();
        auto* widget = _window->findChild<QPushButton*>(button);
        QVERIFY(widget);
        QCOMPARE(widget->text(), english);
        // The preset is not loaded again, so the existing button must change its text in place.
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_ru.qm")));
        QCOMPARE(widget->text(), russian);
        QCOMPARE(settingsPage()->titleLabel()->text(), QStringLiteral("Настройки VNA-FQ_TEST"));
        // Back to English, because other tests compare English titles.
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")));
        QCOMPARE(settingsPage()->titleLabel()->text(), QStringLiteral("VNA-FQ_TEST Settings"));
    }

    void titlesFollowTheLanguage()
    {
        loadFqt();
        ZFQTChartView* view = fqtView(1);
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_ru.qm")));
        // Kept for the inequality below: without it, a title that stayed English throughout would
        // pass.
        const QString russian = view->axisX()->titleText();
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")));
        QCOMPARE(view->axisX()->titleText(), QStringLiteral("Frequency (MHz)"));
        QVERIFY(russian != view->axisX()->titleText());
        QCOMPARE(view->chart()->title(), QStringLiteral("Incident"));
    }
};

TESSALY_TEST_CLASS(TestZFQTChartView)
#include "tst_ZFQTChartView.moc"
