#include "core/common/TFrequency.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QDataStream>
#include <QTest>

using ZData::TScanPoint;
using ZData::WBQ::EWBQCalibrationType;
using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::CAL::WBQCalibRange;
using ZData::WBQ::CAL::WBQCalibVCO;
using cf = std::complex<float>;

namespace {

// Stands for the data scan's range slicer.
struct TFakeSlicer {
    ZCore::TFrequency start{0.0};
    ZCore::TFrequency stop{0.0};
    quint32 points = 0;
    ZCore::TFrequency getStart() const { return start; }
    ZCore::TFrequency getStop() const { return stop; }
    quint32 getPoints() const { return points; }
};

QByteArray floatsLE(const QVector<float>& values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (float v : values)
        out << v;
    return bytes;
}

} // namespace

class TestWBQCalibData : public QObject {
    Q_OBJECT
private slots:
    void rangeStep_data()
    {
        QTest::addColumn<quint64>("start");
        QTest::addColumn<quint64>("stop");
        QTest::addColumn<int>("points");
        QTest::addColumn<quint64>("step");
        QTest::addColumn<int>("stored_points");

        QTest::newRow("201 points over 2 GHz") << quint64(1000000000) << quint64(3000000000) << 201
                                               << quint64(10000000) << 201;
        QTest::newRow("truncated step") << quint64(1000000) << quint64(1000010) << 4 << quint64(3) << 4;
        QTest::newRow("one point") << quint64(1000000) << quint64(2000000) << 1 << quint64(0) << 1;
        QTest::newRow("stop below start") << quint64(2000000) << quint64(1000000) << 3 << quint64(0) << 3;
        QTest::newRow("1000 points is the capacity") << quint64(1000000) << quint64(1000999) << 1000 << quint64(1)
                                                     << 1000;
        QTest::newRow("more points than the arrays hold") << quint64(1000000) << quint64(2000000) << 1001
                                                          << quint64(0) << 0;
        QTest::newRow("file count used as unsigned") << quint64(1000000) << quint64(2000000) << 65535
                                                     << quint64(0) << 0;
    }
    void rangeStep()
    {
        QFETCH(quint64, start);
        QFETCH(quint64, stop);
        QFETCH(int, points);
        QFETCH(quint64, step);
        QFETCH(int, stored_points);
        TestSupport::LogCapture log;
        WBQCalibRange range;
        range.setRange(start, stop, quint16(points));
        QCOMPARE(range.getStep(), step);
        QCOMPARE(int(range.getPoints()), stored_points);
        QCOMPARE(log.contains(QtWarningMsg, QStringLiteral("refused calib range")), stored_points != points);
    }

    void matchState_data()
    {
        QTest::addColumn<double>("scan_start");
        QTest::addColumn<double>("scan_stop");
        QTest::addColumn<int>("scan_points");
        QTest::addColumn<int>("match");

        QTest::newRow("same grid") << 100e6 << 6000e6 << 1000 << 1;
        QTest::newRow("same limits, fewer points") << 100e6 << 6000e6 << 500 << 2;
        QTest::newRow("inside") << 200e6 << 5000e6 << 1000 << 2;
        QTest::newRow("starts below") << 50e6 << 6000e6 << 500 << 3;
        QTest::newRow("stops above") << 100e6 << 6500e6 << 500 << 3;
        QTest::newRow("fraction of a hertz is truncated") << 100e6 + 0.9 << 6000e6 + 0.5 << 1000 << 1;
    }
    void matchState()
    {
        QFETCH(double, scan_start);
        QFETCH(double, scan_stop);
        QFETCH(int, scan_points);
        QFETCH(int, match);
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S11)->setRange(100000000, 6000000000, 1000);
        const TFakeSlicer slicer{ZCore::TFrequency(scan_start), ZCore::TFrequency(scan_stop), quint32(scan_points)};
        calib.updateMatchStates(&slicer);
        QCOMPARE(int(calib.getRange(WBQCalibData::RANGE_S11)->getMatchState()), match);
        // An empty range is not evaluated.
        QCOMPARE(int(calib.getRange(WBQCalibData::RANGE_S21)->getMatchState()), 0);

