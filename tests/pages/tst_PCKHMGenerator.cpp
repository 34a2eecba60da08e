#include "KhmPagesFixture.h"

#include "ui_MainWindow.h"

#include "core/services/khm/SKHMCalibration.h"
#include "core/services/khm/ds/KHMScanGenerator.h"
#include "support/TestRegistry.h"
#include "ui/controllers/KHM/PCKHMCharts.h"
#include "ui/controllers/KHM/PCKHMGenerator.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <memory>

using Controller::KHM::PCKHMGenerator;
using TestSupport::FakeDeviceModel;
using TestSupport::FakeKhmSweep;
using TestSupport::KhmPagesFixture;
using ZData::KHM::SKHMCalibration;
using ZData::KHM::DS::KHMScanGenerator;

namespace {

constexpr int WAIT_MS = KhmPagesFixture::WAIT_MS;
constexpr int S21 = 2;

PCKHMGenerator* page()
{
    return KhmPagesFixture::page<PCKHMGenerator>();
}

KHMScanGenerator* generator()
{
    return KhmPagesFixture::ds()->getScanGenerator();
}

QColor buttonColor(const QPushButton* button)
{
    return button->palette().color(QPalette::Button);
}

QVector<int> enabledItems(const QComboBox* combo)
{
    QVector<int> rows;
    const auto* model = qobject_cast<const QStandardItemModel*>(combo->model());
    for (int i = 0; model && i < combo->count(); ++i) {
        if (model->item(i)->isEnabled())
            rows << i;
    }
    return rows;
}

} // namespace

// The KHM generator page on the main window against the fake spectrum
// analyzer (outputs 0, -4, -8 and -14 dBm).
class TestPCKHMGenerator : public QObject {
    Q_OBJECT

    std::unique_ptr<KhmPagesFixture> _fixture;
    Ui_MainWindow* _ui = nullptr;

    // Chooses a mode on the combo and waits until the generator took it.
    bool chooseMode(int mode)
    {
        _ui->comb_khm_gen_mode->setCurrentIndex(mode);
        return QTest::qWaitFor(
            [this, mode] { return _ui->comb_khm_gen_mode->isEnabled() && generator()->getMode() == mode; }, WAIT_MS);
    }

    // "Through" pressed with the loop paused, and the capture's end.
    void captureThrough()
    {
        QVERIFY(chooseMode(S21));
        QCOMPARE(_ui->sw_khm_gen_options->currentIndex(), 1);
        QVERIFY(KhmPagesFixture::pauseSweep());
        QSignalSpy finished(SKHMCalibration::instance(), &SKHMCalibration::signalFinishedCalibration);
        QTest::mouseClick(_ui->b_khm_gen_do_through, Qt::LeftButton);
        QCOMPARE(buttonColor(_ui->b_khm_gen_do_through), QColor(Qt::yellow));
        QVERIFY(!_ui->b_khm_gen_do_through->isEnabled());
        QVERIFY(!_ui->b_khm_gen_remove_through->isEnabled());
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(SKHMCalibration::instance()->isCalibrated());
        QCOMPARE(buttonColor(_ui->b_khm_gen_do_through), QColor(Qt::green));
        QVERIFY(_ui->b_khm_gen_do_through->isEnabled());
        QVERIFY(_ui->b_khm_gen_remove_through->isEnabled());
    }

private slots:
    void init()
    {
        _fixture = std::make_unique<KhmPagesFixture>(KhmPagesFixture::Sweep::Running);
        _ui = _fixture->window()->ui();
    }
    void cleanup() { _fixture.reset(); }

