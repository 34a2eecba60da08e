/*
 * Checks how a change of device class swaps chart views and pages, and how page navigation follows
 * the active class. For the order of a switch, a scoped recorder hooks the service step observer,
 * the Qt message handler and the configurators' signals, and turns them into one list of strings
 * that is compared with an expected list. These hooks are global, so the recorder must be gone
 * before another is made. The remaining tests look at the window, the signal counts and the page
 * buttons directly, and each test ends by going back to the default class.
 */
#include "PagesSetup.h"

#include "ui_MainWindow.h"

#include "charts/abstract/AChartView.h"
#include "core/services/abstract/AService.h"
#include "support/TestRegistry.h"
#include "ui/configurator/UIPreset.h"
#include "ui/controllers/abstract/APgController.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using ZCore::Abstract::AService;
using ZData::EDeviceClasses;

namespace {

// One ordered record (one recorder at a time) of a device-class switch: the protocol steps of every
// service (chart views apart), the page controllers' loads and unloads
// (from their log lines) and the signals of both configurators. The UI swap
// runs inside the application configurator's changed-preset signal, between
// the services' loads and its post-changed signal.
class UISwitchRecorder {
public:
    UISwitchRecorder()
    {
        // Set before the handler is installed, because the static handler finds the recorder
        // through this pointer.
        s_current = this;
        // The handler that was active is kept, both to pass messages on and to put it back at the
        // end.
        _previous_handler = qInstallMessageHandler(&UISwitchRecorder::handler);
        AService::setStepObserver([this](const AService& service, AService::EStep step) {
            // Views are told from other services by their type. They are recorded with their tag,
            // other services only as a kind of step.
            const bool view = dynamic_cast<const ZChart::Abstract::AChartView*>(&service) != nullptr;
            // Two steps stand for a whole load or unload. Other steps are ignored, so one service
            // does not fill the list.
            if (step == AService::EStep::LoadResources)
                add(view ? "view-load " + service.tag() : QStringLiteral("service-load"));
            else if (step == AService::EStep::UnloadConnections)
                add(view ? "view-unload " + service.tag() : QStringLiteral("service-unload"));
        });
        ZCore::AppConfigurator* app = ZCore::AppConfigurator::instance();
        // With _context as the receiver, the connections end with the recorder, and no lambda is
        // called with a dangling pointer.
        QObject::connect(app, &ZCore::AppConfigurator::signalChangingPreset, &_context, [this] { add("app-changing"); });
        QObject::connect(app, &ZCore::AppConfigurator::signalPostChangedPreset, &_context,
                         [this] { add("app-post-changed"); });
        UI::UIConfigurator* ui = UI::UIConfigurator::instance();
        QObject::connect(ui, &UI::UIConfigurator::signalChangingPreset, &_context, [this] { add("ui-changing"); });
        QObject::connect(ui, &UI::UIConfigurator::signalChangedPreset, &_context, [this] { add("ui-changed"); });
    }
    // Takes the global hooks back before the members go. The signal connections end just after,
    // when _context is destroyed.
    ~UISwitchRecorder()
    {
        AService::setStepObserver({});
        qInstallMessageHandler(_previous_handler);
        s_current = nullptr;
    }

    // Has to be copied out while the recorder still exists.
    QStringList events;

private:
    // Runs of family-service steps count as one step each.
    void add(const QString& event)
    {
        // Three "service-load" in a row become one entry, but another event between them starts a
        // new one. View events are not merged, so four views with the same tag stay four entries.
        if (event.startsWith(QLatin1String("service-")) && !events.isEmpty() && events.last() == event)
            return;
        events << event;
    }

