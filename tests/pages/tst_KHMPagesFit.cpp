/*
 * Checks that the KHM pages fit their panel without clipping, once per page and language. One
 * plugged-in fixture and its main window serve the whole run: the setup starts the device, bounds
 * the window and takes a sweep, and the rows then reuse both. Each row carries a function that
 * finds its page, a translation file and a trace holder index, which the test applies in turn
 * before measuring the page's scroll area. Language and holder carry over from row to row, so
 * every row loads its own language and the cleanup puts both back.
 */
#include "KhmPagesFixture.h"
#include "PageFit.h"

#include "ui_MainWindow.h"

#include "support/TestRegistry.h"
#include "ui/controllers/KHM/PCKHMCharts.h"
#include "ui/controllers/KHM/PCKHMGenerator.h"
#include "ui/controllers/KHM/PCKHMMarkers.h"
#include "ui/controllers/KHM/PCKHMScan.h"
#include "ui/controllers/KHM/PCKHMTraces.h"

#include <QTest>

using Controller::Abstract::APgController;
using TestSupport::KhmPagesFixture;

namespace {

constexpr int WAIT_MS = KhmPagesFixture::WAIT_MS;

using PageOf = APgController* (*)();

// Gives each page type a plain function of the same signature, so rows of different pages share
// one column and the page is looked up only when the row runs.
template <class Page>
APgController* page()
{
    return KhmPagesFixture::page<Page>();
}

} // namespace

// QTest stores column values in QVariant, which needs the pointer type registered, and the macro
// must stand at global scope.
Q_DECLARE_METATYPE(PageOf)

class TestKHMPagesFit : public QObject {
    Q_OBJECT

    KhmPagesFixture _fixture;
    MainWindow* _window = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(_fixture.plugAndStart());
        _window = _fixture.window();
        TestSupport::boundToSmallestScreen(_window);
        // The view is polled for because the next line dereferences it.
        QTRY_VERIFY_WITH_TIMEOUT(_fixture.selectedView(), WAIT_MS);
        QVERIFY(KhmPagesFixture::sweepOnce(_fixture.selectedView()->getTargetScanRange()));
    }

    void cleanupTestCase()
    {
        _window->ui()->comb_khm_trace_holder->setCurrentIndex(0);
        ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm"));
        _fixture.unplug();
    }

    // Builds 2 x (4 + n) rows for n holder entries: with 5 entries, 18 rows. It reads n from the
    // live combo box, so it relies on initTestCase having set the window.
    void pageFitsItsPanel_data()
    {
        QTest::addColumn<PageOf>("pageOf");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("holder");
        const QList<QPair<const char*, PageOf>> pages{
            {"scan", &page<Controller::KHM::PCKHMScan>},
            {"generator", &page<Controller::KHM::PCKHMGenerator>},
            {"charts", &page<Controller::KHM::PCKHMCharts>},
            {"markers", &page<Controller::KHM::PCKHMMarkers>},
        };
        const QList<QPair<const char*, QString>> languages{
            {"English", QStringLiteral(":/translation/quenlin_en.qm")},
            {"Russian", QStringLiteral(":/translation/quenlin_ru.qm")},
        };
        for (const auto& [language, file] : languages) {
            // A holder of -1 leaves the combo box as it is.
            for (const auto& [name, pageOf] : pages)
                QTest::addRow("%s, %s", name, language) << pageOf << file << -1;
            // The holder's buttons come and go with its mode.
            for (int holder = 0; holder < _window->ui()->comb_khm_trace_holder->count(); ++holder)
                QTest::addRow("traces, holder %d, %s", holder, language)
                    << &page<Controller::KHM::PCKHMTraces> << file << holder;
        }
    }
    // On a 1024 x 600 screen each page fits its panel beside the vertical
    // scroll bar in either language: nothing is cut and no horizontal bar
    // shows. The Russian traces page once needed 410 px of 406 with the
    // holder on Minimum or Maximum.
    void pageFitsItsPanel()
    {
        QFETCH(PageOf, pageOf);
        QFETCH(QString, language);
        QFETCH(int, holder);
        // Loaded before the page is measured, since the width of the texts depends on the
        // language.
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(language));
        _window->resize(1024, 600);
        QVERIFY(TestSupport::openByMenu(_window, pageOf()));
        if (holder >= 0)
            _window->ui()->comb_khm_trace_holder->setCurrentIndex(holder);
        QScrollArea* area = TestSupport::shownPageArea(_window, WAIT_MS);
        QVERIFY(area);
        // An empty string means the page fits; otherwise the text becomes the failure message.
        const QString problem = TestSupport::pageFitProblem(area);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

TESSALY_TEST_CLASS(TestKHMPagesFit)
#include "tst_KHMPagesFit.moc"