    // Above 6.2 GHz only the -14 dBm output may be used; the current
    // output stays selected though disabled.
    void highTargetFrequencyAllowsOnlyTheLowOutput()
    {
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        QCOMPARE(page()->titleLabel()->text(), QStringLiteral("Generator"));
        QCOMPARE(_ui->comb_khm_gen_rfo->count(), 4);
        QCOMPARE(_ui->comb_khm_gen_rfo->itemText(0), QStringLiteral("0 dBm"));
        QCOMPARE(_ui->comb_khm_gen_rfo->itemText(3), QStringLiteral("-14 dBm"));
        QVERIFY(chooseMode(1));
        QVERIFY(_ui->le_khm_gen_target_freq->isEnabled());
        QVERIFY(_ui->comb_khm_gen_rfo->isEnabled());
        QCOMPARE(enabledItems(_ui->comb_khm_gen_rfo), QVector<int>({0, 1, 2, 3}));
        _ui->comb_khm_gen_rfo->setCurrentIndex(1);
        QCOMPARE(int(generator()->getRFOIndex()), 1);

        QLineEdit* freq = _ui->le_khm_gen_target_freq;
        freq->setFocus(Qt::MouseFocusReason);
        freq->selectAll();
        QTest::keyClicks(freq, QStringLiteral("7000"));
        QTest::keyClick(freq, Qt::Key_Return);
        QCOMPARE(generator()->getTargetFreq().hz(), 7000e6);
        QCOMPARE(freq->text(), QStringLiteral("7000.000"));
        QCOMPARE(enabledItems(_ui->comb_khm_gen_rfo), QVector<int>({3}));
        QCOMPARE(_ui->comb_khm_gen_rfo->currentIndex(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(_fixture->sweep()->generator().targetHz, quint64(7000e6), WAIT_MS);
    }

    // A capture turns "Through" yellow, then green with remove enabled;
    // a closed port ends the reference and the page shows it at once,
    // whichever of the page and the calibration service hears of the
    // close first.
    void closedPortEndsTheThroughReference_data()
    {
        QTest::addColumn<bool>("page_first");
        QTest::newRow("service first") << false;
        QTest::newRow("page first") << true;
    }
    void closedPortEndsTheThroughReference()
    {
        QFETCH(bool, page_first);
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        const QColor normal = page()->normalButtonColor();
        QVERIFY(normal != QColor(Qt::green));
        captureThrough();
        if (QTest::currentTestFailed())
            return;
        if (page_first) {
            // Connected again, the service hears of the close after the page.
            SKHMCalibration::instance()->unloadConnections();
            SKHMCalibration::instance()->loadConnections();
        }
        QSignalSpy closed(ZData::DM::SerialPort::instance(), &ZData::DM::SerialPort::signalClosed);
        _fixture->pty()->close();
        QVERIFY(closed.wait(WAIT_MS));
        QVERIFY(!SKHMCalibration::instance()->isCalibrated());
        QCOMPARE(buttonColor(_ui->b_khm_gen_do_through), normal);
        QVERIFY(!_ui->b_khm_gen_remove_through->isEnabled());
        QVERIFY(_ui->b_khm_gen_do_through->isEnabled());
    }

    // Remove, pressed while sweeping, takes the reference away at the end
    // of the iteration; the sweep goes on.
    void removeEndsTheReferenceAtTheIterationEnd()
    {
        QVERIFY(_fixture->plugAndStart());
        QVERIFY(_fixture->open(page()));
        captureThrough();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
        QSignalSpy finished(SKHMCalibration::instance(), &SKHMCalibration::signalFinishedCalibration);
        QTest::mouseClick(_ui->b_khm_gen_remove_through, Qt::LeftButton);
        QVERIFY(!_ui->b_khm_gen_remove_through->isEnabled());
        QVERIFY(!_ui->b_khm_gen_do_through->isEnabled());
        QVERIFY(finished.wait(WAIT_MS));
        QVERIFY(!SKHMCalibration::instance()->isCalibrated());
        QCOMPARE(buttonColor(_ui->b_khm_gen_do_through), page()->normalButtonColor());
        QVERIFY(!_ui->b_khm_gen_remove_through->isEnabled());
        QVERIFY(_ui->b_khm_gen_do_through->isEnabled());
        QVERIFY(!KhmPagesFixture::ds()->isPaused());
    }

    // Without RF outputs there is nothing to generate with: the menu
    // button is hidden and the generator is switched off on the device.
    void noRFOutputsHideThePageAndDisableTheGenerator()
    {
        FakeDeviceModel model = FakeDeviceModel::khm();
        model.options = QStringLiteral("SR=24000000,12000000000;PC=1000;BW=10,100,1000;RFI=0,10;MSCAN=1");
        QVERIFY(_fixture->plugAndStart(model));
        QVERIFY(page()->menuButton());
        QVERIFY(!page()->menuButton()->isVisible());
        QVERIFY(!page()->isPageAvailable());
        QCOMPARE(_ui->comb_khm_gen_rfo->count(), 0);
        QCOMPARE(int(generator()->getMode()), 0);
        QVERIFY(_fixture->sweep()->generatorSetups() > 0);
        QCOMPARE(_fixture->sweep()->generator().mode, FakeKhmSweep::GeneratorMode::Disabled);
    }

    // In S21 the sweep has one range shown by the first arrangement: the
    // window takes it and the charts page offers no other until S21 ends.
    void s21FixesTheFirstArrangement()
    {
        QVERIFY(_fixture->plugAndStart());
        const int four = KhmPagesFixture::fourViewArrangement();
        QVERIFY(four > 0);
        _fixture->window()->applyChartArrangement(four);
        QComboBox* arrangement = _ui->comb_khm_plots_arrangement_;
        QVERIFY(arrangement->isEnabled());
        QCOMPARE(arrangement->currentIndex(), four);

        QVERIFY(_fixture->open(page()));
        QVERIFY(chooseMode(S21));
        QCOMPARE(_fixture->window()->chartArrangement(), 0);
        QCOMPARE(arrangement->currentIndex(), 0);
        QVERIFY(!arrangement->isEnabled());
        QVERIFY(chooseMode(1));
        QVERIFY(arrangement->isEnabled());
    }
};

TESSALY_TEST_CLASS(TestPCKHMGenerator)
#include "tst_PCKHMGenerator.moc"
