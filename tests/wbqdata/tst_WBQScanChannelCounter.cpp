/*
 * Replays short scripts of view changes against a scan channel counter and compares three results
 * per script: the targets its signal reported, the final total usage and the number of soft
 * assertions logged. A data table drives the main test through run(), which turns text steps into
 * counter calls. The remaining tests call the counter directly to pin down the warnings and the
 * lower limit of the slot count. Every table row gets a fresh counter, so no count carries over.
 */
#include "core/services/WBQ/ds/WBQScanChannelCounter.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::DS::WBQScanChannelCounter;

namespace {

// Runs "on N" (a view of channel N switched on), "off N", "add N",
// "remove N", "inc", "dec"; returns the targets reported.
QList<int> run(WBQScanChannelCounter& counter, const QStringList& steps)
{
    // The spy records only what is emitted after it is connected, so it has to exist before the
    // first step.
    QSignalSpy targets(&counter, &WBQScanChannelCounter::signalChangedTargetChannel);
    for (const QString& step : steps) {
        const QStringList parts = step.split(' ');
        const quint16 channel = parts.size() > 1 ? quint16(parts.at(1).toUInt()) : 0;
        if (parts.first() == "on") {
            // The slot comes before the user: the other order would put usage above the slots for
            // a moment and log a soft assertion, as the bare "add 2" row does.
            counter.incMaxUsers();
            counter.addUser(channel);
        } else if (parts.first() == "off") {
            // Mirrors "on": the user leaves before the slot does, so usage stays within the slots
            // in between.
            counter.removeUser(channel);
            counter.decMaxUsers();
        } else if (parts.first() == "add") {
            counter.addUser(channel);
        } else if (parts.first() == "remove") {
            counter.removeUser(channel);
        } else if (parts.first() == "inc") {
            counter.incMaxUsers();
        } else if (parts.first() == "dec") {
            counter.decMaxUsers();
        }
    }
    QList<int> reported;
    for (const QList<QVariant>& args : targets)
        reported << int(args.at(0).value<EWBQScanChannels>());
    return reported;
}

} // namespace

class TestWBQScanChannelCounter : public QObject {
    Q_OBJECT

private slots:
    // The spy stores signal arguments as QVariant, which needs the enum registered before the
    // first test emits it.
    void initTestCase() { qRegisterMetaType<EWBQScanChannels>(); }

    void targetFollowsTheViews_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("targets");
        QTest::addColumn<quint32>("total");
        QTest::addColumn<int>("soft_assertions");

        // S11 alone gives 1, both give 0, S21 alone gives 2; the last "off" leaves no user and
        // reports nothing, hence three targets for four steps.
        QTest::newRow("S11 on, S21 on, S11 off, S21 off")
            << QStringList{"on 1", "on 2", "off 1", "off 2"} << QList<int>{1, 0, 2} << 0u << 0;
        QTest::newRow("channel 0 counts for S11") << QStringList{"on 0"} << QList<int>{1} << 1u << 0;
        QTest::newRow("channels above 2 are ignored")
            << QStringList{"on 3", "add 65535", "remove 7"} << QList<int>{} << 0u << 0;
        QTest::newRow("same target is reported again") << QStringList{"on 1", "on 1"} << QList<int>{1, 1} << 2u << 0;
        // "remove 1" empties the counter without a report but keeps the slot, so "add 2" raises no
        // assertion.
        QTest::newRow("view changes channel") << QStringList{"on 1", "remove 1", "add 2"} << QList<int>{1, 2} << 1u
                                              << 0;
        QTest::newRow("user without a slot still counts") << QStringList{"add 2"} << QList<int>{2} << 1u << 1;
        // The refused removal must leave S21 counted: the following "on 1" then reports 0, both
        // channels, with a total of 2.
        QTest::newRow("removing at zero keeps zero")
            << QStringList{"on 2", "remove 1", "on 1"} << QList<int>{2, 0} << 2u << 1;
        QTest::newRow("removing twice keeps zero")
            << QStringList{"on 1", "off 1", "off 1", "on 2"} << QList<int>{1, 2} << 1u << 1;
    }

    void targetFollowsTheViews()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, targets);
        QFETCH(quint32, total);
        QFETCH(int, soft_assertions);

        WBQScanChannelCounter counter;
        TestSupport::LogCapture log;
        QCOMPARE(run(counter, steps), targets);
        QCOMPARE(counter.getTotalUsage(), total);
        QCOMPARE(log.count("Z_ASSERT core/services/WBQ/ds/WBQScanChannelCounter"), soft_assertions);
    }

    void usageAboveSlotsIsReported()
    {
        WBQScanChannelCounter counter;
        TestSupport::LogCapture log;
        counter.addUser(1);
        QVERIFY(log.contains(QtWarningMsg, "failed expression: total_usage <= _max_users"));
    }

    void removingAtZeroIsReported()
    {
        WBQScanChannelCounter counter;
        TestSupport::LogCapture log;
        counter.removeUser(2);
        QCOMPARE(log.texts(QtWarningMsg).size(), 1);
        QCOMPARE(counter.getTotalUsage(), 0u);
    }

    void maxUsersStopsAtZero()
    {
        WBQScanChannelCounter counter;
        // The return value is the count after the call; at zero it stays 0 instead of wrapping to
        // 65535.
        QCOMPARE(counter.decMaxUsers(), quint16(0));
        counter.incMaxUsers();
        counter.incMaxUsers();
        QCOMPARE(counter.decMaxUsers(), quint16(1));
        QCOMPARE(counter.decMaxUsers(), quint16(0));
        QCOMPARE(counter.decMaxUsers(), quint16(0));
    }
};

TESSALY_TEST_CLASS(TestWBQScanChannelCounter)
#include "tst_WBQScanChannelCounter.moc"
