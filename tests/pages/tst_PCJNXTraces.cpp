#include "JnxPagesFixture.h"
#include "TracesPageFiles.h"

#include "ui_MainWindow.h"

#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/JNX/trm/JNXTraceData.h"
#include "support/DialogSpy.h"
#include "support/FileDialogInput.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "ui/components/JNX/JNXTracesListEntry.h"
#include "ui/controllers/JNX/PCJNXTraces.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

using Controller::JNX::PCJNXTraces;
using ZData::JNX::SJNXDataScan;
using ZData::JNX::SJNXTraces;

namespace {

ZData::JNX::TrM::JNXTracesStore* store()
{
    return SJNXTraces::instance()->getTracesStore();
}

const QString ALL_FILES = QStringLiteral("All files (*)");
const QString S11 = QStringLiteral("S11 text file (*.s1p)");

} // namespace

class TestPCJNXTraces : public QObject {
    Q_OBJECT

    TestSupport::JnxPagesFixture _fixture;
    PCJNXTraces* _page = nullptr;
    Ui_MainWindow* _ui = nullptr;

    // Loads the file through the page's button and dialog.
    void loadThroughDialog(const QString& path)
    {
        QTest::mouseClick(_ui->b_jnx_trace_load_file, Qt::LeftButton);
        QFileDialog* dialog = _page->loadDialog();
        QVERIFY(dialog->isVisible());
        TestSupport::chooseFile(dialog, path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_fixture.plugAndStart());
        _page = TestSupport::familyPage<PCJNXTraces>(ZData::EDeviceClasses::VNA_JNX);
        QVERIFY(_page);
        _ui = _fixture.window()->ui();
        _fixture.window()->openNavPage(_page->pageIndex());
        QVERIFY(TestSupport::JnxPagesFixture::sweepOnce());
    }

    void cleanupTestCase() { _fixture.unplug(); }

    void cleanup() { store()->slotClearTraces(); }

