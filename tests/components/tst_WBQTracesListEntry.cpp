#include "charts/WBQ/WBQChartSeriesList.h"
#include "charts/WBQ/WBQTraceSeriesStore.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "core/common/ObjectPool.h"
#include "core/common/modules/UI.h"
#include "core/managers/MLocalization.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "support/TestEnvironment.h"
#include "support/TestRegistry.h"
#include "support/WbqChartViewsFixture.h"
#include "ui/components/WBQ/WBQChartTracesListEntry.h"
#include "ui/components/WBQ/WBQTracesListEntry.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::WBQTraceSeriesStore;
using ZChart::WBQ::ZWBQChartView;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQTraces;
using ZData::WBQ::TrM::WBQTraceData;
using ZData::WBQ::TrM::WBQTracesStore;
using Ui::Components::WBQ::WBQChartTracesListEntry;
using Ui::Components::WBQ::WBQTracesListEntry;

namespace {

WBQTracesStore* store()
{
    return SWBQTraces::instance()->getTracesStore();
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

QString homeFile(const QString& name)
{
    return QDir(TestSupport::TestEnvironment::instance().homePath()).filePath(name);
}

// The list of a traces or charts page: a pool of six rows built once, a
// row bound for every listed trace and given back when the trace goes,
// the remaining rows renumbered.
template <typename Entry>
class TraceRows {
public:
    TraceRows()
        : _pool(WBQTracesStore::MAX_TRACES)
    {
        _list.setLayout(new QVBoxLayout());
        for (int i = 0; i < WBQTracesStore::MAX_TRACES; ++i) {
            Entry* row = _pool.acquire();
            row->create();
            _all << row;
        }
        _pool.releaseAll();
        _list.show();
    }

    // Adds, removes and clears rows on the source's trace signals, as a
    // page does, until these rows are deleted.
    template <typename Source, typename Bind>
    void follow(Source* source, Bind bind)
    {
        QObject::connect(source, &Source::signalLoadedTrace, &_context,
                         [this, bind](int idx) { add(idx, bind); });
        QObject::connect(source, &Source::signalRemovingTrace, &_context, [this](int idx) { remove(idx); });
        QObject::connect(source, &Source::signalClearingTraces, &_context, [this] { clear(); });
    }

    // bind(row, index) fills the row; a false result gives it back.
    void add(int trace_index, const std::function<bool(Entry*, int)>& bind)
    {
        Entry* row = _pool.acquire();
        _list.layout()->addWidget(row);
        if (!bind(row, trace_index)) {
            _pool.release(row);
            return;
        }
        row->show();
        _rows << row;
    }

    void remove(int trace_index)
    {
        for (int i = 0; i < _rows.size(); ++i) {
            if (_rows.at(i)->traceIndex() == trace_index) {
                _pool.release(_rows.takeAt(i));
                break;
            }
        }
        for (Entry* row : qAsConst(_rows)) {
            if (row->traceIndex() > trace_index)
                row->setTraceIndex(row->traceIndex() - 1);
        }
    }

    void clear()
    {
        _pool.releaseAll();
        _rows.clear();
    }

    Entry* row(int trace_index) const
    {
        for (Entry* row : _rows) {
            if (row->traceIndex() == trace_index)
                return row;
        }
        return nullptr;
    }
    const QVector<Entry*>& rows() const { return _rows; }
    const QVector<Entry*>& all() const { return _all; }

private:
    QWidget _list;
    ZCore::ObjectPool<Entry> _pool;
    QVector<Entry*> _rows;
    QVector<Entry*> _all;
    QObject _context; // last, so its connections go first
};

} // namespace

// Rows of the traces page, following the WBQ traces store.
class TestWBQTracesListEntry : public QObject {
    Q_OBJECT

