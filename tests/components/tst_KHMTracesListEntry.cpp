#include "charts/KHM/KHMTraceSeriesStore.h"
#include "charts/KHM/ZKHMChartView.h"
#include "core/common/modules/UI.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/lm/TranslateRegistry.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/khm/SKHMDataScan.h"
#include "core/services/khm/SKHMTraces.h"
#include "core/services/khm/ds/KHMRangeSliced.h"
#include "core/services/khm/trm/KHMTraceData.h"
#include "core/services/khm/trm/KHMTracesStore.h"
#include "support/KhmChartViewsFixture.h"
#include "support/TestRegistry.h"
#include "ui/components/KHM/KHMChartTracesListEntry.h"
#include "ui/components/KHM/KHMTracesListEntry.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Ui::Components::KHM::KHMChartTracesListEntry;
using Ui::Components::KHM::KHMTracesListEntry;
using ZChart::KHM::KHMTraceSeriesStore;
using ZChart::KHM::ZKHMChartView;
using ZData::KHM::DS::KHMScanPoint;
using ZData::KHM::TrM::KHMTraceData;

namespace {

ZData::KHM::TrM::KHMTracesStore* traces()
{
    return ZData::KHM::SKHMTraces::instance()->getTracesStore();
}

QPushButton* actionButton(QWidget* row)
{
    return row->findChild<QPushButton*>(QStringLiteral("action_button"));
}

QPushButton* saveButton(QWidget* row)
{
    return row->findChild<QPushButton*>(QStringLiteral("save_button"));
}

QLabel* nameLabel(QWidget* row)
{
    return row->findChild<QLabel*>(QStringLiteral("name_label"));
}

bool showsIcon(QPushButton* button, const QString& path)
{
    const QSize size(28, 28);
    return button->icon().pixmap(size).toImage() == ZCore::UtilityModules::UI::loadIcon(path).pixmap(size).toImage();
}

// A trace of 101 points over 100..200 MHz, held in memory.
KHMTraceData* memoryTrace()
{
    auto* trace = new KHMTraceData(ZCore::TFrequency(100.0, ZCore::TFrequency::MHz),
                                   ZCore::TFrequency(200.0, ZCore::TFrequency::MHz), 101);
    QVector<KHMScanPoint>& points = trace->getPoints();
    for (int i = 0; i < 101; ++i)
        points.append(KHMScanPoint{float(100 + i), -40.0f - float(i) / 10.0f});
    trace->makeMemoryName();
    return trace;
}

} // namespace

// Rows of the KHM traces and charts pages, bound to traces of the KHM
// traces store, offscreen, with the fake spectrum analyzer plugged in.
class TestKHMTracesListEntry : public QObject {
    Q_OBJECT

    QTemporaryDir _folder;
    TestSupport::KhmChartViewsFixture* _fixture = nullptr;
    std::vector<std::unique_ptr<KHMTracesListEntry>> _rows;

    // A row built and bound as the pages bind it, shown.
    template <typename Row>
    Row* boundRow(int trace_index)
    {
        auto* row = new Row(int(_rows.size()));
        _rows.emplace_back(row);
        row->create();
        row->setTraceIndex(trace_index);
        row->setTraceData(trace_index >= 0 ? traces()->getTrace(trace_index) : nullptr);
        row->show();
        return row;
    }

