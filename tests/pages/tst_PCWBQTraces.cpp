#include "WbqPagesFixture.h"
#include "TracesPageFiles.h"

#include "ui_MainWindow.h"

#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "support/DialogSpy.h"
#include "support/FileDialogInput.h"
#include "support/TestRegistry.h"
#include "ui/components/WBQ/WBQTracesListEntry.h"
#include "ui/controllers/WBQ/PCWBQTraces.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using Controller::WBQ::PCWBQTraces;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::SWBQTraces;

namespace {

ZData::WBQ::TrM::WBQTracesStore* store()
{
    return SWBQTraces::instance()->getTracesStore();
}

const QString S11 = QStringLiteral("S11 text file (*.s1p)");
const QString S21_ONLY = QStringLiteral("S21-only text file (*.s21p)");
const QString S21 = QStringLiteral("S21 text file (*.s2p)");

} // namespace

class TestPCWBQTraces : public QObject {
    Q_OBJECT

    TestSupport::WbqPagesFixture _fixture;
    PCWBQTraces* _page = nullptr;
    Ui_MainWindow* _ui = nullptr;
    quint16 _channel_before = 0;

    // Saves the sweep through the page's button and dialog.
    bool saveThroughDialog(const QString& path)
    {
        QTest::mouseClick(_ui->b_wbq_trace_save_file, Qt::LeftButton);
        QFileDialog* dialog = _page->saveDialog();
        if (!dialog->isVisible())
            return false;
        TestSupport::chooseFile(dialog, path);
        return !dialog->isVisible();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_fixture.plugAndStart());
        _page = TestSupport::familyPage<PCWBQTraces>(ZData::EDeviceClasses::VNA_WBQ);
        QVERIFY(_page);
        _ui = _fixture.window()->ui();
        _fixture.window()->openNavPage(_page->pageIndex());
        QVERIFY(TestSupport::WbqPagesFixture::sweepOnce());
        _channel_before = SWBQDataScan::instance()->getActiveScanChannel();
    }

    void cleanupTestCase()
    {
        SWBQDataScan::instance()->setActiveScanChannel(static_cast<EWBQScanChannels>(_channel_before));
        _fixture.unplug();
    }

    void cleanup() { store()->slotClearTraces(); }

    void saveOffersFiltersPerChannelAndRemembersTheFolder_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("both") << 0 << QStringList{S11, S21_ONLY, S21} << QStringLiteral("s2p");
        QTest::newRow("S11") << 1 << QStringList{S11} << QStringLiteral("s1p");
        QTest::newRow("S21") << 2 << QStringList{S21_ONLY} << QStringLiteral("s21p");
    }
    // The save dialog offers the formats the measured channels fill, a name
    // without a suffix takes the selected one, the file is written and the
    // profile keeps its folder.
    void saveOffersFiltersPerChannelAndRemembersTheFolder()
    {
        QFETCH(int, channel);
        QFETCH(QStringList, filters);
        QFETCH(QString, suffix);
        SWBQDataScan::instance()->setActiveScanChannel(static_cast<EWBQScanChannels>(channel));
        // A file is written only with the points its lines need.
        QVERIFY(TestSupport::WbqPagesFixture::sweepOnce());
        QTemporaryDir folder;
        QVERIFY(folder.isValid());

        QTest::mouseClick(_ui->b_wbq_trace_save_file, Qt::LeftButton);
        QFileDialog* dialog = _page->saveDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->nameFilters(), filters);
        QCOMPARE(dialog->selectedNameFilter(), filters.last());
        QCOMPARE(dialog->defaultSuffix(), suffix);
        TestSupport::chooseFile(dialog, QDir(folder.path()).filePath(QStringLiteral("sweep")));

        const QString written = QDir(folder.path()).filePath(QStringLiteral("sweep.") + suffix);
        QVERIFY2(QFileInfo(written).size() > 0, qPrintable(written));
        QCOMPARE(dialog->directory().canonicalPath(), QDir(folder.path()).canonicalPath());

        QCOMPARE(TestSupport::savedGeneralValue(QStringLiteral("trace_save_path")),
                 QDir(folder.path()).canonicalPath());
    }

    // Six loads fill the store and the list; the sixth disables loading
    // and saving to memory; removing them all gives both back.
    void loadingSixTracesFillsTheStore()
    {
        TestSupport::DialogSpy dialogs;
        SWBQDataScan::instance()->setActiveScanChannel(EWBQScanChannels::BOTH);
        QVERIFY(TestSupport::WbqPagesFixture::sweepOnce());
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = QDir(folder.path()).filePath(QStringLiteral("trace.s2p"));
        QVERIFY(saveThroughDialog(path));
        QVERIFY(QFileInfo::exists(path));

        QFileDialog* dialog = _page->loadDialog();
        for (int i = 0; i < 6; ++i) {
            QVERIFY(_ui->b_wbq_trace_load_file->isEnabled());
            QTest::mouseClick(_ui->b_wbq_trace_load_file, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            if (i == 0)
                QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("All files (*)"));
            TestSupport::chooseFile(dialog, path);
        }
        QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.count() ? dialogs.last().text : QString()));
        QCOMPARE(store()->getTracesCount(), 6);
        QCOMPARE(_page->traceEntries().size(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(_page->traceEntries().at(i)->traceIndex(), i);
            QCOMPARE(_page->traceEntries().at(i)->traceData(), store()->getTrace(i));
        }
        QVERIFY(!_ui->b_wbq_trace_load_file->isEnabled());
        QVERIFY(!_ui->b_wbq_trace_save_memory->isEnabled());
        QVERIFY(_ui->b_wbq_remove_traces->isEnabled());
        QCOMPARE(dialog->directory().canonicalPath(), QDir(folder.path()).canonicalPath());

        store()->removeTrace(1);
        QCOMPARE(_page->traceEntries().size(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(_page->traceEntries().at(i)->traceData(), store()->getTrace(i));
        QVERIFY(_ui->b_wbq_trace_load_file->isEnabled());

        QTest::mouseClick(_ui->b_wbq_remove_traces, Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 0);
        QVERIFY(_page->traceEntries().isEmpty());
        QVERIFY(_ui->b_wbq_trace_load_file->isEnabled());
        QVERIFY(_ui->b_wbq_trace_save_memory->isEnabled());
        QVERIFY(!_ui->b_wbq_remove_traces->isEnabled());
    }

    // A save the device's bandwidths cannot stamp writes nothing and says
    // why, in one box.
    void refusedSaveTellsWhy()
    {
        TestSupport::DialogSpy dialogs;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        SWBQDataScan::instance()->setActiveScanChannel(EWBQScanChannels::S11);
        ZData::WBQ::SWBQCalibration* calib = ZData::WBQ::SWBQCalibration::instance();
        const quint8 index = calib->getBandwidthIdx();
        calib->setBandwidthIdx(200);
        const QString path = QDir(folder.path()).filePath(QStringLiteral("refused.s1p"));
        const bool closed = saveThroughDialog(path);
        calib->setBandwidthIdx(index);
        QVERIFY(closed);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("trace is not saved: bandwidth 201 is not among the ")),
                 qPrintable(dialogs.last().text));
        QVERIFY(!QFileInfo::exists(path));
    }

    // Of a profile listing 40 files the first six entries are read: a
    // relative path is passed over, the files a reader refuses are told in
    // one box, and the page shows the two that loaded.
    void restoreReadsSixAndTellsTheRefusedOnce()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString good = QDir(folder.path()).filePath(QStringLiteral("sweep.s1p"));
        SWBQDataScan::instance()->setActiveScanChannel(EWBQScanChannels::S11);
        // A channel change starts the sweep's data afresh.
        QVERIFY(TestSupport::WbqPagesFixture::sweepOnce());
        QVERIFY(SWBQTraces::instance()->saveTraceFile(good));
        QStringList refused;
        QVERIFY(TestSupport::writeLoadedTracePaths(TestSupport::fortyTraceEntries(good, folder.path(), refused)));

        TestSupport::DialogSpy dialogs;
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(folder.path());
        SWBQTraces::instance()->restoreSettings();
        QDir::setCurrent(cwd);

        QCOMPARE(store()->getTracesCount(), 2);
        QCOMPARE(_page->traceEntries().size(), 2);
        QCOMPARE(SWBQTraces::instance()->getIgnoredIndices(), (QVector<qint16>{1, 2, 4, 5}));
        QCOMPARE(dialogs.count(), 1);
        const QString text = dialogs.last().text;
        QVERIFY2(text.startsWith(QStringLiteral("some trace files listed in the profile were not loaded:")),
                 qPrintable(text));
        for (const QString& path : qAsConst(refused))
            QVERIFY2(text.contains(path), qPrintable(path));
    }
    // A start whose restore tells a listed trace file that is gone: the
    // box runs the event loop before the views have restored, and the view
    // the profile selects is selected after them, so the charts page finds
    // the settings page of its chart type (it once asked with none).
    void startWithAGoneTraceFileAssertsNothing()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString gone = QDir(folder.path()).filePath(QStringLiteral("gone.s1p"));
        QVERIFY(SWBQTraces::instance()->saveTraceFile(gone));
        QVERIFY(SWBQTraces::instance()->readTraceFile(gone));

        QStringList boxes;
        const QStringList asserts =
            TestSupport::assertsOfAStartWithBoxes(ZData::EDeviceClasses::VNA_WBQ, gone, boxes);
        QVERIFY2(boxes.join(QLatin1Char('\n')).contains(gone), qPrintable(boxes.join(QLatin1Char('\n'))));
        QVERIFY2(asserts.isEmpty(), qPrintable(asserts.join(QLatin1Char('\n'))));
        QVERIFY(_fixture.window()->selectedChartView());
    }
};

TESSALY_TEST_CLASS(TestPCWBQTraces)
#include "tst_PCWBQTraces.moc"
