#include "PagesSetup.h"

#include "ui_MainWindow.h"

#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "ui/controllers/abstract/APgController.h"
#include "ui/controllers/shared/PCShSettings.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using Controller::Abstract::APgController;

namespace {

APgController* shared(int i)
{
    return UI::UIConfig::PgControllersRepo::instance()->sharedControllers().value(i);
}

} // namespace

// The life cycle every page controller shares, seen on the shared pages.
class TestAPgController : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;

private slots:
    void initTestCase() { _window = TestSupport::ensureMainWindow(); }
    void cleanup() { _window->openNavPage(0); }

    void menuButtonsStandInCreationOrderAboveTheSpacer()
    {
        QLayout* menu = _window->ui()->sa_p_menu_main->layout();
        // The families' pages by class, then the shared ones.
        QList<QWidget*> buttons;
        for (int c = 0; c < int(ZData::EDeviceClasses::_COUNT); ++c) {
            for (APgController* controller :
                 UI::UIConfig::PgControllersRepo::instance()->controllers(ZData::EDeviceClasses(c)))
                buttons << controller->menuButton();
        }
        for (int i = 0; i < 3; ++i)
            buttons << shared(i)->menuButton();
        QCOMPARE(menu->count(), buttons.size() + 1);
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(menu->itemAt(i)->widget(), buttons.at(i));
        QCOMPARE(menu->itemAt(buttons.size())->spacerItem(), _window->ui()->vs_p_menu_main);
        QCOMPARE(shared(0)->menuButton()->text(), QStringLiteral("Device"));
        QCOMPARE(shared(2)->titleLabel()->text(), QStringLiteral("About"));
    }

    void headerSitsAbovePageContent()
    {
        auto* grid = qobject_cast<QGridLayout*>(_window->ui()->p_sh_about->layout());
        QVERIFY(grid);
        QCOMPARE(grid->itemAtPosition(1, 0)->widget(), _window->ui()->scrollArea_4);
        QLayout* header = grid->itemAtPosition(0, 0)->layout();
        QVERIFY(header);
        QCOMPARE(header->itemAt(0)->widget(), shared(2)->titleLabel());
        QCOMPARE(header->itemAt(1)->widget(), shared(2)->backButton());
    }

    void secondLoadOnlyWarns()
    {
        APgController* about = shared(2);
        TestSupport::LogCapture log;
        about->titleLabel()->setText(QStringLiteral("untouched"));
        QVERIFY(about->load());
        QVERIFY(log.contains(QtWarningMsg,
                             "APgController >> trying to load connections, but connections had been already loaded"));
        QCOMPARE(about->titleLabel()->text(), QStringLiteral("untouched"));
        about->slotRetranslate();
    }

    void unloadedPageEmitsNothing()
    {
        auto* settings = qobject_cast<Controller::Shared::PCShSettings*>(shared(1));
        QVERIFY(settings);
        QSignalSpy theme(settings, &Controller::Shared::PCShSettings::signalThemeChanged);
        QVERIFY(settings->unload());
        QVERIFY(settings->menuButton()->isHidden());
        settings->slotSelectedTheme(1);
        QCOMPARE(theme.count(), 0);
        QVERIFY(settings->load());
        QVERIFY(!settings->menuButton()->isHidden());
        settings->slotSelectedTheme(0);
        QCOMPARE(theme.count(), 1);
    }

    void unavailablePageLeavesForTheMenu_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("page shown") << true;
        QTest::newRow("another page shown") << false;
    }
    void unavailablePageLeavesForTheMenu()
    {
        QFETCH(bool, shown);
        APgController* device = shared(0);
        APgController* about = shared(2);
        (shown ? device : about)->slotOpenTargetPage();
        const int before = _window->currentNavPage();
        device->setPageAvailable(false);
        QVERIFY(device->menuButton()->isHidden());
        QCOMPARE(_window->currentNavPage(), shown ? 0 : before);
        device->setPageAvailable(true);
        QVERIFY(!device->menuButton()->isHidden());
    }
};

TESSALY_TEST_CLASS(TestAPgController)
#include "tst_APgController.moc"
