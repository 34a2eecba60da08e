/*
 * Types values into the chart-settings pages and checks where they land: in the selected view's
 * configuration, in the saved profile and back on the page. Setup starts the fake instrument
 * behind a pseudo-terminal, waits for the device startup, pauses the sweep and builds one page per
 * chart type. Pages learn their view from a selection made after they were built, so init()
 * reselects the upper left view before each test row. Showing a page loads that view's
 * configuration, and typing writes to it. The views and their configurations are shared by all
 * tests, so each test sets the values it depends on.
 */
#include "PagesSetup.h"

#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/config/JNXConfigDTF.h"
#include "charts/JNX/config/JNXConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWR.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"
#include "core/managers/TLinkTiming.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "support/FakeDeviceModel.h"
#include "support/FakeInstrument.h"
#include "support/FakeInstrumentPty.h"
#include "support/JnxFamilyStartup.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/controllers/JNX/pccharts/JNXChartsDTFPage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsGridPage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsLossPage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsPhasePage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsSWRCircularPage.h"
#include "ui/controllers/JNX/pccharts/JNXChartsSWRLinePage.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHash>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Ui::JNX::PgCharts_Page;
using ZChart::JNX::EJNXChartType;
using ZChart::JNX::ZJNXChartConfig;
using ZChart::JNX::ZJNXChartView;

