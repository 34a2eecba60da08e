#include "configurator/ServicesSetup.h"
#include "core/common/TScanPoint.h"
#include "core/services/WBQ/EWBQScanPP.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/ds/WBQDataScanProcessor.h"
#include "core/services/WBQ/ds/WBQPSCalibration.h"
#include "core/services/WBQ/ds/WBQPSElDelay.h"
#include "core/services/WBQ/ds/WBQPSRefResist.h"
#include "core/services/WBQ/ds/WBQScanPipeline.h"
#include "core/services/WBQ/ds/WBQScanPipelineBuilder.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <memory>

using ZData::TScanPoint;
using ZData::WBQ::SWBQDataScan;
using ZData::WBQ::DS::WBQDataScanProcessor;
using ZData::WBQ::DS::WBQPSCalibration;
using ZData::WBQ::DS::WBQPSElDelay;
using ZData::WBQ::DS::WBQPSRefResist;
using ZData::WBQ::DS::WBQScanPipeline;
using ZData::WBQ::DS::WBQScanPipelineBuilder;
using Points = QVector<TScanPoint>;
using Step = ZData::IPipelineStep<TScanPoint>;

namespace {

const char kEmptySourceLine[] = "APipeline >> source data is empty, skipping execution..";

// Records its runs in a shared journal and turns every value v into
// v * factor + offset, so the result shows which steps ran in which order.
class JournalStep : public Step {
public:
    JournalStep(QString name, QStringList* journal, int* alive, float factor = 1.0f, float offset = 0.0f)
        : _name(std::move(name)), _journal(journal), _alive(alive), _factor(factor), _offset(offset)
    {
        ++*_alive;
    }
    ~JournalStep() override { --*_alive; }

    void executeRange(Points& points, int from, int to) override
    {
        *_journal << _name;
        for (int i = from; i < to; ++i)
            points[i].value = points[i].value * _factor + _offset;
    }
    void attach(ZData::APipeline<TScanPoint>* pipeline) override
    {
        attached_to = pipeline;
        // addStep attaches before it appends.
        steps_when_attached = pipeline->getSteps().size();
    }

    ZData::APipeline<TScanPoint>* attached_to = nullptr;
    int steps_when_attached = -1;

private:
    QString _name;
    QStringList* _journal;
    int* _alive;
    float _factor;
    float _offset;
};

Points makePoints(int n)
{
    Points points(n);
    for (int i = 0; i < n; ++i)
        points[i] = TScanPoint{quint64(1000000 + i * 1000), {float(i), float(-i) / 2}};
    return points;
}

bool samePoints(const Points& a, const Points& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].frequency != b[i].frequency || a[i].value != b[i].value)
            return false;
    return true;
}

QStringList stepKinds(const WBQScanPipeline& pipeline)
{
    QStringList kinds;
    for (Step* step : pipeline.getSteps()) {
        if (dynamic_cast<WBQPSElDelay*>(step))
            kinds << "delay";
        else if (dynamic_cast<WBQPSRefResist*>(step))
            kinds << "resist";
        else if (dynamic_cast<WBQPSCalibration*>(step))
            kinds << "calibration";
        else
            kinds << "other";
    }
    return kinds;
}

} // namespace

class TestScanPipeline : public QObject {
    Q_OBJECT

    QStringList _journal;
    int _alive = 0;

    JournalStep* step(const QString& name, float factor = 1.0f, float offset = 0.0f)
    {
        return new JournalStep(name, &_journal, &_alive, factor, offset);
    }

private slots:
    void initTestCase() { TestSupport::ensureServicesInitialized(); }

    void init()
    {
        _journal.clear();
        _alive = 0;
        SWBQDataScan* ds = SWBQDataScan::instance();
        ds->setElDelayValue(0);
        ds->setRefResistValue(50);
    }

    // --- the generic pipeline ---

    void addStepAttachesThenAppends()
    {
        WBQScanPipeline pipeline;
        JournalStep* first = step("a");
        JournalStep* second = step("b");
        pipeline.addStep(first);
        pipeline.addStep(second);
        QCOMPARE(first->attached_to, static_cast<ZData::APipeline<TScanPoint>*>(&pipeline));
        QCOMPARE(first->steps_when_attached, 0);
        QCOMPARE(second->steps_when_attached, 1);
        QCOMPARE(pipeline.getSteps(), (QVector<Step*>{first, second}));
    }

    void stepsRunInOrderOnACopy()
    {
        WBQScanPipeline pipeline;
        pipeline.addStep(step("double", 2.0f));
        pipeline.addStep(step("plus one", 1.0f, 1.0f));
        const Points source = makePoints(4);
        const Points source_before = source;
        Points destination;
        pipeline.execute(source, destination);

        QCOMPARE(_journal, (QStringList{"double", "plus one"}));
        QVERIFY(samePoints(source, source_before));
        QVERIFY(destination.constData() != source.constData());
        QCOMPARE(destination.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(destination[i].frequency, source[i].frequency);
            // (v * 2) + 1: the second step saw the first one's output.
            QCOMPARE(destination[i].value, source[i].value * 2.0f + 1.0f);
        }
    }