        // No slicer: nothing changes.
        calib.updateMatchStates(static_cast<const TFakeSlicer*>(nullptr));
        QCOMPARE(int(calib.getRange(WBQCalibData::RANGE_S11)->getMatchState()), match);
    }

    void rangeLookup()
    {
        WBQCalibData calib;
        QCOMPARE(calib.getRangeForCalibType(EWBQCalibrationType::LOAD), calib.getRange(WBQCalibData::RANGE_S11));
        QCOMPARE(calib.getRangeForCalibType(EWBQCalibrationType::BASIC), calib.getRange(WBQCalibData::RANGE_S11));
        QCOMPARE(calib.getRangeForCalibType(EWBQCalibrationType::THROUGH), calib.getRange(WBQCalibData::RANGE_S21));
        QCOMPARE(calib.getRangeForCalibType(EWBQCalibrationType::FULL), calib.getRange(WBQCalibData::RANGE_S21));

        TestSupport::LogCapture log;
        QVERIFY(calib.getRange(2) == nullptr);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("failed expression: channel < _ranges.size()")));
    }

    void completeForSave_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("complete");
        QTest::newRow("factory") << 0 << false;
        QTest::newRow("open and short") << 3 << false;
        QTest::newRow("basic") << 7 << true;
        QTest::newRow("through") << 8 << true;
        QTest::newRow("open and through") << 9 << false;
        QTest::newRow("full") << 15 << true;
    }
    void completeForSave()
    {
        QFETCH(int, type);
        QFETCH(bool, complete);
        WBQCalibData calib;
        calib.setCalibrationType(EWBQCalibrationType(type));
        QCOMPARE(calib.isCompleteForSave(), complete);
    }

    void typeBitsAndPartCounter()
    {
        WBQCalibData calib;
        calib.addCalibrationType(EWBQCalibrationType::OPEN);
        QCOMPARE(calib.getPartCounter().limit, 0u); // OPEN leaves the limit
        calib.addCalibrationType(EWBQCalibrationType::SHORT);
        calib.addCalibrationType(EWBQCalibrationType::LOAD);
        QCOMPARE(calib.getCalibrationType(), EWBQCalibrationType::BASIC);
        QCOMPARE(calib.getPartCounter().limit, 3u);
        calib.addCalibrationType(EWBQCalibrationType::THROUGH);
        QCOMPARE(calib.getPartCounter().limit, 4u);
        QVERIFY(calib.hasCalibrationType(EWBQCalibrationType::BASIC));
        calib.removeCalibrationType(EWBQCalibrationType::BASIC);
        QCOMPARE(calib.getCalibrationType(), EWBQCalibrationType::THROUGH);
        QCOMPARE(calib.getPartCounter().limit, 1u);
        QVERIFY(!calib.hasCalibrationType(EWBQCalibrationType::FULL));

        calib.setCalibrationType(EWBQCalibrationType::BASIC);
        QVERIFY(!calib.nextPart());
        QVERIFY(!calib.nextPart());
        QVERIFY(calib.nextPart()); // the third reply of the batch wraps
        QCOMPARE(calib.getPartCounter().index, 0u);
    }

    void loadedFromText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("text");
        QTest::newRow("slot 2") << QString() << 2 << qtTrId("ql_calib_loaded_slot") + "2";
        QTest::newRow("file keeps its name only") << "/some/dir/x.cbinx" << -1 << "x.cbinx";
        QTest::newRow("factory slot 0") << QString() << 0 << qtTrId("ql_calib_loaded_none");
        QTest::newRow("nothing loaded") << QString() << -1 << qtTrId("ql_calib_loaded_none");
    }
    void loadedFromText()
    {
        QFETCH(QString, file);
        QFETCH(int, slot);
        QFETCH(QString, text);
        WBQCalibData calib;
        if (!file.isEmpty())
            calib.setLoadedFile(file);
        else
            calib.setLoadedSlot(slot);
        QCOMPARE(calib.getLoadedSlotText(), text);
    }

    void textForm()
    {
        WBQCalibData calib;
        calib.setBandwidthIdx(3);
        calib.setCalibrationType(EWBQCalibrationType::FULL);
        calib.getRange(WBQCalibData::RANGE_S11)->setRange(1000000, 2000000, 11);
        QCOMPARE(calib.toString(), QStringLiteral("bw idx: 3, calib type: EWBQCalibrationType::FULL\n"
                                                  "calib range: start: 1000000, stop: 2000000, points: 11\n"
                                                  "calib range: start: 0, stop: 0, points: 0\n"));
        TestSupport::LogCapture log;
        QCOMPARE(ZCore::EnumPrinter<EWBQCalibrationType>::toString(EWBQCalibrationType(9)), QStringLiteral("9"));
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("EWBQCalibrationType ]: 9")));
    }

    // 3 source points onto 5: grid positions 0, 0.5, 1, 1.5, 2.
    void resampleOntoOtherCount()
    {
        WBQCalibData source;
        source.getRange(WBQCalibData::RANGE_S11)->setRange(1000000, 3000000, 3);
        cf* src_open = source.standardArray(WBQCalibData::ARRAY_OPEN);
        src_open[0] = cf(0.0f, 4.0f);
        src_open[1] = cf(2.0f, 2.0f);
        src_open[2] = cf(6.0f, 0.0f);
        src_open[3] = cf(99.0f, 99.0f); // beyond the source's points

        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S11)->setRange(1000000, 3000000, 5);
        calib.standardArray(WBQCalibData::ARRAY_OPEN)[7] = cf(5.0f, 5.0f);
        calib.copyStandardsFrom(source, EWBQCalibrationType::OPEN);
        const cf* open = calib.getOpen();
        QCOMPARE(open[0], cf(0.0f, 4.0f));
        QCOMPARE(open[1], cf(1.0f, 3.0f));
        QCOMPARE(open[2], cf(2.0f, 2.0f));
        QCOMPARE(open[3], cf(4.0f, 1.0f));
        QCOMPARE(open[4], cf(6.0f, 0.0f));
        QCOMPARE(open[7], cf(0.0f, 0.0f)); // the rest is zeroed
        QCOMPARE(calib.getRange(WBQCalibData::RANGE_S11)->getPoints(), quint16(5));
        QCOMPARE(calib.getCalibrationType(), EWBQCalibrationType::FACTORY);
    }

    // A standard taken onto another grid keeps its frequencies: source
    // points 1..5 MHz, this grid 1.5..4.5 MHz. Within a cell holding a band
    // edge the grid point on the same side of the edge is taken.
    void singleStandardIsResampledByFrequency_data()
    {
        QTest::addColumn<QVector<quint64>>("edges");
        QTest::addColumn<QVector<float>>("expected");
        QTest::newRow("no band edge") << QVector<quint64>{} << QVector<float>{0.5f, 1.5f, 2.5f, 3.5f};
        QTest::newRow("edge at 2.2 MHz") << QVector<quint64>{2200000} << QVector<float>{0.5f, 2.0f, 2.5f, 3.5f};
    }
    void singleStandardIsResampledByFrequency()
    {
        QFETCH(QVector<quint64>, edges);
        QFETCH(QVector<float>, expected);
        WBQCalibData source;
        source.getRange(WBQCalibData::RANGE_S11)->setRange(1000000, 5000000, 5);
        for (int k = 0; k < 5; ++k)
            source.standardArray(WBQCalibData::ARRAY_SHORT)[k] = cf(float(k), -float(k));

        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S11)->setRange(1500000, 4500000, 4);
        calib.copyStandardsFrom(source, EWBQCalibrationType::SHORT, edges);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(calib.getShort()[k], cf(expected[k], -expected[k]));
        QCOMPARE(calib.getShort()[4], cf());
        QCOMPARE(calib.getRange(WBQCalibData::RANGE_S11)->getStart(), quint64(1500000));
    }

    // Moving a range onto another grid takes the standards on it along, each
    // at its own frequency; the other range stays as it is.
    void movedRangeKeepsStandardsAtTheirFrequencies()
    {
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S11)->setRange(1000000, 5000000, 5);
        calib.getRange(WBQCalibData::RANGE_S21)->setRange(1000000, 5000000, 5);
        for (int a = 0; a < 4; ++a)
            for (int k = 0; k < 5; ++k)
                calib.standardArray(a)[k] = cf(float(k), float(10 * a));

        // The same grid: nothing moves.
        calib.setRangeResampled(WBQCalibData::RANGE_S11, 1000000, 5000000, 5);
        QCOMPARE(calib.getLoad()[3], cf(3.0f, 20.0f));

        calib.setRangeResampled(WBQCalibData::RANGE_S11, 2000000, 4000000, 5);
        const WBQCalibRange* s11 = calib.getRange(WBQCalibData::RANGE_S11);
        QCOMPARE(s11->getStart(), quint64(2000000));
        QCOMPARE(s11->getStep(), quint64(500000));
        const float at[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
        for (int a = 0; a < 3; ++a)
            for (int k = 0; k < 5; ++k)
                QCOMPARE(calib.standardArray(a)[k], cf(at[k], float(10 * a)));
        for (int k = 0; k < 5; ++k)
            QCOMPARE(calib.getThrough()[k], cf(float(k), 30.0f));

        // A range without a grid has nothing to move.
        WBQCalibData fresh;
        fresh.standardArray(WBQCalibData::ARRAY_OPEN)[2] = cf(7.0f, 7.0f);
        fresh.setRangeResampled(WBQCalibData::RANGE_S11, 2000000, 4000000, 5);
        QCOMPARE(fresh.getOpen()[2], cf(7.0f, 7.0f));
    }

    void copyStandardsTakesRangesWithArrays()
    {
        WBQCalibData factory;
        factory.getRange(WBQCalibData::RANGE_S11)->setRange(1000000, 8800000000, 1000);
        factory.getRange(WBQCalibData::RANGE_S21)->setRange(2000000, 6000000000, 500);
        for (int a = 0; a < 4; ++a)
            for (int k = 0; k < 1000; ++k)
                factory.standardArray(a)[k] = cf(float(a), float(k));

        WBQCalibData calib;
        // An empty S11 range takes the source's range first.
        calib.copyStandardsFrom(factory, EWBQCalibrationType::SHORT);
        QCOMPARE(calib.getRange(WBQCalibData::RANGE_S11)->getPoints(), quint16(1000));
        QCOMPARE(calib.getShort()[999], cf(1.0f, 999.0f));
        QCOMPARE(calib.getOpen()[5], cf());

        calib.copyStandardsFrom(factory, EWBQCalibrationType::BASIC);
        QCOMPARE(calib.getOpen()[5], cf(0.0f, 5.0f));
        QCOMPARE(calib.getLoad()[998], cf(2.0f, 998.0f));
        QCOMPARE(calib.getThrough()[5], cf());

        calib.copyStandardsFrom(factory, EWBQCalibrationType::THROUGH);
        QCOMPARE(calib.getRange(WBQCalibData::RANGE_S21)->getStart(), quint64(2000000));
        QCOMPARE(calib.getThrough()[499], cf(3.0f, 499.0f));
        QCOMPARE(calib.getThrough()[500], cf()); // beyond the 500 points

        // FULL is not a copy request; a copy onto itself keeps the data.
        calib.copyStandardsFrom(factory, EWBQCalibrationType::FULL);
        calib.copyStandardsFrom(calib, EWBQCalibrationType::BASIC);
        QCOMPARE(calib.getOpen()[5], cf(0.0f, 5.0f));
    }

    void storeStandardPoints_data()
    {
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("array");
        QTest::newRow("open") << 1 << int(WBQCalibData::ARRAY_OPEN);
        QTest::newRow("short") << 2 << int(WBQCalibData::ARRAY_SHORT);
        QTest::newRow("3 goes by its highest bit") << 3 << int(WBQCalibData::ARRAY_SHORT);
        QTest::newRow("load") << 4 << int(WBQCalibData::ARRAY_LOAD);
        QTest::newRow("through") << 8 << int(WBQCalibData::ARRAY_THROUGH);
    }
    void storeStandardPoints()
    {
        QFETCH(int, standard);
        QFETCH(int, array);
        QVector<TScanPoint> points(10);
        for (int i = 0; i < points.size(); ++i)
            points[i].value = cf(float(i + 1), -1.0f);
        WBQCalibData calib;
        calib.storeStandardPoints(EWBQCalibrationType(standard), points, 100, 10);
        QCOMPARE(calib.standardArray(array)[100], cf(1.0f, -1.0f));
        QCOMPARE(calib.standardArray(array)[109], cf(10.0f, -1.0f));
        QCOMPARE(calib.standardArray(array)[110], cf());
    }

    void storeStandardPointsStaysInsideTheArrays()
    {
        QVector<TScanPoint> points(1000);
        for (int i = 0; i < points.size(); ++i)
            points[i].value = cf(float(i), 0.0f);
        WBQCalibData calib;
        // A 1000-point sweep fills 0..999.
        calib.storeStandardPoints(EWBQCalibrationType::LOAD, points, 0, 1000);
        QCOMPARE(calib.getLoad()[999], cf(999.0f, 0.0f));
        // A run past the end stores what fits; fewer points than asked too.
        calib.storeStandardPoints(EWBQCalibrationType::OPEN, points, 995, 1000);
        QCOMPARE(calib.getOpen()[999], cf(4.0f, 0.0f));
        calib.storeStandardPoints(EWBQCalibrationType::SHORT, points.mid(0, 3), 0, 500);
        QCOMPARE(calib.getShort()[2], cf(2.0f, 0.0f));
        QCOMPARE(calib.getShort()[3], cf());

        TestSupport::LogCapture log;
        calib.storeStandardPoints(EWBQCalibrationType::FACTORY, points, 0, 10);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("failed expression: (data_arr) != nullptr")));
    }

    void parseDevicePart_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("array");
        QTest::addColumn<int>("pairs_in_stream");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("asserts");

        QTest::newRow("part inside") << 10 << 4 << 1 << 4 << 4 << false;
        QTest::newRow("part past the arrays") << 998 << 4 << 2 << 4 << 2 << false;
        QTest::newRow("short reply") << 0 << 4 << 0 << 2 << 2 << false;
        QTest::newRow("unknown array") << 0 << 4 << 4 << 4 << 0 << true;
        QTest::newRow("negative start") << -2 << 4 << 3 << 4 << 0 << true;
    }
    void parseDevicePart()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(int, array);
        QFETCH(int, pairs_in_stream);
        QFETCH(int, stored);
        QFETCH(bool, asserts);
        QVector<float> values;
        for (int i = 0; i < pairs_in_stream; ++i)
            values << float(i + 1) << float(-(i + 1));
        QByteArray bytes = floatsLE(values);
        QDataStream in(&bytes, QIODevice::ReadOnly);
        in.setByteOrder(QDataStream::LittleEndian);
        in.setFloatingPointPrecision(QDataStream::SinglePrecision);

        WBQCalibData calib;
        TestSupport::LogCapture log;
        calib.parseDevicePart(in, start, count, array);
        QCOMPARE(log.contains(QtWarningMsg, QStringLiteral("Z_ASSERT")), asserts);
        int found = 0;
        for (int a = 0; a < 4; ++a)
            for (int k = 0; k < 1000; ++k)
                if (calib.standardArray(a)[k] != cf()) {
                    QCOMPARE(a, array);
                    QCOMPARE(calib.standardArray(a)[k], cf(float(k - start + 1), float(-(k - start + 1))));
                    ++found;
                }
        QCOMPARE(found, stored);
    }

    void partBoundsWalkTheRange()
    {
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S21)->setRange(1000000, 2000000, 1000);
        quint16 from = 0;
        QCOMPARE(calib.partBounds(WBQCalibData::RANGE_S21, 508, from), quint16(508));
        QCOMPARE(from, quint16(0));
        QCOMPARE(calib.partBounds(WBQCalibData::RANGE_S21, 508, from), quint16(492));
        QCOMPARE(from, quint16(508));
        QVERIFY(calib.getRange(WBQCalibData::RANGE_S21)->isComplete());
        QCOMPARE(calib.partBounds(WBQCalibData::RANGE_S21, 508, from), quint16(0));
        // A received count beyond the points gives an empty part, not a
        // wrapped one.
        calib.getRange(WBQCalibData::RANGE_S21)->setReceived(1200);
        QCOMPARE(calib.partBounds(WBQCalibData::RANGE_S21, 508, from), quint16(0));
        QCOMPARE(from, quint16(1000));
    }

    void vcoTables()
    {
        WBQCalibVCO vco;
        quint16 from = 0;
        QCOMPARE(vco.partBounds(2037, from), quint16(2037));
        QCOMPARE(vco.partBounds(2037, from), quint16(1220));
        QCOMPARE(from, quint16(2037));
        QVERIFY(vco.isComplete());

        QByteArray bytes;
        for (int i = 0; i < 6; ++i)
            bytes.append(char(i + 1)).append(char(-(i + 1)));
        QDataStream in(&bytes, QIODevice::ReadOnly);
        vco.parsePart(in, 3252, 2);
        // The first byte of a pair goes to the second table.
        QCOMPARE(int(vco.secondTable()[3252]), 1);
        QCOMPARE(int(vco.firstTable()[3252]), -1);
        QCOMPARE(int(vco.secondTable()[3253]), 2);

        TestSupport::LogCapture log;
        vco.parsePart(in, 3255, 4);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("failed expression: (start_idx + length) <= POINTS_CAPACITY")));
        QCOMPARE(int(vco.secondTable()[3256]), 4);
        log.clear();
        vco.parsePart(in, -1, 2);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("Z_ASSERT")));

        vco.resetAll();
        QCOMPARE(vco.getReceived(), quint16(0));
        QCOMPARE(int(vco.secondTable()[3256]), 0);
    }

    void resetAllKeepsMatchState()
    {
        WBQCalibData calib;
        calib.getRange(WBQCalibData::RANGE_S11)->setRange(1000000, 2000000, 10);
        calib.updateMatchStates(1e6, 2e6, 10);
        calib.getRange(WBQCalibData::RANGE_S11)->setReceived(10);
        calib.setCalibrationType(EWBQCalibrationType::BASIC);
        calib.setBandwidthIdx(4);
        calib.setDescription("kit");
        calib.setLoadedSlot(2);
        calib.standardArray(WBQCalibData::ARRAY_LOAD)[3] = cf(1.0f, 1.0f);

        calib.resetAll();
        const WBQCalibRange* s11 = calib.getRange(WBQCalibData::RANGE_S11);
        QVERIFY(s11->isEmpty());
        QCOMPARE(s11->getReceived(), quint16(0));
        QCOMPARE(int(s11->getMatchState()), 1);
        QCOMPARE(calib.getCalibrationType(), EWBQCalibrationType::FACTORY);
        QCOMPARE(calib.getBandwidthIdx(), quint8(0));
        QVERIFY(calib.getDescription().isEmpty());
        QCOMPARE(calib.getLoadedSlot(), -1);
        QCOMPARE(calib.getLoad()[3], cf());
    }
};

TESSALY_TEST_CLASS(TestWBQCalibData)
#include "tst_WBQCalibData.moc"