    // A stored trace tied to a file "<name>.s1p", so it takes the file's
    // name.
    void storeFileTrace(const QString& name)
    {
        QFile file(QDir(_folder.path()).filePath(name + QStringLiteral(".s1p")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        KHMTraceData* trace = memoryTrace();
        trace->setFileInfo(file);
        trace->updateNameFromFile();
        QVERIFY(traces()->addTrace(trace));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_folder.isValid());
        _fixture = new TestSupport::KhmChartViewsFixture(this);
        // Saving a trace writes the instrument's bandwidth into the file.
        QVERIFY(_fixture->setUp());
        QVERIFY(traces());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    void cleanup()
    {
        _rows.clear();
        traces()->clearTraces();
    }

    // A memory trace's row offers the S11 text file alone; saving through
    // it writes the file with the suffix added, ties the trace to it and
    // hides the save button without the page doing anything.
    void memoryTraceIsSavedThroughItsRow()
    {
        QVERIFY(traces()->addTrace(memoryTrace()));
        KHMTracesListEntry* row = boundRow<KHMTracesListEntry>(0);
        QVERIFY(saveButton(row)->isVisible());
        QFileDialog* dialog = row->saveDialog();
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("S11 text file (*.s1p)")});
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("S11 text file (*.s1p)"));
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("s1p"));

        QTest::mouseClick(saveButton(row), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        dialog->setDirectory(_folder.path());
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(QStringLiteral("kept"));
        static_cast<QDialog*>(dialog)->accept();

        const QString written = QDir(_folder.path()).filePath(QStringLiteral("kept.s1p"));
        QVERIFY2(QFileInfo(written).size() > 0, qPrintable(written));
        QVERIFY(traces()->getTrace(0)->isLoadedFromFile());
        QVERIFY(!saveButton(row)->isVisible());
        QCOMPARE(nameLabel(row)->text(), QStringLiteral("kept"));
        QCOMPARE(dialog->directory().canonicalPath(), QDir(_folder.path()).canonicalPath());
    }

    // The remove button removes the row's own trace; a row without a trace
    // removes nothing.
    void removeButtonRemovesItsTrace_data()
    {
        QTest::addColumn<int>("row_index");
        QTest::addColumn<int>("left");
        QTest::newRow("trace 1 of 3") << 1 << 2;
        QTest::newRow("no trace") << -1 << 3;
    }
    void removeButtonRemovesItsTrace()
    {
        QFETCH(int, row_index);
        QFETCH(int, left);
        QVector<KHMTraceData*> stored;
        for (int i = 0; i < 3; ++i) {
            stored << memoryTrace();
            QVERIFY(traces()->addTrace(stored.last()));
        }
        KHMTracesListEntry* row = boundRow<KHMTracesListEntry>(row_index);
        QTest::mouseClick(actionButton(row), Qt::LeftButton);
        QCOMPARE(traces()->getTracesCount(), left);
        if (row_index >= 0) {
            QCOMPARE(traces()->getTrace(0), stored.at(0));
            QCOMPARE(traces()->getTrace(1), stored.at(2));
        }
    }

    // Names come from file names, which may hold markup: the row shows
    // them as typed, never as rich text.
    void fileNamesShowAsPlainText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("tags") << QStringLiteral("<u>a");
        QTest::newRow("line break") << QStringLiteral("a<br>b");
    }
    void fileNamesShowAsPlainText()
    {
        QFETCH(QString, name);
        storeFileTrace(name);
        KHMTracesListEntry* row = boundRow<KHMTracesListEntry>(0);
        QLabel* label = nameLabel(row);
        QCOMPARE(label->text(), name);
        QVERIFY(!saveButton(row)->isVisible());
        // Shown as rich text the markup would take no room.
        QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(name));
    }

    // On the charts page the row's button shows and toggles the visibility
    // of the trace's series on one view, in the series colour; it never
    // offers saving, and once given back the series no longer reaches it.
    void chartRowTogglesItsSeries()
    {
        ZKHMChartView* view = _fixture->addView(0);
        QVERIFY(view);
        QVERIFY(traces()->addTrace(memoryTrace()));
        QCOMPARE(view->getTraceSeriesCount(), 1);
        KHMTraceSeriesStore* series = view->getTraceSeriesStore(0);

        auto* row = new KHMChartTracesListEntry(0);
        _rows.emplace_back(row);
        row->create();
        row->setTraceIndex(0);
        row->setChartView(view);
        row->setTraceData(traces()->getTrace(0));
        row->setSeriesStore(series);
        row->show();
        QVERIFY(!saveButton(row)->isVisible());
        QVERIFY(!row->saveDialog());
        QVERIFY(series->isVisible());
        QVERIFY(showsIcon(actionButton(row), QStringLiteral(":/ui/shown")));
        QCOMPARE(actionButton(row)->palette().color(QPalette::Button), series->getColor());

        QTest::mouseClick(actionButton(row), Qt::LeftButton);
        QVERIFY(!series->isVisible());
        QVERIFY(showsIcon(actionButton(row), QStringLiteral(":/ui/hidden")));
        QTest::mouseClick(actionButton(row), Qt::LeftButton);
        QVERIFY(series->isVisible());
        QVERIFY(showsIcon(actionButton(row), QStringLiteral(":/ui/shown")));

        row->resetForReuse();
        series->setVisible(false);
        QVERIFY(showsIcon(actionButton(row), QStringLiteral(":/ui/shown")));
        QCOMPARE(traces()->getTracesCount(), 1);
        _rows.clear();
        _fixture->removeViews();
    }
};

TESSALY_TEST_CLASS(TestKHMTracesListEntry)
#include "tst_KHMTracesListEntry.moc"
