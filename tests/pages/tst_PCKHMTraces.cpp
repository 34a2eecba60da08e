#include "KhmPagesFixture.h"
#include "TracesPageFiles.h"

#include "ui_MainWindow.h"

#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "support/ColorDialogAnswer.h"
#include "support/DialogSpy.h"
#include "support/FileDialogInput.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "ui/components/KHM/KHMTracesListEntry.h"
#include "ui/controllers/KHM/PCKHMTraces.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using Controller::KHM::PCKHMTraces;
using ZData::KHM::SKHMTraces;

namespace {

ZData::KHM::TrM::KHMTracesStore* store()
{
    return SKHMTraces::instance()->getTracesStore();
}

const QString S11 = QStringLiteral("S11 text file (*.s1p)");
const QString HOLDER = QStringLiteral("Holder");

// Holder modes as the holder combo lists them.
enum HolderMode { Off = 0, Minimum = 1, Maximum = 2, Average5 = 3, Average10 = 4 };

} // namespace

class TestPCKHMTraces : public QObject {
    Q_OBJECT

    TestSupport::KhmPagesFixture _fixture;
    PCKHMTraces* _page = nullptr;
    Ui_MainWindow* _ui = nullptr;

    QStringList seriesEntries() const
    {
        QStringList entries;
        for (int i = 0; i < _ui->comb_khm_add_mark_series->count(); ++i)
            entries << _ui->comb_khm_add_mark_series->itemText(i);
        return entries;
    }

    void saveToMemory(int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(_ui->b_khm_trace_save_memory, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_fixture.plugAndStart());
        _page = TestSupport::familyPage<PCKHMTraces>(ZData::EDeviceClasses::KHM);
        QVERIFY(_page);
        _ui = _fixture.window()->ui();
        _fixture.window()->openNavPage(_page->pageIndex());
        // The views are restored, and one selected, once the sweep's series are.
        QTRY_VERIFY_WITH_TIMEOUT(_fixture.selectedView(), TestSupport::KhmPagesFixture::WAIT_MS);
        QVERIFY(TestSupport::KhmPagesFixture::sweepOnce(_fixture.selectedView()->getTargetScanRange()));
    }

    void cleanupTestCase() { _fixture.unplug(); }

    void cleanup()
    {
        _ui->comb_khm_trace_holder->setCurrentIndex(Off);
        QTest::mouseClick(_ui->b_khm_remove_traces, Qt::LeftButton);
        store()->clearTraces();
    }

