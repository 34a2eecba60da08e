#include "PageFit.h"
#include "WbqPagesFixture.h"

#include "ui_MainWindow.h"

#include "charts/WBQ/ZWBQMarksStore.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQDeviceParams.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "support/TestRegistry.h"
#include "ui/components/WBQ/WBQProcessIndicator.h"
#include "ui/components/WBQ/WBQScanParamsIndicator.h"
#include "ui/controllers/WBQ/PCWBQCalib.h"
#include "ui/controllers/WBQ/PCWBQCharts.h"
#include "ui/controllers/WBQ/PCWBQMarkers.h"
#include "ui/controllers/WBQ/PCWBQScan.h"
#include "ui/controllers/WBQ/PCWBQTraces.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using Controller::Abstract::APgController;
using TestSupport::WbqPagesFixture;

namespace {

constexpr int WAIT_MS = WbqPagesFixture::WAIT_MS;

using PageOf = APgController* (*)();

template <class Page>
APgController* page()
{
    return WbqPagesFixture::page<Page>();
}

const QList<QPair<const char*, QString>>& languages()
{
    static const QList<QPair<const char*, QString>> list{
        {"English", QStringLiteral(":/translation/quenlin_en.qm")},
        {"Russian", QStringLiteral(":/translation/quenlin_ru.qm")},
    };
    return list;
}

} // namespace

Q_DECLARE_METATYPE(PageOf)

class TestWBQPagesFit : public QObject {
    Q_OBJECT

    WbqPagesFixture _fixture;
    MainWindow* _window = nullptr;

