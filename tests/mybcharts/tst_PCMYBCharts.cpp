/*
 * Tests which settings page is shown for an MYB chart view and how a page's switch button changes
 * the selected view. The tests work on application-wide singletons: init() loads the MYB preset
 * and waits for its restored selection, a test clicks a view and looks at which page is left
 * unhidden, and cleanup() returns to the English texts and the DEFAULT preset and deletes the
 * stored profile. The helpers look views and pages up anew on each call, so they still hold after
 * a reload has rebuilt the pages.
 */
#include "charts/MYB/ZMYBChartView.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "pages/PagesSetup.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/configurator/PgControllersRepo.h"
#include "ui/configurator/UIConfigurator.h"
#include "ui/configurator/UIPreset.h"
#include "ui/controllers/MYB/PCMYBCharts.h"
#include "ui/controllers/MYB/pccharts/MYBChartsBasePage.h"
#include "ui/controllers/MYB/pccharts/MYBChartsSwitchPage.h"
#include "ui/forms/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

using Controller::MYB::PCMYBCharts;
using Ui::MYB::PgCharts_Page::MYBChartsBasePage;
using Ui::MYB::PgCharts_Page::MYBChartsSwitchPage;
using ZChart::MYB::EMYBChartType;
using ZChart::MYB::ZMYBChartView;
using ZCore::AppConfigurator;
using ZData::EDeviceClasses;

namespace {

// Null when there is no MYB preset, when the corner is out of range (value() then gives a null
// pointer) or when the view there is of another class.
ZMYBChartView* mybView(int corner)
{
    const UI::UIPreset* preset = UI::UIConfigurator::instance()->preset(EDeviceClasses::MYB);
    return preset ? qobject_cast<ZMYBChartView*>(preset->chartViews().value(corner)) : nullptr;
}

// Null when no controller is registered at index 0 or it is of another class. The helpers below
// use the result unchecked, so the MYB preset has to be loaded before they are called.
PCMYBCharts* chartsPage()
{
    return qobject_cast<PCMYBCharts*>(
        UI::UIConfig::PgControllersRepo::instance()->controllers(EDeviceClasses::MYB).value(0));
}

// The click goes to the viewport, since a scroll area receives its mouse events there and not on
// the outer widget.
void select(ZMYBChartView* view)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->rect().center());
}

// The one page of the six that is not hidden; null when none is.
MYBChartsBasePage* shownPage()
{
    MYBChartsBasePage* shown = nullptr;
    for (int type = 0; type < int(EMYBChartType::END); ++type) {
        MYBChartsBasePage* page = chartsPage()->chartPage(EMYBChartType(type));
        // isHidden() reads the page's own state; isVisible() would also depend on each parent
        // widget being on screen.
        if (page && !page->isHidden()) {
            // A second unhidden page makes the result null as well, so a match with the expected
            // page also proves that the others are hidden.
            if (shown)
                return nullptr;
            shown = page;
        }
    }
    return shown;
}

// Empty for a page without a switch, because the cast fails there; pagesOfEachType() expects that
// for types without a pair.
QString buttonText(EMYBChartType type)
{
    auto* page = qobject_cast<MYBChartsSwitchPage*>(chartsPage()->chartPage(type));
    return page ? page->switchButton()->text() : QString();
}

// Gives a text only when the page holds exactly one label; none or several give an empty string.
QString labelText(EMYBChartType type)
{
    MYBChartsBasePage* page = chartsPage()->chartPage(type);
    const QList<QLabel*> labels = page ? page->findChildren<QLabel*>() : QList<QLabel*>();
    return labels.size() == 1 ? labels.first()->text() : QString();
}

} // namespace

// The MYB charts page: the selected view's type picks the settings page;
// the switch pages turn the view into the paired type.
class TestPCMYBCharts : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;