    // Static, since Qt takes a plain function pointer here.
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_current) {
            // The text before this marker is the controller's tag. "PCShAbout >>
            // Controller::Abstract::APgController::unload.." becomes "page-unload PCShAbout". The
            // ending "load.." fits both kinds, so "::unload" decides between them.
            const int at = text.indexOf(QLatin1String(" >> Controller::Abstract::APgController::"));
            if (at > 0 && text.endsWith(QLatin1String("load..")))
                s_current->add((text.contains(QLatin1String("::unload")) ? "page-unload " : "page-load ")
                               + text.left(at));
            // Messages are passed on, so the log output of the run is not lost while recording.
            if (s_current->_previous_handler)
                s_current->_previous_handler(type, context, text);
        }
    }

    static UISwitchRecorder* s_current;
    QtMessageHandler _previous_handler = nullptr;
    // Declared after events and so destroyed before it: the connections are gone while the list
    // still exists.
    QObject _context;
};

UISwitchRecorder* UISwitchRecorder::s_current = nullptr;

// Puts the kind before each tag and keeps the order: "view-load" with A and B gives "view-load A",
// "view-load B".
QStringList views(const QString& kind, const QStringList& tags)
{
    QStringList out;
    for (const QString& tag : tags)
        out << kind + " " + tag;
    return out;
}

// The order counts in these lists, as the recorded events are compared entry by entry.
const QStringList kSharedPages = {"PCShDevice", "PCShSettings", "PCShAbout"};
// The default class's four views share one tag, so only their number can be checked.
const QStringList kNullViews = {"AChartView", "AChartView", "AChartView", "AChartView"};
// The WBQ family's pages, as the repository lists them.
QStringList wbqPages()
{
    QStringList tags;
    // Asked at call time, so the expected list follows the repository's own order and needs no
    // change when a page is added.
    for (Controller::Abstract::APgController* controller :
         UI::UIConfig::PgControllersRepo::instance()->controllers(EDeviceClasses::VNA_WBQ))
        tags << controller->tag();
    return tags;
}

const QStringList kWbqViews = {"ZWBQChartView [ UL ]", "ZWBQChartView [ UR ]", "ZWBQChartView [ BL ]",
                               "ZWBQChartView [ BR ]"};

} // namespace

// The swap of chart views and pages on a device-class change, with the
// real services, the real main window and the shared pages.
class TestUIConfigurator : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;