    // Picks the channel of the selected view on the charts page and waits
    // for the deferred change to land.
    bool chooseChannel(int index)
    {
        QComboBox* combo = _window->ui()->comb_wbq_plots_scan_channel;
        if (combo->currentIndex() != index)
            combo->setCurrentIndex(index);
        const bool landed = QTest::qWaitFor([combo] { return combo->isEnabled(); }, WAIT_MS);
        ZData::WBQ::SWBQDataScan::instance()->setIsPaused(true, true);
        return landed;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_fixture.plugAndStart());
        _window = _fixture.window();
        TestSupport::boundToSmallestScreen(_window);
        QVERIFY(WbqPagesFixture::sweepOnce());
        // Every page with its rows filled: a stored trace and a mark.
        QVERIFY(WbqPagesFixture::addTrace(true, true, QStringLiteral("stored")));
        ZChart::WBQ::ZWBQChartView* view = _fixture.selectOtherView();
        QVERIFY(view);
        double start = 0.0;
        double stop = 0.0;
        view->getVisibleXRange(start, stop);
        QVERIFY(view->getMarksStore()->createMark((start + stop) / 2.0, true));
    }

    void cleanupTestCase()
    {
        ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm"));
        _fixture.unplug();
    }

    void chartsPageFitsAtEveryHeight_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        for (const auto& [screen, width] : TestSupport::fitWidths()) {
            for (const auto& [language, file] : languages())
                QTest::addRow("%s, %s", language, screen) << file << width;
        }
    }
    // The charts page fits at every height a title bar and the desktop's
    // panels leave, the vertical bar coming and going on the way.
    void chartsPageFitsAtEveryHeight()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(language));
        _window->resize(width, TestSupport::FIT_HIGHEST);
        QVERIFY(TestSupport::openByMenu(_window, page<Controller::WBQ::PCWBQCharts>()));
        const QString problems = TestSupport::pageFitProblemAtHeights(_window, width, WAIT_MS);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void pageFitsItsPanel_data()
    {
        QTest::addColumn<PageOf>("pageOf");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QSize>("size");
        const QList<QPair<const char*, PageOf>> pages{
            {"scan", &page<Controller::WBQ::PCWBQScan>},
            {"calibration", &page<Controller::WBQ::PCWBQCalib>},
            {"charts", &page<Controller::WBQ::PCWBQCharts>},
            {"markers", &page<Controller::WBQ::PCWBQMarkers>},
            {"traces", &page<Controller::WBQ::PCWBQTraces>},
        };
        for (const auto& [screen, size] : TestSupport::fitSizes()) {
            for (const auto& [language, file] : languages()) {
                for (const auto& [name, pageOf] : pages)
                    QTest::addRow("%s, %s, %s", name, language, screen) << pageOf << file << -1 << size;
                // The charts page shows the settings of the selected view's
                // type, and each channel has types of its own.
                for (int channel : {0, 1})
                    QTest::addRow("charts of every type of channel %d, %s, %s", channel, language, screen)
                        << &page<Controller::WBQ::PCWBQCharts> << file << channel << size;
            }
        }
    }
    // On a 1024 x 600 screen, under a title bar and at scale 2, each page
    // fits its panel beside the vertical scroll bar in either language,
    // whatever the selected view's channel and type: nothing is cut and no
    // horizontal bar shows.
    void pageFitsItsPanel()
    {
        QFETCH(PageOf, pageOf);
        QFETCH(QString, language);
        QFETCH(int, channel);
        QFETCH(QSize, size);
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(language));
        _window->resize(size);
        QVERIFY(TestSupport::openByMenu(_window, pageOf()));
        if (channel < 0) {
            QScrollArea* area = TestSupport::shownPageArea(_window, WAIT_MS);
            QVERIFY(area);
            const QString problem = TestSupport::pageFitProblem(area);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            return;
        }
        QVERIFY(chooseChannel(channel));
        QComboBox* types = _window->ui()->comb_wbq_plots_type;
        QVERIFY(types->count() > 0);
        QString problems;
        for (int type = 0; type < types->count(); ++type) {
            types->setCurrentIndex(type);
            QScrollArea* area = TestSupport::shownPageArea(_window, WAIT_MS);
            QVERIFY(area);
            const QString problem = TestSupport::pageFitProblem(area);
            if (!problem.isEmpty())
                problems += QStringLiteral(" type %1: %2;").arg(type).arg(problem);
        }
        types->setCurrentIndex(0);
        QVERIFY(chooseChannel(0));
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void processStateReadsInFull_data()
    {
        TestSupport::processStateRows(languages());
    }
    // The status bar holds the calibration letters, the sweep parameters and
    // the process indicator side by side: in a window as wide as the screen
    // the process state at its right end reads in full ("Сканировани" was
    // left at 1024 x 600, less with the delay mark shown).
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
        ZData::WBQ::SWBQDataScan* data_scan = ZData::WBQ::SWBQDataScan::instance();
        data_scan->setElDelayValue(delay ? 120 : 0);
        data_scan->setElDelayApplied(delay);
        ZData::WBQ::SWBQCalibration* calib = ZData::WBQ::SWBQCalibration::instance();
        ZData::Abstract::ARangeSliced* range = data_scan->getRangeSliced();
        const ZCore::TFrequency kept_start = range->getStart();
        const ZCore::TFrequency kept_stop = range->getStop();
        const quint32 kept_points = range->getPoints();
        const quint8 kept_bandwidth = calib->getBandwidthIdx();
        TestSupport::setProcessStateRange(range, start, stop, points);
        // The widest bandwidth text is the device's last.
        if (start != 0)
            calib->setBandwidthIdx(quint8(ZData::WBQ::SWBQDeviceParams::instance()->getBandwidths().size() - 1));
        const bool swept = WbqPagesFixture::sweepOnce();
        auto* indicator = _window->findChild<Ui::Components::WBQ::WBQProcessIndicator*>();
        const auto* parameters = _window->findChild<Ui::Components::WBQ::WBQScanParamsIndicator*>();
        QVERIFY(indicator && parameters);
        const QString problem = TestSupport::processStateAt(_window, indicator, parameters, size, delay, requesting);
        data_scan->setElDelayApplied(false);
        calib->setBandwidthIdx(kept_bandwidth);
        TestSupport::setProcessStateRange(range, qint64(kept_start.hz()), qint64(kept_stop.hz()), int(kept_points));
        QVERIFY(swept);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

TESSALY_TEST_CLASS(TestWBQPagesFit)
#include "tst_WBQPagesFit.moc"