    void destinationTakesSourceSizeEitherWay()
    {
        WBQScanPipeline pipeline;
        Points destination = makePoints(10);
        pipeline.execute(makePoints(3), destination);
        QVERIFY(samePoints(destination, makePoints(3)));
        pipeline.execute(makePoints(7), destination);
        QVERIFY(samePoints(destination, makePoints(7)));
    }

    void bypassCopiesWithoutRunningSteps()
    {
        WBQScanPipeline pipeline;
        pipeline.addStep(step("double", 2.0f));
        pipeline.setBypass(true);
        const Points source = makePoints(5);
        Points destination;
        pipeline.execute(source, destination);
        QVERIFY(_journal.isEmpty());
        QVERIFY(samePoints(destination, source));
        QVERIFY(destination.constData() != source.constData());
    }

    void emptySourceKeepsDestination()
    {
        WBQScanPipeline pipeline;
        pipeline.addStep(step("double", 2.0f));
        Points destination = makePoints(3);
        const Points before = destination;
        TestSupport::LogCapture log;
        pipeline.execute(Points(), destination);
        QVERIFY(_journal.isEmpty());
        QVERIFY(samePoints(destination, before));
        QCOMPARE(log.texts(QtDebugMsg), QStringList{kEmptySourceLine});
    }