private slots:
    void initTestCase() { _window = TestSupport::ensureMainWindow(); }
    // Runs after each test, also a failed one, so the next starts from the default class as the
    // tests below rely on.
    void cleanup() { ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT); }

    void classSwitchUnloadsAndLoadsInOrder()
    {
        QCOMPARE(UI::UIConfigurator::instance()->activeDeviceClass(), EDeviceClasses::DEFAULT);
        QStringList to_wbq;
        {
            // The inner scope limits the recording to the switch itself and removes the hooks
            // before the comparison.
            UISwitchRecorder recorder;
            ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);
            to_wbq = recorder.events;
        }
        // The services finish first, then the old views and pages unload, and only after
        // "ui-changing" do the new ones load. The default class adds no pages of its own here, so
        // just the shared ones unload.
        const QStringList expected_to_wbq =
            QStringList({"app-changing", "service-unload", "service-load"}) + views("view-unload", kNullViews)
            + views("page-unload", kSharedPages) + QStringList("ui-changing") + views("view-load", kWbqViews)
            + views("page-load", wbqPages()) + views("page-load", kSharedPages)
            + QStringList({"ui-changed", "app-post-changed"});
        // On failure the whole recorded sequence is printed, which shows where the order differs.
        QVERIFY2(to_wbq == expected_to_wbq, qPrintable(to_wbq.join(QStringLiteral(" | "))));

        QStringList back;
        {
            UISwitchRecorder recorder;
            ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::DEFAULT);
            back = recorder.events;
        }
        // On the way back the WBQ pages unload before their views, and the shared pages come last.
        const QStringList expected_back =
            QStringList({"app-changing", "service-unload", "service-load"}) + views("page-unload", wbqPages())
            + views("view-unload", kWbqViews) + views("page-unload", kSharedPages)
            + QStringList("ui-changing") + views("view-load", kNullViews) + views("page-load", kSharedPages)
            + QStringList({"ui-changed", "app-post-changed"});
        QVERIFY2(back == expected_back, qPrintable(back.join(QStringLiteral(" | "))));
    }

    void mainWindowHoldsTheActiveClassViews()
    {
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses::VNA_WBQ);
        const QList<ZChart::Abstract::AChartView*> placed = _window->chartViews();
        const QVector<ZChart::Abstract::AChartView*> wbq =
            UI::UIConfigurator::instance()->preset(EDeviceClasses::VNA_WBQ)->chartViews();
        // Checked before the loop, which reads four entries by index.
        QCOMPARE(placed.size(), 4);
        // Pointers are compared, so the window must hold the preset's own view objects in the same
        // order.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(placed.at(i), wbq.at(i));
        // The WBQ profile opens with two charts, one above the other.
        QCOMPARE(_window->chartArrangement(), 1);
        QVERIFY(wbq.at(0)->isSwitched() && wbq.at(0)->isVisible());
        QVERIFY(wbq.at(1)->isSwitched() && wbq.at(1)->isVisible());
        QVERIFY(!wbq.at(2)->isSwitched() && !wbq.at(2)->isVisible());
    }

    void reloadingTheActiveClassOnlyAnnounces()
    {
        UI::UIConfigurator* ui = UI::UIConfigurator::instance();
        QSignalSpy pre(ui, &UI::UIConfigurator::signalPreChangingPreset);
        QSignalSpy changing(ui, &UI::UIConfigurator::signalChangingPreset);
        QSignalSpy changed(ui, &UI::UIConfigurator::signalChangedPreset);
        QSignalSpy post(ui, &UI::UIConfigurator::signalPostChangedPreset);
        // The default class is already active, so only the outer pair of signals is expected and
        // no swap between them.
        ui->loadPreset(EDeviceClasses::DEFAULT);
        QCOMPARE(pre.count(), 1);
        QCOMPARE(changing.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(post.count(), 1);
    }

    void validPageIndex_data()
    {
        QTest::addColumn<int>("device_class");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("open");
        // The first column is cast to EDeviceClasses by the test, and the page is looked up by its
        // object name.
        QTest::newRow("another class's page, WBQ active") << 2 << "p_jnx_scan" << false;
        QTest::newRow("another class's page, no device") << 0 << "p_khm_generator" << false;
        QTest::newRow("device page") << 2 << "p_sh_device" << true;
        QTest::newRow("settings page") << 0 << "p_sh_settings" << true;
        QTest::newRow("about page") << 2 << "p_sh_about" << true;
    }
    void validPageIndex()
    {
        QFETCH(int, device_class);
        QFETCH(QString, page);
        QFETCH(bool, open);
        ZCore::AppConfigurator::instance()->loadPreset(EDeviceClasses(device_class));
        auto* widget = _window->findChild<QWidget*>(page);
        QVERIFY(widget);
        const int index = _window->ui()->nav_bar_menu->indexOf(widget);
        // Rejects -1, for a widget that is not in the menu, and also 0, which is the answer for a
        // refused page and would make the check below meaningless.
        QVERIFY(index > 0);
        // A page that may not open maps to 0: with index 5 the result is 5 if open and 0 if not.
        // The window is then held to the same rule.
        QCOMPARE(UI::UIConfigurator::instance()->validPageIndex(index), open ? index : 0);
        _window->openNavPage(index);
        QCOMPARE(_window->currentNavPage(), open ? index : 0);
    }

    void sharedPagesNavigateByTheirButtons()
    {
        const QVector<Controller::Abstract::APgController*> shared =
            UI::UIConfig::PgControllersRepo::instance()->sharedControllers();
        QCOMPARE(shared.size(), 3);
        for (Controller::Abstract::APgController* page : shared) {
            // Each round starts from page 0, where the menu button must be visible for the click
            // to reach it.
            _window->openNavPage(0);
            QVERIFY(page->menuButton()->isVisible());
            QTest::mouseClick(page->menuButton(), Qt::LeftButton);
            QCOMPARE(_window->currentNavPage(), page->pageIndex());
            QTest::mouseClick(page->backButton(), Qt::LeftButton);
            QCOMPARE(_window->currentNavPage(), 0);
        }
    }
};

TESSALY_TEST_CLASS(TestUIConfigurator)
#include "tst_UIConfigurator.moc"