namespace {

constexpr int WAIT_MS = TestSupport::EVENT_WAIT_MS;
constexpr int UL = 0;
constexpr int UR = 1;

// What the configuration holds for a value box of a page.
double storedValue(const ZJNXChartConfig* config, EJNXChartType type, const QString& box)
{
    if (box == QLatin1String("sb_loss_length"))
        return config->getLossConfig()->getCableLength();
    if (box == QLatin1String("sb_phase_grid_step"))
        return config->getPhaseConfig()->getGridStep();
    // Lookups that take the type read a configuration kept per chart type, so the type must be the
    // one the page was made for; the others have one instance per view.
    if (box == QLatin1String("sb_grid_ref_level"))
        return config->getGridStepConfig(type)->getRefLevel();
    if (box == QLatin1String("sb_swr_limit"))
        return config->getSWRConfig(type)->getLimitLineValue();
    if (box == QLatin1String("sb_swr_grid_step"))
        return config->getSWRLineConfig()->getGridStep();
    if (box == QLatin1String("sb_swr_zoom_factor"))
        return config->getSWRCircularConfig(type)->getZoomFactor();
    // NaN equals none of the values the tests expect, so an unknown box name fails the comparison
    // instead of matching by chance.
    return qQNaN();
}

void typeInto(QWidget* box, const QString& text)
{
    // Selecting everything first makes the typed text replace the old value, and Return ends the
    // edit. Real key events are used so that the box's own input checks take part.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

// The JNX chart-settings pages on the real main window with the fake JNX
// instrument plugged in, acting on the selected JNX chart view.
class TestJNXChartsPages : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    // Owned here together with _pty and deleted in cleanupTestCase().
    TestSupport::FakeInstrument* _instrument = nullptr;
    TestSupport::FakeInstrumentPty* _pty = nullptr;
    // One page per chart type, owned by this class. A type that initTestCase() does not list gives
    // a null page.
    QHash<EJNXChartType, JNXChartsBasePage*> _pages;

    // The JNX view in a corner of the grid: 0 upper left, 1 upper right.
    ZJNXChartView* viewAt(int corner) const
    {
        // Views of other instrument classes fail the cast and are skipped. The result is null when
        // no JNX view stands in the corner; initTestCase() checks both corners once, and the tests
        // rely on that.
        for (ZChart::Abstract::AChartView* view : _window->chartViews()) {
            auto* jnx = qobject_cast<ZJNXChartView*>(view);
            if (jnx && jnx->getChartArrange() == corner)
                return jnx;
        }
        return nullptr;
    }

    // Builds a page that holds no view until the next selection. The name ends up in the page's
    // tag, and the caller owns the page.
    JNXChartsBasePage* makePage(EJNXChartType type, const char* name)
    {
        const QString type_name = QString::fromLatin1(name);
        JNXChartsBasePage* page = nullptr;
        switch (type) {
        case EJNXChartType::DTF: page = new JNXChartsDTFPage(_window, type_name); break;
        case EJNXChartType::LIN_MAG:
        case EJNXChartType::LOG_MAG: page = new JNXChartsGridPage(_window, type_name); break;
        case EJNXChartType::LIN_PHASE: page = new JNXChartsPhasePage(_window, type_name); break;
        case EJNXChartType::LOSS: page = new JNXChartsLossPage(_window, type_name); break;
        case EJNXChartType::SWR: page = new JNXChartsSWRLinePage(_window, type_name); break;
        case EJNXChartType::SMITH:
        case EJNXChartType::POLAR: page = new JNXChartsSWRCircularPage(_window, type_name); break;
        // Types without settings of their own, such as IMP_ABS, get the base page.
        default: page = new JNXChartsBasePage(_window, type_name); break;
        }
        page->create();
        // The class alone does not tell the type: LIN_MAG and LOG_MAG share one page class, as do
        // SMITH and POLAR.
        page->setChartType(static_cast<int>(type));
        return page;
    }

    // The page of the type, shown (so loaded) for the view selected last.
    JNXChartsBasePage* showPage(EJNXChartType type)
    {
        JNXChartsBasePage* page = _pages.value(type);
        // show() does nothing on a widget that is already shown, so without hiding it first the
        // page would not load again.
        page->hide();
        page->show();
        return page;
    }

private slots:
    void initTestCase()
    {
        // Reply time-outs of 5 s and more: the main window shares the thread.
        ZData::TLinkTiming::divisor = 2;
        _window = TestSupport::ensureMainWindow();
        _instrument = new TestSupport::FakeInstrument(TestSupport::FakeDeviceModel::jnx());
        _pty = new TestSupport::FakeInstrumentPty(_instrument);
        // The terminal has to be open before its slave path can be given to the serial port.
        QVERIFY(_pty->open());
        ZData::DM::SerialPort::instance()->setPortName(_pty->slavePath());
        // The spy is made before the port opens, so that a startup finishing early is not missed.
        QSignalSpy finished(ZData::MDevice::instance(), &ZData::MDevice::signalStartupFinished);
        ZData::DM::SerialPort::instance()->open(QString());
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(TestSupport::pauseJnxSweepAfterStartup(WAIT_MS));
        // Later tests use both corners without checking for null.
        QVERIFY(viewAt(UL));
        QVERIFY(viewAt(UR));

        const std::pair<EJNXChartType, const char*> types[] = {
            {EJNXChartType::DTF, "DTF"},       {EJNXChartType::LOG_MAG, "LOG_MAG"},
            {EJNXChartType::LIN_MAG, "LIN_MAG"}, {EJNXChartType::LIN_PHASE, "LIN_PHASE"},
            {EJNXChartType::LOSS, "LOSS"},     {EJNXChartType::SWR, "SWR"},
            {EJNXChartType::SMITH, "SMITH"},   {EJNXChartType::POLAR, "POLAR"},
            {EJNXChartType::IMP_ABS, "IMP_ABS"},
        };
        // The pages are built after the startup, and init() then gives them their first view.
        for (const auto& type : types)
            _pages.insert(type.first, makePage(type.first, type.second));
    }

    void cleanupTestCase()
    {
        // The pages go while the link is still open; then the port is closed and the queue emptied
        // before the terminal and its instrument are deleted. The terminal was built on the
        // instrument, so it goes first. If the setup stopped early, the pointers are still null
        // and deleting them does nothing.
        qDeleteAll(_pages);
        ZData::DM::SerialPort::instance()->close(true);
        ZData::DM::CommandQueue::instance()->clear();
        delete _pty;
        delete _instrument;
        // The divisor is static and would otherwise shorten time-outs in tests that run after this
        // class.
        ZData::TLinkTiming::divisor = 1;
    }

    void init()
    {
        // Selecting the selected view again reports nothing.
        viewAt(UR)->selectView();
        // Going through the upper right view makes this a real change of selection, whichever view
        // the last test left selected.
        viewAt(UL)->selectView();
        // One page stands for the rest here: it shows that the selection reached the pages.
        QCOMPARE(_pages.value(EJNXChartType::LOSS)->chartView(), viewAt(UL));
    }

    void pagesAreTaggedByTheirType()
    {
        QCOMPARE(_pages.value(EJNXChartType::DTF)->tag(), QStringLiteral("JNXCharts_Page::DTF"));
        QCOMPARE(_pages.value(EJNXChartType::IMP_ABS)->tag(), QStringLiteral("JNXCharts_Page::IMP_ABS"));
    }

    void gridStepIsSavedWhole_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<QString>("typed");
        // The raw text expected in the profile. Linear steps are kept in thousandths, so 0.2 is
        // saved as "200" and 0.29 as "290", while logarithmic steps are saved as they are, 10 as
        // "10".
        QTest::addColumn<QString>("saved");
        QTest::addColumn<double>("shown");
        QTest::newRow("linear 0.2") << EJNXChartType::LIN_MAG << "0.2" << "200" << 0.2;
        QTest::newRow("linear 0.29") << EJNXChartType::LIN_MAG << "0.29" << "290" << 0.29;
        QTest::newRow("log 10") << EJNXChartType::LOG_MAG << "10" << "10" << 10.0;
        // The JNX logarithmic step is whole decibels: no decimal point is taken.
        QTest::newRow("log 2.5 typed") << EJNXChartType::LOG_MAG << "2.5" << "2" << 2.0;
    }
    // A grid step typed on the page is stored in the profile under the
    // view's corner as the whole raw number, and shown again on the next show.
    void gridStepIsSavedWhole()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(double, shown);
        JNXChartsBasePage* page = showPage(type);
        auto* step = page->findChild<QDoubleSpinBox*>(QStringLiteral("sb_grid_step"));
        QVERIFY(step);
        typeInto(step, typed);
        QCOMPARE(step->value(), shown);