    void removeStep_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("first") << 0 << QStringList{"b", "c"};
        QTest::newRow("middle") << 1 << QStringList{"a", "c"};
        QTest::newRow("last") << 2 << QStringList{"a", "b"};
        QTest::newRow("one past the end") << 3 << QStringList{"a", "b", "c"};
        QTest::newRow("negative") << -1 << QStringList{"a", "b", "c"};
    }
    void removeStep()
    {
        QFETCH(int, index);
        QFETCH(QStringList, remaining);
        WBQScanPipeline pipeline;
        pipeline.addStep(step("a"));
        pipeline.addStep(step("b"));
        pipeline.addStep(step("c"));
        pipeline.removeStep(index);
        QCOMPARE(_alive, remaining.size());
        Points destination;
        pipeline.execute(makePoints(1), destination);
        QCOMPARE(_journal, remaining);
    }

    void clearAndDestructorDeleteSteps()
    {
        {
            WBQScanPipeline pipeline;
            pipeline.addStep(step("a"));
            pipeline.addStep(step("b"));
            pipeline.clear();
            QCOMPARE(_alive, 0);
            QVERIFY(pipeline.getSteps().isEmpty());
            pipeline.addStep(step("c"));
        }
        QCOMPARE(_alive, 0);
    }

    void addNullStepIsRefused()
    {
        WBQScanPipeline pipeline;
        TestSupport::LogCapture log;
        pipeline.addStep(nullptr);
        QVERIFY(pipeline.getSteps().isEmpty());
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (step) != nullptr"));
    }

    void setChannel_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("stored");
        QTest::newRow("0 both") << 0 << 1;
        QTest::newRow("1 S11") << 1 << 1;
        QTest::newRow("2 S21") << 2 << 2;
        QTest::newRow("7") << 7 << 2;
        QTest::newRow("65535") << 65535 << 2;
    }
    void setChannel()
    {
        QFETCH(int, channel);
        QFETCH(int, stored);
        WBQScanPipeline pipeline;
        QCOMPARE(pipeline.getChannel(), quint16(65535));
        QVERIFY(!pipeline.isBypass());
        pipeline.setChannel(quint16(channel));
        QCOMPARE(int(pipeline.getChannel()), stored);
    }

    // --- the builder ---

    void createFromFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("none") << 0 << QStringList{};
        QTest::newRow("calibration") << 1 << QStringList{"calibration"};
        QTest::newRow("delay") << 2 << QStringList{"delay"};
        QTest::newRow("calibration, delay") << 3 << QStringList{"calibration", "delay"};
        QTest::newRow("resist") << 4 << QStringList{"resist"};
        QTest::newRow("calibration, resist") << 5 << QStringList{"calibration", "resist"};
        QTest::newRow("delay, resist") << 6 << QStringList{"delay", "resist"};
        QTest::newRow("all") << 7 << QStringList{"calibration", "delay", "resist"};
        QTest::newRow("unknown bits ignored") << (0xFFF8 | 4) << QStringList{"resist"};
    }
    void createFromFlags()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, kinds);
        std::unique_ptr<WBQScanPipeline> pipeline(WBQScanPipelineBuilder::createFromFlags(quint16(flags)));
        QVERIFY(pipeline);
        QCOMPARE(stepKinds(*pipeline), kinds);
        QCOMPARE(pipeline->getChannel(), quint16(65535));
        QVERIFY(!pipeline->isBypass());
    }

    void builderChainsInCallOrder()
    {
        WBQScanPipelineBuilder builder;
        builder.addRefResistStep().addElDelayStep().addCalibrationStep();
        std::unique_ptr<WBQScanPipeline> pipeline(builder.getResult());
        QCOMPARE(stepKinds(*pipeline), (QStringList{"resist", "delay", "calibration"}));
    }

    void builderHandsTheProductOver()
    {
        WBQScanPipelineBuilder builder;
        builder.addElDelayStep();
        std::unique_ptr<WBQScanPipeline> taken(builder.getResult());
        QVERIFY(taken);
        QVERIFY(!builder.getResult());

        // A reset after the hand-over must not touch the caller's pipeline
        // (ASan reports it if it does).
        builder.reset();
        builder.addRefResistStep();
        QCOMPARE(stepKinds(*taken), QStringList{"delay"});
        std::unique_ptr<WBQScanPipeline> second(builder.getResult());
        QCOMPARE(stepKinds(*second), QStringList{"resist"});
    }

    void builderWithoutProductRefusesSteps()
    {
        WBQScanPipelineBuilder builder;
        delete builder.getResult();
        TestSupport::LogCapture log;
        builder.addElDelayStep();
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (_product) != nullptr"));
        QVERIFY(!builder.getResult());
    }

    // --- the processor ---

    void processorChannel_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("9") << 9 << 2;
    }
    void processorChannel()
    {
        QFETCH(int, channel);
        QFETCH(int, stored);
        WBQDataScanProcessor processor{quint16(channel)};
        QCOMPARE(int(processor.getChannel()), stored);
        QVERIFY(!processor.getPipeline());
        processor.rebuildPipeline(6);
        QCOMPARE(int(processor.getPipeline()->getChannel()), stored);
    }

    void processWithoutPipelineIsSoftAssertion()
    {
        WBQDataScanProcessor processor(1);
        TestSupport::LogCapture log;
        processor.process(makePoints(3));
        QCOMPARE(log.texts(QtWarningMsg),
                 QStringList{"Z_ASSERT core/services/abstract/pipeline/AScanProcessor @ 26\n"
                             "failed expression: (_scan_pipeline) != nullptr"});
        QVERIFY(processor.getProcessed().isEmpty());
    }

    void allSwitchesOffCopiesTheSource()
    {
        WBQDataScanProcessor processor(2);
        processor.rebuildPipeline(0);
        QVERIFY(processor.getPipeline()->getSteps().isEmpty());
        const Points source = makePoints(253);
        processor.process(source);
        QVERIFY(samePoints(processor.getProcessed(), source));
    }

    void emptySliceKeepsLastOutput()
    {
        WBQDataScanProcessor processor(1);
        processor.rebuildPipeline(0);
        processor.process(makePoints(5));
        processor.process(Points());
        QVERIFY(samePoints(processor.getProcessed(), makePoints(5)));
        processor.clearProcessed();
        QVERIFY(processor.getProcessed().isEmpty());
    }

    void rebuildKeepsBypass_data()
    {
        QTest::addColumn<bool>("bypass");
        QTest::newRow("bypassed") << true;
        QTest::newRow("active") << false;
    }
    void rebuildKeepsBypass()
    {
        QFETCH(bool, bypass);
        SWBQDataScan::instance()->setElDelayValue(1000);
        WBQDataScanProcessor processor(1);
        processor.rebuildPipeline(0);
        QVERIFY(!processor.getPipeline()->isBypass());
        processor.getPipeline()->setBypass(bypass);
        // As at the start of a calibration: a switch changes while bypassed.
        processor.rebuildPipeline(2);
        QCOMPARE(processor.getPipeline()->isBypass(), bypass);
        QCOMPARE(stepKinds(*processor.getPipeline()), QStringList{"delay"});

        const Points source = makePoints(8);
        processor.process(source);
        QCOMPARE(samePoints(processor.getProcessed(), source), bypass);
    }

    // Delay and resistance do not commute; the pipeline must run the delay
    // first, whatever order the switches were turned on in.
    void delayRunsBeforeResistance()
    {
        SWBQDataScan* ds = SWBQDataScan::instance();
        ds->setElDelayValue(700);
        ds->setRefResistValue(30);
        Points source = makePoints(16);
        for (int i = 0; i < source.size(); ++i)
            source[i] = TScanPoint{quint64(1000000000 + i * 50000000), {0.3f, 0.2f}};

        Points expected = source;
        WBQPSElDelay().execute(expected);
        WBQPSRefResist().execute(expected);
        Points reversed = source;
        WBQPSRefResist().execute(reversed);
        WBQPSElDelay().execute(reversed);
        QVERIFY(!samePoints(expected, reversed));

        WBQDataScanProcessor processor(1);
        processor.rebuildPipeline(quint16(ZData::WBQ::EWBQScanPP::REF_RESIST)
                                  | quint16(ZData::WBQ::EWBQScanPP::EL_DELAY));
        processor.process(source);
        QVERIFY(samePoints(processor.getProcessed(), expected));
    }
};

TESSALY_TEST_CLASS(TestScanPipeline)
#include "tst_ScanPipeline.moc"