private slots:
    void initTestCase() { _window = TestSupport::ensureMainWindow(); }

    // The window's restore selects the first view a moment after the load:
    // waited for, so that it does not override the test's own selection.
    void init()
    {
        // The spy is set up before the load, because the selection may be signalled while
        // loadPreset() still runs. The check below therefore takes a count above zero first and
        // waits only otherwise: waiting alone would time out on a signal that had already come.
        QSignalSpy restored(mybView(0), &ZMYBChartView::signalWasSelected);
        AppConfigurator::instance()->loadPreset(EDeviceClasses::MYB);
        QVERIFY(restored.count() > 0 || restored.wait(TestSupport::EVENT_WAIT_MS));
        QVERIFY(QTest::qWaitForWindowExposed(mybView(0)));
    }

    void cleanup()
    {
        // The language holds for the whole application, and the other tests compare English texts.
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")));
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        const QString code = ZCore::EnumPrinter<EDeviceClasses>::toString(EDeviceClasses::MYB);
        QFile::remove(QDir(ZCore::MSettings::instance()->profilesRootPath()).filePath(code + "/current.yaml"));
    }

    void spectrumSwitchesToOscillogram()
    {
        ZMYBChartView* ul = mybView(0);
        select(ul);
        QCOMPARE(chartsPage()->selectedChartView(), ul);
        QCOMPARE(shownPage(), chartsPage()->chartPage(EMYBChartType::SPECTRUM));
        QCOMPARE(buttonText(EMYBChartType::SPECTRUM), QStringLiteral("Switch to Oscill."));

        auto* spectrum = qobject_cast<MYBChartsSwitchPage*>(shownPage());
        QVERIFY(spectrum);
        // Nothing is awaited after this click, so the type, the axes and the shown page must all
        // have changed by the time it returns.
        QTest::mouseClick(spectrum->switchButton(), Qt::LeftButton);
        QCOMPARE(ul->getChartType(), EMYBChartType::OSCILL);
        QCOMPARE(ul->axisX()->min(), 0.0);
        QCOMPARE(ul->axisX()->max(), 4500.0);
        QCOMPARE(ul->axisX()->labelFormat(), QStringLiteral("%i"));
        // Compared as float, so a bound that went through single precision on its way still
        // matches -0.025.
        QCOMPARE(float(ul->axisY()->min()), -0.025f);
        QCOMPARE(float(ul->axisY()->max()), -0.02f);
        QCOMPARE(ul->axisY()->labelFormat(), QStringLiteral("%.3f"));
        QCOMPARE(shownPage(), chartsPage()->chartPage(EMYBChartType::OSCILL));
        QCOMPARE(buttonText(EMYBChartType::OSCILL), QStringLiteral("Switch to Spectr."));
    }

    void pagesOfEachType_data()
    {
        // A row names either a button text or a label text. The empty one stands for "no switch
        // button" or "not exactly one label", as the two text helpers report it.
        QTest::addColumn<int>("corner");
        QTest::addColumn<int>("chart_type");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("label");
        QTest::newRow("altitude") << 1 << int(EMYBChartType::ALTIMETER) << QString() << "No settings available.";
        QTest::newRow("pressure") << 2 << int(EMYBChartType::PRESSURE) << "Switch to Temperature" << QString();
        QTest::newRow("calibration") << 3 << int(EMYBChartType::CALIB) << QString() << "No settings available.";
    }

    void pagesOfEachType()
    {
        QFETCH(int, corner);
        QFETCH(int, chart_type);
        QFETCH(QString, button);
        QFETCH(QString, label);
        select(mybView(corner));
        MYBChartsBasePage* page = shownPage();
        QCOMPARE(page, chartsPage()->chartPage(EMYBChartType(chart_type)));
        // Looks for push buttons of any kind, which the empty text from buttonText() alone would
        // not rule out.
        QCOMPARE(page->findChildren<QPushButton*>().isEmpty(), button.isEmpty());
        QCOMPARE(buttonText(EMYBChartType(chart_type)), button);
        QCOMPARE(labelText(EMYBChartType(chart_type)), label);
    }

    // Every page follows a language change without being shown again.
    void textsFollowTheLanguage()
    {
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_ru.qm")));
        // The pages are asked for by type and not through shownPage(), so hidden pages have to be
        // translated too.
        QCOMPARE(buttonText(EMYBChartType::SPECTRUM), QStringLiteral("Переключить на Осцил."));
        QCOMPARE(buttonText(EMYBChartType::PRESSURE), QStringLiteral("Переключить на Температуру"));
        QCOMPARE(labelText(EMYBChartType::CALIB), QStringLiteral("Нет настроек для этого графика."));
        QCOMPARE(mybView(0)->chart()->title(), QStringLiteral("Спектр."));
    }

    // Unloading and loading the class builds the six pages anew.
    void reloadRebuildsThePages()
    {
        select(mybView(2));
        QVERIFY(shownPage());
        AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
        AppConfigurator::instance()->loadPreset(EDeviceClasses::MYB);
        // Unloaded and loaded again: six new pages, the one shown that of
        // the view the profile selects, once every restore has run.
        for (int type = 0; type < int(EMYBChartType::END); ++type)
            QVERIFY(chartsPage()->chartPage(EMYBChartType(type)));
        // Expects the page of view 2, selected before the unload, and takes the type from the view
        // itself.
        QCOMPARE(shownPage(), chartsPage()->chartPage(mybView(2)->getChartType()));
        // A click after the reload shows that the new pages follow the views, not just that they
        // exist.
        select(mybView(1));
        QCOMPARE(shownPage(), chartsPage()->chartPage(EMYBChartType::ALTIMETER));
    }
};

TESSALY_TEST_CLASS(TestPCMYBCharts)
#include "tst_PCMYBCharts.moc"