    // The save dialog offers the S11 text file alone; a name without a
    // suffix gets ".s1p", the file is written and the profile keeps its
    // folder.
    void saveOffersS1pAndRemembersTheFolder()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QTest::mouseClick(_ui->b_khm_trace_save_file, Qt::LeftButton);
        QFileDialog* dialog = _page->saveDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->nameFilters(), QStringList{S11});
        QCOMPARE(dialog->selectedNameFilter(), S11);
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("s1p"));
        TestSupport::chooseFile(dialog, QDir(folder.path()).filePath(QStringLiteral("sweep")));

        const QString written = QDir(folder.path()).filePath(QStringLiteral("sweep.s1p"));
        QVERIFY2(QFileInfo(written).size() > 0, qPrintable(written));
        QCOMPARE(dialog->directory().canonicalPath(), QDir(folder.path()).canonicalPath());
        QCOMPARE(store()->getTracesCount(), 0);

        QCOMPARE(TestSupport::savedGeneralValue(QStringLiteral("trace_save_path")),
                 QDir(folder.path()).canonicalPath());
    }

    // A folder of the profile that is gone: the dialogs open in the
    // family's traces folder, with a warning that names it.
    void missingFolderFallsBackToTheTracesFolder()
    {
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        QString gone;
        {
            QTemporaryDir folder;
            gone = folder.path();
        }
        settings->beginGroup(QStringLiteral("General"));
        settings->setValue(QStringLiteral("trace_save_path"), gone);
        settings->endGroup();
        TestSupport::LogCapture log;
        _page->restoreSettings();
        const QString fallback = store()->getTracesDir();
        QVERIFY(fallback.endsWith(QStringLiteral("/traces/KHM")));
        QVERIFY(log.contains(QtWarningMsg,
                             QStringLiteral(">> dir for trace_save_path cannot be accessed. Falling back to default "
                                            "path: ")
                                 + fallback));
        QCOMPARE(_page->saveDialog()->directory().absolutePath(), QDir(fallback).absolutePath());
        QCOMPARE(_page->holderSaveDialog()->directory().absolutePath(), QDir(fallback).absolutePath());
    }

    // A loaded file gets its row; six memory saves fill the store and take
    // loading and saving to memory away; a row's remove button gives them
    // back.
    void sixTracesFillTheStore()
    {
        TestSupport::DialogSpy dialogs;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = QDir(folder.path()).filePath(QStringLiteral("loaded.s1p"));
        QVERIFY(SKHMTraces::instance()->saveTraceFile(path, ZData::KHM::EKHMRangeNo::FIRST));
        QTest::mouseClick(_ui->b_khm_trace_load_file, Qt::LeftButton);
        QFileDialog* dialog = _page->loadDialog();
        QVERIFY(dialog->isVisible());
        TestSupport::chooseFile(dialog, path);
        QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.count() ? dialogs.last().text : QString()));
        QCOMPARE(store()->getTracesCount(), 1);
        QCOMPARE(store()->getTrace(0)->getName(), QStringLiteral("loaded"));

        saveToMemory(5);
        QCOMPARE(store()->getTracesCount(), 6);
        QCOMPARE(_page->traceEntries().size(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(_page->traceEntries().at(i)->traceIndex(), i);
            QCOMPARE(_page->traceEntries().at(i)->traceData(), store()->getTrace(i));
        }
        QVERIFY(!_ui->b_khm_trace_load_file->isEnabled());
        QVERIFY(!_ui->b_khm_trace_save_memory->isEnabled());
        QVERIFY(_ui->b_khm_trace_save_file->isEnabled());

        auto* remove = _page->traceEntries().at(1)->findChild<QPushButton*>(QStringLiteral("action_button"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 5);
        QCOMPARE(_page->traceEntries().size(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(_page->traceEntries().at(i)->traceData(), store()->getTrace(i));
        QVERIFY(_ui->b_khm_trace_load_file->isEnabled());
        QVERIFY(_ui->b_khm_trace_save_memory->isEnabled());

        QTest::mouseClick(_ui->b_khm_remove_traces, Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 0);
        QVERIFY(_page->traceEntries().isEmpty());
        QVERIFY(!_ui->b_khm_remove_traces->isEnabled());
    }

    // Every holder mode but off keeps exactly one "Holder" entry at the end
    // of the markers page's series combo, with the colour, palette and
    // refresh controls for minimum and maximum only; off removes it.
    void holderModeKeepsOneHolderEntry()
    {
        saveToMemory(1);
        const QString trace = store()->getTrace(0)->getName();
        const QString main = qtTrId("ql_pmark_comb_add_mark_series_main");
        struct Step {
            int mode;
            QStringList entries;
            bool controls;
        };
        const QVector<Step> steps{{Maximum, {main, trace, HOLDER}, true},
                                  {Average10, {main, trace, HOLDER}, false},
                                  {Minimum, {main, trace, HOLDER}, true},
                                  {Off, {main, trace}, false}};
        for (const Step& step : steps) {
            _ui->comb_khm_trace_holder->setCurrentIndex(step.mode);
            QCOMPARE(seriesEntries(), step.entries);
            QCOMPARE(SKHMTraces::instance()->getHolderMode(), quint8(step.mode));
            QCOMPARE(store()->getTraceHolder() != nullptr, step.mode != Off);
            QCOMPARE(_ui->b_khm_trace_holder_save_file->isVisible(), step.mode != Off);
            QCOMPARE(_ui->btn_khm_trace_holder_color->isVisible(), step.controls);
            QCOMPARE(_ui->b_khm_trace_holder_refresh->isVisible(), step.controls);
            QCOMPARE(_ui->l_khm_trace_holder_title_palette->isVisible(), step.controls);
        }
    }

    // The holder counts toward a full store: switching it off enables
    // loading and saving to memory again as soon as fewer than six entries
    // remain.
    void holderLeavingAFullStoreGivesRoom_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<bool>("room");
        QTest::newRow("five traces and the holder") << 5 << true;
        QTest::newRow("six traces and the holder") << 6 << false;
    }
    void holderLeavingAFullStoreGivesRoom()
    {
        QFETCH(int, traces);
        QFETCH(bool, room);
        saveToMemory(traces);
        _ui->comb_khm_trace_holder->setCurrentIndex(Maximum);
        QCOMPARE(store()->getTracesCount(), traces + 1);
        QVERIFY(!_ui->b_khm_trace_load_file->isEnabled());
        QVERIFY(!_ui->b_khm_trace_save_memory->isEnabled());

        _ui->comb_khm_trace_holder->setCurrentIndex(Off);
        QCOMPARE(store()->getTracesCount(), traces);
        QCOMPARE(_ui->b_khm_trace_load_file->isEnabled(), room);
        QCOMPARE(_ui->b_khm_trace_save_memory->isEnabled(), room);
    }

    // A holder stored before the traces leaves: every row's remove button
    // still removes its own trace.
    void rowsKeepTheirTracesWhenTheHolderLeaves()
    {
        _ui->comb_khm_trace_holder->setCurrentIndex(Maximum);
        saveToMemory(2);
        QCOMPARE(store()->getTracesCount(), 3);
        ZData::KHM::TrM::KHMTraceData* second = store()->getTrace(2);
        _ui->comb_khm_trace_holder->setCurrentIndex(Off);
        QCOMPARE(store()->getTracesCount(), 2);
        QCOMPARE(_page->traceEntries().size(), 2);

        auto* remove = _page->traceEntries().at(0)->findChild<QPushButton*>(QStringLiteral("action_button"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 1);
        QCOMPARE(store()->getTrace(0), second);
        QCOMPARE(_page->traceEntries().size(), 1);
        QCOMPARE(_page->traceEntries().at(0)->traceData(), second);
    }

    // The colour button picks the holder's custom colour for minimum and
    // maximum only.
    void holderColourForMinimumAndMaximumOnly_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("picked");
        QTest::newRow("maximum") << int(Maximum) << true;
        QTest::newRow("average 5") << int(Average5) << false;
    }
    void holderColourForMinimumAndMaximumOnly()
    {
        QFETCH(int, mode);
        QFETCH(bool, picked);
        SKHMTraces* service = SKHMTraces::instance();
        service->setHolderPalette(0);
        const QColor before = service->getHolderPaletteCustomColor();
        const QColor chosen = before == QColor(1, 2, 3) ? QColor(4, 5, 6) : QColor(1, 2, 3);
        _ui->comb_khm_trace_holder->setCurrentIndex(mode);
        TestSupport::ColorDialogAnswer::answerNext(chosen);
        QMetaObject::invokeMethod(_ui->btn_khm_trace_holder_color, "released");
        QCOMPARE(service->getHolderPaletteCustomColor(), picked ? chosen : before);
        QCOMPARE(service->getHolderPalette(), quint8(picked ? SKHMTraces::PALETTE_CUSTOM : 0));
        QCOMPARE(_ui->btn_khm_trace_holder_color->styleSheet().contains(chosen.name()), picked);
    }

    // A save the selected range's bandwidth index cannot stamp writes
    // nothing and says why, in one box.
    void refusedSaveTellsWhy()
    {
        TestSupport::DialogSpy dialogs;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        ZData::KHM::DS::KHMRangeSliced* range =
            ZData::KHM::SKHMDataScan::instance()->getRangeSliced(_fixture.selectedView()->getTargetScanRange());
        QVERIFY(range);
        const quint8 index = range->getBWIndex();
        range->setBWIndex(200);
        // A pass already held keeps the bandwidth it was measured with: the
        // range's own index stamps a range that holds none.
        ZData::KHM::SKHMDataScan::instance()->slotClearBuffersData(_fixture.selectedView()->getTargetScanRange());
        QTest::mouseClick(_ui->b_khm_trace_save_file, Qt::LeftButton);
        QFileDialog* dialog = _page->saveDialog();
        const bool shown = dialog->isVisible();
        const QString path = QDir(folder.path()).filePath(QStringLiteral("refused.s1p"));
        if (shown)
            TestSupport::chooseFile(dialog, path);
        range->setBWIndex(index);
        // The next tests save the range's pass.
        QVERIFY(TestSupport::KhmPagesFixture::sweepOnce(_fixture.selectedView()->getTargetScanRange()));
        QVERIFY(shown);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("trace is not saved: bandwidth 201 is not among the ")),
                 qPrintable(dialogs.last().text));
        QVERIFY(!QFileInfo::exists(path));
    }

    // Of a profile listing 40 files the first six entries are read, as the
    // WBQ traces do: a relative path is passed over, the files the reader
    // refuses are told in one box, and the page shows the two that loaded.
    void restoreReadsSixAndTellsTheRefusedOnce()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString good = QDir(folder.path()).filePath(QStringLiteral("sweep.s1p"));
        QVERIFY(SKHMTraces::instance()->saveTraceFile(good, _fixture.selectedView()->getTargetScanRange()));
        QStringList refused;
        QVERIFY(TestSupport::writeLoadedTracePaths(TestSupport::fortyTraceEntries(good, folder.path(), refused)));

        TestSupport::DialogSpy dialogs;
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(folder.path());
        SKHMTraces::instance()->restoreSettings();
        QDir::setCurrent(cwd);

        QCOMPARE(store()->getTracesCount(), 2);
        QCOMPARE(_page->traceEntries().size(), 2);
        QCOMPARE(SKHMTraces::instance()->getFailedTraceIndices(), (QVector<qint16>{1, 2, 4, 5}));
        QCOMPARE(dialogs.count(), 1);
        const QString text = dialogs.last().text;
        QVERIFY2(text.startsWith(QStringLiteral("some trace files listed in the profile were not loaded:")),
                 qPrintable(text));
        for (const QString& path : qAsConst(refused))
            QVERIFY2(text.contains(path), qPrintable(path));
    }
};

TESSALY_TEST_CLASS(TestPCKHMTraces)
#include "tst_PCKHMTraces.moc"