    TestSupport::WbqChartViewsFixture* _fixture = nullptr;
    TraceRows<WBQTracesListEntry>* _rows = nullptr;

private slots:
    void initTestCase()
    {
        _fixture = new TestSupport::WbqChartViewsFixture(this);
        QVERIFY(_fixture->setUp());
        // Views of both channels, so the sweep measures both.
        _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        _fixture->addView(1, EWBQScanChannels::S21, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    void init()
    {
        _rows = new TraceRows<WBQTracesListEntry>();
        _rows->follow(store(), [](WBQTracesListEntry* row, int index) {
            row->setTraceData(store()->getTrace(index));
            row->setTraceIndex(index);
            return true;
        });
    }

    void cleanup()
    {
        store()->slotClearTraces();
        delete _rows;
        _rows = nullptr;
    }

    // A row per trace in the store's order; its remove button takes the
    // trace out of the store, the row goes back and the later rows move up.
    void rowsFollowTheTracesStore()
    {
        for (EWBQScanChannels channel : {EWBQScanChannels::BOTH, EWBQScanChannels::S21, EWBQScanChannels::S11})
            QVERIFY(SWBQTraces::instance()->saveScanToMemory(channel));
        QCOMPARE(_rows->rows().size(), 3);
        for (int i = 0; i < 3; ++i) {
            WBQTracesListEntry* row = _rows->row(i);
            QVERIFY(row && row->isVisible());
            QCOMPARE(nameLabel(row)->text(), store()->getTrace(i)->getName());
            QVERIFY(saveButton(row)->isVisible());
        }
        WBQTraceData* last = store()->getTrace(2);
        WBQTracesListEntry* middle = _rows->row(1);

        QTest::mouseClick(actionButton(middle), Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 2);
        QCOMPARE(store()->getTrace(1), last);
        QCOMPARE(middle->traceIndex(), -1);
        QVERIFY(middle->isHidden());
        QVERIFY(nameLabel(middle)->text().isEmpty());
        QCOMPARE(_rows->rows().size(), 2);
        QCOMPARE(_rows->row(1)->traceData(), last);
        QCOMPARE(nameLabel(_rows->row(1))->text(), last->getName());

        // A given-back row's button removes nothing.
        QTest::mouseClick(actionButton(middle), Qt::LeftButton);
        QCOMPARE(store()->getTracesCount(), 2);
    }

    void saveFiltersByChannel_data()
    {
        QTest::addColumn<EWBQScanChannels>("channel");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("selected");
        QTest::newRow("S11") << EWBQScanChannels::S11 << QStringList{"S11 text file (*.s1p)"}
                             << "S11 text file (*.s1p)";
        QTest::newRow("S21") << EWBQScanChannels::S21 << QStringList{"S21-only text file (*.s21p)"}
                             << "S21-only text file (*.s21p)";
        QTest::newRow("both") << EWBQScanChannels::BOTH
                              << QStringList{"S11 text file (*.s1p)", "S21-only text file (*.s21p)",
                                             "S21 text file (*.s2p)"}
                              << "S21 text file (*.s2p)";
    }
    // The save dialog offers the formats that fit the trace's channels, and
    // an accepted save hides the save button through the trace's signal.
    void saveFiltersByChannel()
    {
        QFETCH(EWBQScanChannels, channel);
        QFETCH(QStringList, filters);
        QFETCH(QString, selected);
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(channel));
        WBQTracesListEntry* row = _rows->row(0);
        auto* dialog = row->findChild<QFileDialog*>();
        QVERIFY(!dialog); // parentless: reached through the button
        QTest::mouseClick(saveButton(row), Qt::LeftButton);
        dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(), filters);
        QCOMPARE(dialog->selectedNameFilter(), selected);

        // A name with the offered suffix: the points the file needs were measured.
        const QString suffix = selected.section(QLatin1String("*"), 1).chopped(1);
        const QString path = homeFile(QStringLiteral("saved_%1%2").arg(int(channel)).arg(suffix));
        QFile::remove(path);
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
        QVERIFY(store()->getTrace(0)->isLoadedFromFile());
        QVERIFY(saveButton(row)->isHidden());
        QCOMPARE(nameLabel(row)->text(), store()->getTrace(0)->getName());
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QFileInfo(path).absoluteDir().canonicalPath());
    }

    // The save dialog opens in the folder the profile keeps, titled in the
    // loaded language.
    void saveDialogFromProfile()
    {
        const QString folder = homeFile(QStringLiteral("saved"));
        QVERIFY(QDir().mkpath(folder));
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        settings->setValue(QStringLiteral("trace_save_path"), folder);
        for (WBQTracesListEntry* row : _rows->all())
            row->restoreSettings(*settings);
        settings->remove(QStringLiteral("trace_save_path"));
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QTest::mouseClick(saveButton(_rows->row(0)), Qt::LeftButton);
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->directory().absolutePath(), folder);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save trace file"));
        static_cast<QDialog*>(dialog)->reject();
        QVERIFY(saveButton(_rows->row(0))->isVisible());
    }

    // A file name with markup characters shows as it is, not as markup.
    void nameFromFileIsPlainText()
    {
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        const QString path = homeFile(QStringLiteral("trace<b>bold.s2p"));
        QVERIFY(SWBQTraces::instance()->saveTraceToFile(store()->getTrace(0), path));
        QLabel* label = nameLabel(_rows->row(0));
        QCOMPARE(label->text(), QStringLiteral("trace<b>bold [ S11, S21 ]"));
        label->ensurePolished();
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setFont(label->font());
        plain.setText(label->text());
        QCOMPARE(label->sizeHint(), plain.sizeHint());
    }
};

// Rows of the charts page: one per trace drawn on the edited chart view.
class TestWBQChartTracesListEntry : public QObject {
    Q_OBJECT