    // The save dialog offers the S11 text file alone; a name without a
    // suffix gets ".s1p", the sweep is written and the profile keeps the
    // folder of the last save.
    void saveOffersS1pAndRemembersTheFolder()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QTest::mouseClick(_ui->b_jnx_trace_save_file, Qt::LeftButton);
        QFileDialog* dialog = _page->saveDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->nameFilters(), QStringList{S11});
        QCOMPARE(dialog->selectedNameFilter(), S11);
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("s1p"));
        TestSupport::chooseFile(dialog, QDir(folder.path()).filePath(QStringLiteral("sweep")));

        const QString written = QDir(folder.path()).filePath(QStringLiteral("sweep.s1p"));
        QVERIFY2(QFileInfo(written).size() > 0, qPrintable(written));
        QCOMPARE(store()->getTracesCount(), 0);
        QCOMPARE(TestSupport::savedGeneralValue(QStringLiteral("trace_save_path")),
                 QDir(folder.path()).canonicalPath());
    }

    // The load dialog lists every file but starts on the S11 text file.
    void loadOffersAllFilesWithS11Selected()
    {
        QTest::mouseClick(_ui->b_jnx_trace_load_file, Qt::LeftButton);
        QFileDialog* dialog = _page->loadDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->nameFilters(), (QStringList{ALL_FILES, S11}));
        QCOMPARE(dialog->selectedNameFilter(), S11);
        dialog->reject();
    }

    // A load folder of the profile that is gone: the load dialog opens in
    // the family's traces folder, with a warning that names it, and the
    // next save of the profile keeps that folder.
    void missingLoadFolderFallsBackToTheTracesFolder()
    {
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        QString gone;
        {
            QTemporaryDir folder;
            gone = folder.path();
        }
        settings->beginGroup(QStringLiteral("General"));
        settings->setValue(QStringLiteral("trace_load_path"), gone);
        settings->endGroup();
        TestSupport::LogCapture log;
        _page->restoreSettings();
        const QString fallback = store()->getTracesDir();
        QVERIFY(!fallback.isEmpty());
        QVERIFY(log.contains(QtWarningMsg,
                             QStringLiteral(">> dir for trace_load_path cannot be accessed. Falling back to default "
                                            "path: ")
                                 + fallback));
        QCOMPARE(_page->loadDialog()->directory().absolutePath(), QDir(fallback).absolutePath());
        QCOMPARE(TestSupport::savedGeneralValue(QStringLiteral("trace_load_path")), QDir(fallback).canonicalPath());
    }

    // A loaded file gets its row; six traces take loading and saving to
    // memory away; a row's remove button gives them back and the rows left
    // are numbered 0 to 4; removing all frees every row.
    void sixTracesFillTheStore()
    {
        TestSupport::DialogSpy dialogs;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = QDir(folder.path()).filePath(QStringLiteral("loaded.s1p"));
        QVERIFY(SJNXTraces::instance()->saveTraceFile(path));
        loadThroughDialog(path);
        QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.count() ? dialogs.last().text : QString()));
        QCOMPARE(store()->getTracesCount(), 1);
        QCOMPARE(_page->loadDialog()->directory().canonicalPath(), QDir(folder.path()).canonicalPath());

        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(_ui->b_jnx_trace_save_memory, Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 6);
        QCOMPARE(_page->traceEntries().size(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(_page->traceEntries().at(i)->traceIndex(), i);
            QCOMPARE(_page->traceEntries().at(i)->traceData(), store()->getTrace(i));
        }
        QVERIFY(!_ui->b_jnx_trace_load_file->isEnabled());
        QVERIFY(!_ui->b_jnx_trace_save_memory->isEnabled());
        QVERIFY(_ui->b_jnx_remove_traces->isEnabled());

        ZData::JNX::TrM::JNXTraceData* second = store()->getTrace(1);
        auto* remove = _page->traceEntries().at(1)->findChild<QPushButton*>(QStringLiteral("action_button"));
        QVERIFY(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 5);
        QCOMPARE(_page->traceEntries().size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(_page->traceEntries().at(i)->traceIndex(), i);
            QCOMPARE(_page->traceEntries().at(i)->traceData(), store()->getTrace(i));
            QVERIFY(_page->traceEntries().at(i)->traceData() != second);
        }
        QVERIFY(_ui->b_jnx_trace_load_file->isEnabled());
        QVERIFY(_ui->b_jnx_trace_save_memory->isEnabled());

        // The last row removes the last trace, not a neighbour.
        ZData::JNX::TrM::JNXTraceData* fifth = store()->getTrace(4);
        QTest::mouseClick(_page->traceEntries().at(4)->findChild<QPushButton*>(QStringLiteral("action_button")),
                          Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY(store()->getTrace(i) != fifth);

        QTest::mouseClick(_ui->b_jnx_remove_traces, Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 0);
        QVERIFY(_page->traceEntries().isEmpty());
        QCOMPARE(_ui->vl_jnx_loaded_traces->count(), 0);
        QVERIFY(!_ui->b_jnx_remove_traces->isEnabled());
        QVERIFY(_ui->b_jnx_trace_load_file->isEnabled());
    }

    // A file name with markup characters is shown as it is, never rendered.
    void traceNamesFromFilesArePlainText()
    {
        TestSupport::DialogSpy dialogs;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString name = QStringLiteral("<b>bold &amp; wide");
        const QString path = QDir(folder.path()).filePath(name + QStringLiteral(".s1p"));
        QVERIFY(SJNXTraces::instance()->saveTraceFile(path));
        loadThroughDialog(path);
        QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.count() ? dialogs.last().text : QString()));
        QCOMPARE(_page->traceEntries().size(), 1);
        auto* label = _page->traceEntries().at(0)->findChild<QLabel*>(QStringLiteral("name_label"));
        QVERIFY(label);
        QCOMPARE(label->text(), name);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // CW mode takes the page's menu button away and gives it back.
    void cwModeDisablesTheMenuButton()
    {
        SJNXDataScan* ds = SJNXDataScan::instance();
        QVERIFY(_page->menuButton());
        ds->setUseCWMode(true);
        QVERIFY(!_page->menuButton()->isEnabled());
        ds->setUseCWMode(false);
        QVERIFY(_page->menuButton()->isEnabled());
        ds->setIsPaused(true, true);
        QVERIFY(QTest::qWaitFor([] { return ZData::DM::CommandQueue::instance()->isEmpty(); },
                                TestSupport::JnxPagesFixture::WAIT_MS));
    }

    // Leaving the class with a full store and coming back: the page shows
    // the new store's state (memory traces are not kept), not the buttons
    // the full store had disabled.
    void classChangeShowsTheNewStore()
    {
        for (int i = 0; i < 6; ++i)
            QTest::mouseClick(_ui->b_jnx_trace_save_memory, Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 6);
        QVERIFY(!_ui->b_jnx_trace_load_file->isEnabled());

        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_JNX);
        QVERIFY(store());
        QCOMPARE(store()->getTracesCount(), 0);
        QVERIFY(_page->traceEntries().isEmpty());
        QVERIFY(_ui->b_jnx_trace_load_file->isEnabled());
        QVERIFY(_ui->b_jnx_trace_save_memory->isEnabled());
        QVERIFY(!_ui->b_jnx_remove_traces->isEnabled());

        // The new class knows nothing of the instrument until it connects
        // again, as after a real class change.
        _fixture.unplug();
        QVERIFY(_fixture.plugAndStart());
        QVERIFY(TestSupport::JnxPagesFixture::sweepOnce());
    }

    // A save whose bandwidth index the device's list does not hold (a
    // profile of another model) writes nothing and says why, in one box.
    void refusedSaveTellsWhy()
    {
        TestSupport::DialogSpy dialogs;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        ZData::JNX::SJNXCalibration* calib = ZData::JNX::SJNXCalibration::instance();
        const quint8 index = calib->getBandwidthIdx();
        calib->setBandwidthIdx(200);
        QTest::mouseClick(_ui->b_jnx_trace_save_file, Qt::LeftButton);
        QFileDialog* dialog = _page->saveDialog();
        const bool shown = dialog->isVisible();
        const QString path = QDir(folder.path()).filePath(QStringLiteral("refused.s1p"));
        if (shown)
            TestSupport::chooseFile(dialog, path);
        calib->setBandwidthIdx(index);
        QVERIFY(shown);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().icon, QMessageBox::Warning);
        QVERIFY2(dialogs.last().text.startsWith(QStringLiteral("trace is not saved: bandwidth 201 is not among the ")),
                 qPrintable(dialogs.last().text));
        QVERIFY(!QFileInfo::exists(path));
    }

    // A profile listing 41 files of which the first six entries are read:
    // a copy of a trace under another suffix loads, as the reader takes it
    // by its content, a relative path is passed over with a log line, the
    // files a reader refuses are told in one box, and the page shows the
    // three that loaded. An oversized file past the
    // sixth entry is not read, so it is not told.
    void restoreReadsSixAndTellsTheRefusedOnce()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString good = QDir(folder.path()).filePath(QStringLiteral("sweep.s1p"));
        QVERIFY(SJNXTraces::instance()->saveTraceFile(good));
        QStringList refused;
        QStringList entries = TestSupport::fortyTraceEntries(good, folder.path(), refused);
        const QString other_suffix = QDir(folder.path()).filePath(QStringLiteral("other.s2p"));
        QVERIFY(QFile::copy(good, other_suffix));
        entries.insert(1, other_suffix);
        const QString unread = refused.takeLast();
        QVERIFY(TestSupport::writeLoadedTracePaths(entries));

        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture log;
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(folder.path());
        SJNXTraces::instance()->restoreSettings();
        QDir::setCurrent(cwd);

        QCOMPARE(store()->getTracesCount(), 3);
        QCOMPARE(_page->traceEntries().size(), 3);
        QCOMPARE(store()->getTrace(0)->getName(), QStringLiteral("good0"));
        QCOMPARE(store()->getTrace(1)->getName(), QStringLiteral("other"));
        QCOMPARE(store()->getTrace(2)->getName(), QStringLiteral("good3"));
        QCOMPARE(SJNXTraces::instance()->getFailedIndexes(), (QVector<qint16>{2, 3, 5}));
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("settings list 41 trace files, only the first 6 are loaded")));
        QCOMPARE(dialogs.count(), 1);
        const QString text = dialogs.last().text;
        QVERIFY2(text.startsWith(QStringLiteral("some trace files listed in the profile were not loaded:")),
                 qPrintable(text));
        for (const QString& path : qAsConst(refused))
            QVERIFY2(text.contains(path), qPrintable(path));
        QVERIFY2(!text.contains(unread), qPrintable(text));
        QVERIFY2(!text.contains(other_suffix), qPrintable(text));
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
        QVERIFY(SJNXTraces::instance()->saveTraceFile(gone));
        QVERIFY(SJNXTraces::instance()->readTraceFile(gone));

        QStringList boxes;
        const QStringList asserts =
            TestSupport::assertsOfAStartWithBoxes(ZData::EDeviceClasses::VNA_JNX, gone, boxes);
        QVERIFY2(boxes.join(QLatin1Char('\n')).contains(gone), qPrintable(boxes.join(QLatin1Char('\n'))));
        QVERIFY2(asserts.isEmpty(), qPrintable(asserts.join(QLatin1Char('\n'))));
        QVERIFY(_fixture.window()->selectedChartView());
    }
};

TESSALY_TEST_CLASS(TestPCJNXTraces)
#include "tst_PCJNXTraces.moc"