        // The typed step has to be saved before the profile is copied and read.
        ZCore::MSettings::instance()->requestImmediateSave();
        ZCore::ZSettings profile;
        QVERIFY(ZCore::MSettings::instance()->copyCurrentTo(profile));
        profile.beginGroup(QStringLiteral("Charts"));
        profile.beginGroup(QStringLiteral("UL"));
        profile.beginGroup(type == EJNXChartType::LIN_MAG ? QStringLiteral("LIN_MAG") : QStringLiteral("LOG_MAG"));
        // The empty default makes a missing key fail the comparison. Comparing text also rejects a
        // fractional form such as "200.0".
        QCOMPARE(profile.value(QStringLiteral("grid_step"), ""), saved);

        {
            // The box is moved away from the typed value with its signals blocked, so the
            // configuration keeps that value. If the next show brings it back, it was loaded and
            // not merely left in the box.
            const QSignalBlocker blocker(step);
            step->setValue(step->minimum());
        }
        showPage(type);
        QCOMPARE(step->value(), shown);
    }

    void dtfDomainSwitchesAllFourUnits_data()
    {
        // The number serves both as the domain's enum value and as its index in the combo box.
        QTest::addColumn<int>("domain");
        QTest::addColumn<QString>("units");
        QTest::newRow("distance") << 1 << "m";
        QTest::newRow("time") << 0 << "ns";
    }
    // Choosing the domain sets it in the view's configuration and every
    // window row shows the domain's unit at once.
    void dtfDomainSwitchesAllFourUnits()
    {
        QFETCH(int, domain);
        QFETCH(QString, units);
        ZJNXChartConfig* config = viewAt(UL)->getChartConfig();
        // Starting from the opposite domain makes the choice a real change: for distance, 1 - 1 =
        // 0 puts the view on time first.
        config->getDTFConfig()->setDomain(static_cast<ZChart::JNX::EJNXDTFDomain>(1 - domain));
        JNXChartsBasePage* page = showPage(EJNXChartType::DTF);
        auto* combo = page->findChild<QComboBox*>(QStringLiteral("comb_dtf_domain"));
        QVERIFY(combo);
        QCOMPARE(combo->currentIndex(), 1 - domain);
        // Created after the page is shown, so only the change made by the key is counted.
        QSignalSpy changed(config, &ZJNXChartConfig::signalConfigChanged);

        combo->setFocus();
        // Down moves from index 0 to 1 and Up from 1 to 0.
        QTest::keyClick(combo, domain == 1 ? Qt::Key_Down : Qt::Key_Up);

        QCOMPARE(static_cast<int>(config->getDTFConfig()->getDomain()), domain);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<EJNXChartType>(), EJNXChartType::DTF);
        int unit_labels = 0;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // Only labels whose whole text is the new unit count, so a row still showing the old
            // one would leave three instead of four.
            if (label->text() == units)
                ++unit_labels;
        }
        QCOMPARE(unit_labels, 4);
    }

    void shownPageLoadsTheSelectedView_data()
    {
        QTest::addColumn<EJNXChartType>("type");
        QTest::addColumn<QString>("box");
        // The values of the two views differ in each row, so a page showing or writing the wrong
        // view cannot go unnoticed.
        QTest::addColumn<double>("upper_left");
        QTest::addColumn<double>("upper_right");
        QTest::newRow("loss length") << EJNXChartType::LOSS << "sb_loss_length" << 25.0 << 40.0;
        QTest::newRow("phase step") << EJNXChartType::LIN_PHASE << "sb_phase_grid_step" << 30.0 << 45.0;
        QTest::newRow("log level") << EJNXChartType::LOG_MAG << "sb_grid_ref_level" << -20.0 << 5.0;
        QTest::newRow("swr line limit") << EJNXChartType::SWR << "sb_swr_limit" << 50.0 << 3.0;
        QTest::newRow("smith zoom") << EJNXChartType::SMITH << "sb_swr_zoom_factor" << 2.0 << 4.5;
    }
    // Each show reads the selected view's configuration: after another view
    // is selected, the page shows that view's values, and never writes back
    // while loading.
    void shownPageLoadsTheSelectedView()
    {
        QFETCH(EJNXChartType, type);
        QFETCH(QString, box);
        QFETCH(double, upper_left);
        QFETCH(double, upper_right);
        ZJNXChartView* ul = viewAt(UL);
        ZJNXChartView* ur = viewAt(UR);
        // The charts page shows the page of the selected view's type.
        ul->setChartType(type);
        ur->setChartType(type);
        // Type a value on the page for each view in turn.
        JNXChartsBasePage* page = showPage(type);
        auto* spin = page->findChild<QDoubleSpinBox*>(box);
        QVERIFY(spin);
        // Chart types without an SWR configuration return null here. For the others the limit line
        // is switched on because the test needs an enabled limit box.
        if (ul->getChartConfig()->getSWRConfig(type))
            ul->getChartConfig()->getSWRConfig(type)->setLimitLineEnabled(true);
        if (ur->getChartConfig()->getSWRConfig(type))
            ur->getChartConfig()->getSWRConfig(type)->setLimitLineEnabled(true);
        // The loss length is typed in the dB per metre domain, where its box has to be enabled.
        // The setting is made in every row and does not matter to the other boxes.
        ul->getChartConfig()->getLossConfig()->setDomain(ZChart::WBQ::EWBQLossType::LOSS_DB_PER_METER);
        ur->getChartConfig()->getLossConfig()->setDomain(ZChart::WBQ::EWBQLossType::LOSS_DB_PER_METER);
        // The settings above were changed behind the page's back, so it is shown again to take
        // them up. It is the same page object, so the box found earlier stays valid.
        page = showPage(type);
        QVERIFY(spin->isEnabled());
        typeInto(spin, QString::number(upper_left));
        QCOMPARE(storedValue(ul->getChartConfig(), type, box), upper_left);

        ur->selectView();
        // The page follows the selection at once, but its boxes are loaded only by the show that
        // follows.
        QCOMPARE(page->chartView(), ur);
        showPage(type);
        typeInto(spin, QString::number(upper_right));
        QCOMPARE(storedValue(ur->getChartConfig(), type, box), upper_right);
        // Typing for the right view must leave the left one alone: in the loss row 40 is stored on
        // the right while the left keeps 25.
        QCOMPARE(storedValue(ul->getChartConfig(), type, box), upper_left);

        ul->selectView();
        showPage(type);
        QCOMPARE(spin->value(), upper_left);
        // Loading moves the box from the right view's value to the left's, 40 to 25 in the loss
        // row. If that change were written to the right view, its 40 would be lost.
        QCOMPARE(storedValue(ur->getChartConfig(), type, box), upper_right);
        ur->selectView();
        showPage(type);
        QCOMPARE(spin->value(), upper_right);
    }

    // The velocity factor typed on the DTF page is kept within 0.1 .. 1 by
    // the page's validator and the configuration; the edit shows what is kept.
    void velocityFactorShowsWhatIsKept()
    {
        ZJNXChartConfig* config = viewAt(UL)->getChartConfig();
        // Set in the configuration directly, so the 0.66 seen on the page can only come from
        // loading.
        config->getDTFConfig()->setVelocityFactor(0.66);
        JNXChartsBasePage* page = showPage(EJNXChartType::DTF);
        auto* vf = page->findChild<Ui::Components::ClampedLineEdit*>(QStringLiteral("le_dtf_vf"));
        QVERIFY(vf);
        QCOMPARE(vf->text(), QStringLiteral("0.66"));
        vf->setText(QStringLiteral("0.05"));
        // setText() bypasses the validator, and a line edit does not report Return for text its
        // validator refuses, so the signal is emitted by hand to run the page's handler.
        emit vf->returnPressed();
        QCOMPARE(config->getDTFConfig()->getVelocityFactor(), 0.1);
        // The 0.05 is raised to the lower limit of 0.1, and the edit shows it with two decimals.
        QCOMPARE(vf->text(), QStringLiteral("0.10"));
    }

    // A page built after the last selection holds no view: what is typed on
    // it changes no view's configuration.
    void pageWithoutViewWritesNothing()
    {
        // Built after init() made its selection and kept out of _pages; the scoped pointer deletes
        // it when the test ends.
        QScopedPointer<JNXChartsBasePage> page(makePage(EJNXChartType::LOSS, "LOSS"));
        QVERIFY(!page->chartView());
        ZJNXChartConfig* config = viewAt(UL)->getChartConfig();
        config->getLossConfig()->setDomain(ZChart::WBQ::EWBQLossType::LOSS_DB_PER_METER);
        config->getLossConfig()->setCableLength(12.0);
        // Watching starts after the length is set to 12, so the test's own writes are not counted.
        QSignalSpy changed(config, &ZJNXChartConfig::signalConfigChanged);
        page->show();
        auto* spin = page->findChild<QDoubleSpinBox*>(QStringLiteral("sb_loss_length"));
        QVERIFY(spin);
        const double initial = spin->value();
        // Set relative to what the box holds, so the test does not depend on the page's initial
        // value.
        spin->setValue(initial + 100.0);
        QCOMPARE(config->getLossConfig()->getCableLength(), 12.0);
        // The signal count also catches a write to a setting other than the cable length.
        QCOMPARE(changed.count(), 0);
    }
};

TESSALY_TEST_CLASS(TestJNXChartsPages)
#include "tst_JNXChartsPages.moc"
