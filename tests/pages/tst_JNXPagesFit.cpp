#include "JnxPagesFixture.h"
#include "PageFit.h"

#include "ui_MainWindow.h"

#include "charts/JNX/ZJNXMarksStore.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/SJNXDeviceParams.h"
#include "core/services/JNX/ds/JNXRangeSliced.h"
#include "support/TestRegistry.h"
#include "ui/components/JNX/JNXProcessIndicator.h"
#include "ui/components/JNX/JNXScanParamsIndicator.h"
#include "ui/controllers/JNX/PCJNXCalib.h"
#include "ui/controllers/JNX/PCJNXCharts.h"
#include "ui/controllers/JNX/PCJNXMarkers.h"
#include "ui/controllers/JNX/PCJNXScan.h"
#include "ui/controllers/JNX/PCJNXTraces.h"

#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

using Controller::Abstract::APgController;
using TestSupport::JnxPagesFixture;

namespace {

constexpr int WAIT_MS = JnxPagesFixture::WAIT_MS;

using PageOf = APgController* (*)();

template <class Page>
APgController* page()
{
    return JnxPagesFixture::page<Page>();
}

} // namespace

Q_DECLARE_METATYPE(PageOf)

class TestJNXPagesFit : public QObject {
    Q_OBJECT

    JnxPagesFixture _fixture;
    MainWindow* _window = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(_fixture.plugAndStart());
        _window = _fixture.window();
        TestSupport::boundToSmallestScreen(_window);
        QVERIFY(JnxPagesFixture::sweepOnce());
        // Every page with its rows filled: a stored trace and a mark.
        QVERIFY(ZData::JNX::SJNXTraces::instance()->getTracesStore()->addTrace(JnxPagesFixture::flatTrace()));
        ZChart::JNX::ZJNXChartView* view = _fixture.selectOtherView();
        QVERIFY(view);
        double start = 0.0;
        double stop = 0.0;
        view->getVisibleXRange(start, stop);
        QVERIFY(view->getMarksStore()->createMark((start + stop) / 2.0, true));
    }

    void cleanupTestCase()
    {
        _window->ui()->comb_jnx_plots_type->setCurrentIndex(0);
        ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm"));
        _fixture.unplug();
    }

    // Shown for the first time at a height that brings the vertical bar only
    // with the show, the charts page was laid out as wide as the panel: the
    // bar covered the units of Value and Ref level and the right of the
    // combos (1024 x 581 under a title bar). First of the class: the page
    // must not have been shown before.
    void chartsPageFitsOnItsFirstShow()
    {
        _window->ui()->comb_jnx_plots_type->setCurrentIndex(0);
        const QString problem = TestSupport::pageFitProblemOnFirstShow(
            _window, page<Controller::JNX::PCJNXCharts>(), page<Controller::JNX::PCJNXScan>(), 1024, WAIT_MS);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void chartsPageFitsAtEveryHeight_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const auto& [screen, width] : TestSupport::fitWidths()) {
            QTest::addRow("English, %s", screen) << QStringLiteral(":/translation/quenlin_en.qm") << width;
            QTest::addRow("Russian, %s", screen) << QStringLiteral(":/translation/quenlin_ru.qm") << width;
        }
    }
    // The charts page fits at every height a title bar and the desktop's
    // panels leave, the vertical bar coming and going on the way.
    void chartsPageFitsAtEveryHeight()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(language));
        _window->ui()->comb_jnx_plots_type->setCurrentIndex(0);
        _window->resize(width, TestSupport::FIT_HIGHEST);
        QVERIFY(TestSupport::openByMenu(_window, page<Controller::JNX::PCJNXCharts>()));
        const QString problems = TestSupport::pageFitProblemAtHeights(_window, width, WAIT_MS);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void pageFitsItsPanel_data()
    {
        QTest::addColumn<PageOf>("pageOf");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("chartType");
        QTest::addColumn<QSize>("size");
        const QList<QPair<const char*, PageOf>> pages{
            {"scan", &page<Controller::JNX::PCJNXScan>},
            {"calibration", &page<Controller::JNX::PCJNXCalib>},
            {"charts", &page<Controller::JNX::PCJNXCharts>},
            {"markers", &page<Controller::JNX::PCJNXMarkers>},
            {"traces", &page<Controller::JNX::PCJNXTraces>},
        };
        const QList<QPair<const char*, QString>> languages{
            {"English", QStringLiteral(":/translation/quenlin_en.qm")},
            {"Russian", QStringLiteral(":/translation/quenlin_ru.qm")},
        };
        const int types = _window->ui()->comb_jnx_plots_type->count();
        for (const auto& [screen, size] : TestSupport::fitSizes()) {
            for (const auto& [language, file] : languages) {
                for (const auto& [name, pageOf] : pages)
                    QTest::addRow("%s, %s, %s", name, language, screen) << pageOf << file << -1 << size;
                // The charts page shows the settings of the selected view's type.
                for (int type = 0; type < types; ++type)
                    QTest::addRow("charts of type %d, %s, %s", type, language, screen)
                        << &page<Controller::JNX::PCJNXCharts> << file << type << size;
            }
        }
    }
    // On a 1024 x 600 screen, under a title bar and at scale 2, each page
    // fits its panel beside the vertical scroll bar in either language,
    // whatever the selected view's type: nothing is cut and no horizontal
    // bar shows. The calibration page's device buttons once needed 18 px
    // more.
    void pageFitsItsPanel()
    {
        QFETCH(PageOf, pageOf);
        QFETCH(QString, language);
        QFETCH(int, chartType);
        QFETCH(QSize, size);
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(language));
        _window->resize(size);
        QVERIFY(TestSupport::openByMenu(_window, pageOf()));
        if (chartType >= 0)
            _window->ui()->comb_jnx_plots_type->setCurrentIndex(chartType);
        QScrollArea* area = TestSupport::shownPageArea(_window, WAIT_MS);
        QVERIFY(area);
        const QString problem = TestSupport::pageFitProblem(area);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void processStateReadsInFull_data()
    {
        const QList<QPair<const char*, QString>> languages{
            {"English", QStringLiteral(":/translation/quenlin_en.qm")},
            {"Russian", QStringLiteral(":/translation/quenlin_ru.qm")},
        };
        TestSupport::processStateRows(languages);
    }
    // On a small screen the status bar holds the calibration letters, the
    // sweep parameters and the process indicator side by side: the process
    // state at its right end was cut at the window's edge ("Сканировани" at
    // 1024 x 600, or "Сканиро" once the delay mark was shown). In a window
    // as wide as the screen the text reads in full.
    void processStateReadsInFull()
    {
        QFETCH(QString, language);
        QFETCH(bool, delay);
        QFETCH(QSize, size);
        QFETCH(bool, requesting);
        QFETCH(qint64, start);
        QFETCH(qint64, stop);
        QFETCH(int, points);
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(language));
        ZData::JNX::SJNXDataScan* data_scan = ZData::JNX::SJNXDataScan::instance();
        data_scan->setElDelayValue(delay ? 120 : 0);
        data_scan->setElDelayApplied(delay);
        ZData::JNX::SJNXCalibration* calib = ZData::JNX::SJNXCalibration::instance();
        ZData::Abstract::ARangeSliced* range = data_scan->getScanRange();
        const ZCore::TFrequency kept_start = range->getStart();
        const ZCore::TFrequency kept_stop = range->getStop();
        const quint32 kept_points = range->getPoints();
        const quint8 kept_bandwidth = calib->getBandwidthIdx();
        TestSupport::setProcessStateRange(range, start, stop, points);
        // The widest bandwidth text is the device's last.
        if (start != 0)
            calib->setBandwidthIdx(quint8(ZData::JNX::SJNXDeviceParams::instance()->getBandwidths().size() - 1));
        const bool swept = JnxPagesFixture::sweepOnce();
        auto* indicator = _window->findChild<Ui::Components::JNX::JNXProcessIndicator*>();
        const auto* parameters = _window->findChild<Ui::Components::JNX::JNXScanParamsIndicator*>();
        QVERIFY(indicator && parameters);
        const QString problem = TestSupport::processStateAt(_window, indicator, parameters, size, delay, requesting);
        data_scan->setElDelayApplied(false);
        calib->setBandwidthIdx(kept_bandwidth);
        TestSupport::setProcessStateRange(range, qint64(kept_start.hz()), qint64(kept_stop.hz()), int(kept_points));
        QVERIFY(swept);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

TESSALY_TEST_CLASS(TestJNXPagesFit)
#include "tst_JNXPagesFit.moc"
