#include "KhmLivePagesFixture.h"

#include "ui_MainWindow.h"

#include "charts/KHM/ZKHMChartConfig.h"
#include "support/TestRegistry.h"
#include "ui/controllers/KHM/PCKHMCharts.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <memory>

using Controller::KHM::PCKHMCharts;
using TestSupport::KhmLivePagesFixture;
using ZChart::KHM::ZKHMChartView;
using ZData::KHM::EKHMRangeNo;

namespace {

constexpr int WAIT_MS = KhmLivePagesFixture::WAIT_MS;

PCKHMCharts* page()
{
    return KhmLivePagesFixture::page<PCKHMCharts>();
}

} // namespace

// The KHM charts page on the main window with the fake spectrum analyzer's
// four views.
class TestPCKHMCharts : public QObject {
    Q_OBJECT

    std::unique_ptr<KhmLivePagesFixture> _fixture;
    Ui_MainWindow* _ui = nullptr;

    // Replaces a spin box's value by typing, as a user does.
    static void typeValue(QSpinBox* box, int value)
    {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Return);
    }

    QList<QWidget*> waterfallControls() const
    {
        return {_ui->comb_khm_paletteWFall, _ui->label_khm_wfall_mode_palette, _ui->comb_khm_wfall_scale,
                _ui->label_khm_wfall_scale, _ui->comb_khm_wfall_mode_speed, _ui->label_khm_wfall_mode_speed};
    }

private slots:
    void init()
    {
        _fixture = std::make_unique<KhmLivePagesFixture>();
        _ui = _fixture->window()->ui();
        _fixture->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_fixture->window()));
        QVERIFY(_fixture->plug());
        QVERIFY(_fixture->open(page()));
    }
    void cleanup() { _fixture.reset(); }

    // A limit typed across the other one stops one dBm short of it, on
    // the spin box and in every view's configuration.
    void powerLimitsKeepTheMinimumBelowTheMaximum_data()
    {
        QTest::addColumn<bool>("minimum");
        QTest::addColumn<int>("other");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("minimum above the maximum") << true << -40 << -20 << -41;
        QTest::newRow("minimum at the maximum") << true << -40 << -40 << -41;
        QTest::newRow("maximum below the minimum") << false << -100 << -120 << -99;
        QTest::newRow("minimum below the maximum") << true << -40 << -90 << -90;
    }
    void powerLimitsKeepTheMinimumBelowTheMaximum()
    {
        QFETCH(bool, minimum);
        QFETCH(int, other);
        QFETCH(int, typed);
        QFETCH(int, kept);
        QSpinBox* edited = minimum ? _ui->sb_khm_power_min : _ui->sb_khm_power_max;
        QSpinBox* fixed = minimum ? _ui->sb_khm_power_max : _ui->sb_khm_power_min;
        typeValue(fixed, other);
        typeValue(edited, typed);
        QCOMPARE(edited->value(), kept);
        QCOMPARE(fixed->value(), other);
        const QList<ZKHMChartView*> views = _fixture->views();
        QCOMPARE(views.size(), 4);
        for (const ZKHMChartView* view : views) {
            const ZChart::KHM::ZKHMChartConfig* config = view->getChartConfig();
            QVERIFY(config);
            QCOMPARE(minimum ? config->getPowerAxisMin() : config->getPowerAxisMax(), double(kept));
            QCOMPARE(minimum ? config->getPowerAxisMax() : config->getPowerAxisMin(), double(other));
        }
        // A switched-on view applies them to its axis.
        const ZKHMChartView* selected = _fixture->selectedView();
        QCOMPARE(selected->getAxisY()->min(), double(minimum ? kept : other));
        QCOMPARE(selected->getAxisY()->max(), double(minimum ? other : kept));
    }

    // Another selection shows that view's limits without sending them to
    // the others.
    void selectionShowsTheViewsLimits()
    {
        ZKHMChartView* other = nullptr;
        for (ZKHMChartView* view : _fixture->views()) {
            if (view != _fixture->selectedView())
                other = view;
        }
        QVERIFY(other);
        other->getChartConfig()->setPowerAxisMin(-77);
        other->getChartConfig()->setPowerAxisMax(-7);
        const double selected_min = _fixture->selectedView()->getChartConfig()->getPowerAxisMin();
        other->selectView();
        QCOMPARE(_ui->sb_khm_power_min->value(), -77);
        QCOMPARE(_ui->sb_khm_power_max->value(), -7);
        for (const ZKHMChartView* view : _fixture->views()) {
            if (view != other)
                QCOMPARE(view->getChartConfig()->getPowerAxisMin(), selected_min);
        }
    }

    // The waterfall choice shows or hides its settings and every view
    // draws its waterfall row or drops it.
    void waterfallSwitchesEveryView()
    {
        const int four = KhmLivePagesFixture::fourViewArrangement();
        QVERIFY(four >= 0);
        _ui->comb_khm_plots_arrangement_->setCurrentIndex(four);
        QCOMPARE(_fixture->window()->chartArrangement(), four);
        for (QWidget* control : waterfallControls())
            QVERIFY(!control->isVisible());
        QVERIFY(QTest::qWaitFor(
            [] {
                for (EKHMRangeNo range : {EKHMRangeNo::FIRST, EKHMRangeNo::SECOND, EKHMRangeNo::THIRD,
                                          EKHMRangeNo::FOURTH}) {
                    if (!KhmLivePagesFixture::ds()->hasRangeData(range))
                        return false;
                }
                return true;
            },
            WAIT_MS));
        QVERIFY(KhmLivePagesFixture::pauseSweep());

        _ui->comb_khm_wfall->setCurrentIndex(1);
        for (QWidget* control : waterfallControls())
            QVERIFY(control->isVisible());
        for (const ZKHMChartView* view : _fixture->views())
            QCOMPARE(view->getWaterfallItems().size(), 1);

        _ui->comb_khm_wfall_scale->setCurrentIndex(3);
        for (const ZKHMChartView* view : _fixture->views())
            QCOMPARE(view->getWaterfallScale(), 50);

        _ui->comb_khm_wfall->setCurrentIndex(0);
        for (QWidget* control : waterfallControls())
            QVERIFY(!control->isVisible());
        QCOMPARE(_ui->comb_khm_wfall_scale->currentIndex(), 3);
        for (const ZKHMChartView* view : _fixture->views())
            QVERIFY(view->getWaterfallItems().isEmpty());
    }
};

TESSALY_TEST_CLASS(TestPCKHMCharts)
#include "tst_PCKHMCharts.moc"