    TestSupport::WbqChartViewsFixture* _fixture = nullptr;
    ZWBQChartView* _view = nullptr;
    TraceRows<WBQChartTracesListEntry>* _rows = nullptr;

private slots:
    void initTestCase()
    {
        _fixture = new TestSupport::WbqChartViewsFixture(this);
        QVERIFY(_fixture->setUp());
        _view = _fixture->addView(0, EWBQScanChannels::S11, EWBQChartType::LOG_MAG);
        _fixture->addView(1, EWBQScanChannels::S21, EWBQChartType::LOG_MAG);
        QVERIFY(_fixture->sweepOnce());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    void init()
    {
        _rows = new TraceRows<WBQChartTracesListEntry>();
        ZWBQChartView* view = _view;
        _rows->follow(view, [view](WBQChartTracesListEntry* row, int index) {
            WBQTraceSeriesStore* series_store = view->traceSeriesStore(index);
            if (series_store->isSeriesEmpty(EWBQScanChannels(view->getScanChannel())))
                return false;
            row->setTraceIndex(index);
            row->setChartView(view);
            row->setTraceData(store()->getTrace(index));
            row->setSeriesStore(series_store);
            return true;
        });
    }

    void cleanup()
    {
        store()->slotClearTraces();
        delete _rows;
        _rows = nullptr;
    }

    // A row per trace with points of the view's channel, in the series'
    // colour; its button toggles the series on that view through the store.
    void rowsFollowTheChartView()
    {
        for (EWBQScanChannels channel : {EWBQScanChannels::BOTH, EWBQScanChannels::S21, EWBQScanChannels::BOTH})
            QVERIFY(SWBQTraces::instance()->saveScanToMemory(channel));
        QCOMPARE(_rows->rows().size(), 2);
        QVERIFY(!_rows->row(1));
        WBQChartTracesListEntry* row = _rows->row(2);
        QVERIFY(row && row->isVisible());
        QVERIFY(saveButton(row)->isHidden());
        QCOMPARE(actionButton(row)->palette().color(QPalette::Button), ZChart::WBQ::WBQChartSeriesList::palette().at(2));
        QVERIFY(showsIcon(actionButton(row), QStringLiteral(":/ui/shown")));

        QTest::mouseClick(actionButton(row), Qt::LeftButton);
        QVERIFY(!_view->seriesAt(3)->isVisible());
        QVERIFY(_view->seriesAt(1)->isVisible());
        QVERIFY(showsIcon(actionButton(row), QStringLiteral(":/ui/hidden")));
        QTest::mouseClick(actionButton(row), Qt::LeftButton);
        QVERIFY(_view->seriesAt(3)->isVisible());
        QVERIFY(showsIcon(actionButton(row), QStringLiteral(":/ui/shown")));

        // The view hides every trace: the rows follow.
        _view->setTracesVisible(false);
        QVERIFY(showsIcon(actionButton(_rows->row(0)), QStringLiteral(":/ui/hidden")));
        QVERIFY(showsIcon(actionButton(row), QStringLiteral(":/ui/hidden")));
        _view->setTracesVisible(true);

        // Removing the first trace: its row goes, the last one moves up and
        // takes the first palette entry.
        WBQChartTracesListEntry* first = _rows->row(0);
        store()->removeTrace(0);
        QCOMPARE(first->traceIndex(), -1);
        QVERIFY(first->isHidden());
        QCOMPARE(_rows->row(1), row);
        QCOMPARE(actionButton(row)->palette().color(QPalette::Button), ZChart::WBQ::WBQChartSeriesList::palette().at(1));
        // The row given back no longer follows its old store.
        const QColor before = actionButton(first)->palette().color(QPalette::Button);
        _view->traceSeriesStore(1)->setSeriesColor(EWBQScanChannels::S11, Qt::red);
        QCOMPARE(actionButton(row)->palette().color(QPalette::Button), QColor(Qt::red));
        QCOMPARE(actionButton(first)->palette().color(QPalette::Button), before);
    }

    // The row has no save dialog: restoring settings and a language change
    // leave it alone, and its save button never shows.
    void noSaveDialog()
    {
        WBQChartTracesListEntry* row = _rows->all().first();
        QVERIFY(!QApplication::activeModalWidget());
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        settings->setValue(QStringLiteral("trace_save_path"), QDir::tempPath());
        row->restoreSettings(*settings);
        row->slotRetranslate();
        QVERIFY(ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QVERIFY(saveButton(_rows->row(0))->isHidden());
        QTest::mouseClick(saveButton(_rows->row(0)), Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

TESSALY_TEST_CLASS(TestWBQTracesListEntry)
TESSALY_TEST_CLASS(TestWBQChartTracesListEntry)
#include "tst_WBQTracesListEntry.moc"
