/*
 * Exercises the calibration container on its own: type bits, the text for the loaded source,
 * cyclic counters, chunked transfer cursors, parts read from a device stream, and copying or
 * resampling standards between grids. Most tests build a fresh JNXCalibData, put recognisable
 * numbers in it and check where they end up. An English translator is installed for the whole run
 * because some expected texts are translated ones.
 */
#include "core/services/JNX/cal/JNXCalibData.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QDataStream>
#include <QTest>
#include <QTranslator>
#include <functional>
#include <memory>

using ZData::JNX::EJNXCalibrationType;
using ZData::JNX::CAL::AJNXCalibData;
using ZData::JNX::CAL::JNXCalibData;
using ZData::JNX::CAL::JNXCalibVCO;
using cf = std::complex<float>;

namespace {

// Each standard is one bit, so they combine with |: OPEN is 1, SHORT 2 and LOAD 4, the numbers
// that reappear as real parts in standardPointsAndCopies.
constexpr quint8 OPEN = quint8(EJNXCalibrationType::OPEN);
constexpr quint8 SHORT = quint8(EJNXCalibrationType::SHORT);
constexpr quint8 LOAD = quint8(EJNXCalibrationType::LOAD);
constexpr quint8 FULL = quint8(EJNXCalibrationType::FULL);

QVector<quint16> chunks(std::function<quint16(quint16&)> next)
{
    QVector<quint16> counts;
    // The closing 0 is kept in the result, so a test also sees that the transfer ends. The limit
    // of 10 calls stops the loop if next never returns 0.
    for (int guard = 0; guard < 10; ++guard) {
        quint16 start = 0;
        const quint16 count = next(start);
        counts << count;
        if (count == 0)
            break;
    }
    return counts;
}

} // namespace

class TestJNXCalibData : public QObject {
    Q_OBJECT

    std::unique_ptr<QTranslator> _english;

private slots:
    void initTestCase()
    {
        _english = std::make_unique<QTranslator>();
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
    }
    void cleanupTestCase()
    {
        // The application keeps only a pointer to the translator, so it is removed before the
        // object is destroyed.
        QCoreApplication::removeTranslator(_english.get());
        _english.reset();
    }

    void typeBits()
    {
        JNXCalibData data;
        // An empty mask asks for nothing, so it is contained even in a new object's type.
        QVERIFY(data.hasCalibrationType(0));
        data.addCalibrationType(OPEN);
        data.addCalibrationType(LOAD);
        QVERIFY(data.hasCalibrationType(OPEN | LOAD));
        QVERIFY(!data.hasCalibrationType(SHORT));
        QVERIFY(!data.isFull());
        // 0xF7 has the three standard bits set plus higher ones, and those must not spoil
        // isFull(). Clearing SHORT (2) leaves 0xF5.
        data.setCalibrationType(0xF7);
        QVERIFY(data.isFull());
        data.removeCalibrationType(SHORT);
        QCOMPARE(data.getCalibrationType(), quint8(0xF5));
        QVERIFY(!data.isFull());
    }

    void loadedSourceText()
    {
        JNXCalibData data;
        QCOMPARE(data.getLoadedSlotText(), QString("none"));
        // Slot 0 does not count as a source, so its text is the same as for no slot at all.
        data.setLoadedSlot(0);
        QCOMPARE(data.getLoadedSlotText(), QString("none"));
        data.setLoadedSlot(3);
        QCOMPARE(data.getLoadedSlotText(), QString("slot #3"));
        data.clearLoadedSource();
        QCOMPARE(data.getLoadedSlot(), -1);
    }

    void counters()
    {
        JNXCalibData data;
        // advanceCounter returns true on the step that wraps to 0. Here COUNTER_A wraps on each
        // call tested and COUNTER_B on the third, while the VCO's COUNTER_B wraps on the second.
        QVERIFY(data.advanceCounter(AJNXCalibData::COUNTER_A));
        QVERIFY(!data.advanceCounter(AJNXCalibData::COUNTER_B));
        QVERIFY(!data.advanceCounter(AJNXCalibData::COUNTER_B));
        QCOMPARE(data.counterValue(AJNXCalibData::COUNTER_B), 2);
        QVERIFY(data.advanceCounter(AJNXCalibData::COUNTER_B));
        QCOMPARE(data.counterValue(AJNXCalibData::COUNTER_B), 0);
        // There is no counter 2: advancing it reports no wrap, and its value reads -1.
        QVERIFY(!data.advanceCounter(2));
        QCOMPARE(data.counterValue(2), -1);
        JNXCalibVCO vco;
        QVERIFY(!vco.advanceCounter(AJNXCalibData::COUNTER_B));
        QVERIFY(vco.advanceCounter(AJNXCalibData::COUNTER_B));
    }

    void rangeAndVcoParts()
    {
        JNXCalibData data;
        data.getRange().setRange(1000000, 100000000, 100);
        QCOMPARE(chunks([&](quint16& start) { return data.nextRangeChunk(40, start); }),
                 QVector<quint16>({40, 40, 20, 0}));
        data.resetCursor();
        // Preset to a wrong value to show that nextRangeChunk writes start itself, here 0 after
        // the cursor was reset.
        quint16 start = 99;
        QCOMPARE(data.nextRangeChunk(40, start), quint16(40));
        QCOMPARE(start, quint16(0));
        JNXCalibVCO vco;
        // Three full chunks and a rest: 3 * 1002 + 251 = 3257 entries.
        QCOMPARE(chunks([&](quint16& s) { return vco.nextChunk(1002, s); }),
                 QVector<quint16>({1002, 1002, 1002, 251, 0}));
        QVERIFY(vco.isComplete());
    }

    void devicePartsStayInsideTheCapacity()
    {
        JNXCalibData data;
        data.getRange().setRange(1000000, 2000000, 1000);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setByteOrder(QDataStream::LittleEndian);
            out.setFloatingPointPrecision(QDataStream::SinglePrecision);
            // Six floats an entry, in the order open, short, load. Entry 995 gets 1 to 6 and entry
            // 999, the fifth, gets 25 to 30, so its load is (29, 30). The last five entries fall
            // outside and are dropped.
            for (int i = 0; i < 10 * 6; ++i)
                out << float(i + 1);
        }
        QDataStream in(bytes);
        in.setByteOrder(QDataStream::LittleEndian);
        in.setFloatingPointPrecision(QDataStream::SinglePrecision);
        TestSupport::LogCapture log;
        // A part reaching past the capacity stores its entries inside only.
        data.readDataPart(in, 995, 10);
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (start + count) <= _range.getPoints()"));
        QCOMPARE(data.getOpen()[995], cf(1.0f, 2.0f));
        QCOMPARE(data.getShort()[995], cf(3.0f, 4.0f));
        QCOMPARE(data.getLoad()[999], cf(29.0f, 30.0f));

        JNXCalibVCO vco;
        // Ten pairs of one byte per table, of which only the first three fit before the capacity.
        QByteArray pairs(20, char(7));
        QDataStream vco_in(pairs);
        vco.readPart(vco_in, JNXCalibVCO::POINTS_CAPACITY - 3, 10);
        QCOMPARE(vco.table0()[JNXCalibVCO::POINTS_CAPACITY - 1], qint8(7));
    }

    void standardPointsAndCopies()
    {
        JNXCalibData factory;
        factory.getRange().setRange(1000000000, 2000000000, 3);
        // The real part names the standard and the imaginary part the index, so a copied value
        // shows where it came from.
        for (quint8 standard : {OPEN, SHORT, LOAD})
            for (int i = 0; i < 3; ++i)
                factory.standardArray(standard)[i] = cf(float(standard), float(i));
        factory.getVCO().table0()[5] = 9;

        JNXCalibData data;
        // 3 names two standards: nothing is stored.
        QVector<ZData::TScanPoint> points(2);
        points[0].value = cf(5.0f, 5.0f);
        TestSupport::LogCapture log;
        data.setStandardPoints(3, points, 0, 2);
        QVERIFY(log.contains(QtWarningMsg, "(data_arr) != nullptr"));
        data.copyFrom(factory, 3);
        QVERIFY(data.getRange().isEmpty());

        // A single standard brings the range when there is none.
        data.copyFrom(factory, SHORT);
        QCOMPARE(data.getRange().getPoints(), quint16(3));
        QCOMPARE(data.getShort()[2], cf(2.0f, 2.0f));
        QCOMPARE(data.getOpen()[2], cf());

        // On another grid the standard is resampled by frequency.
        data.getRange().setRange(1500000000, 2000000000, 2);
        data.copyFrom(factory, OPEN);
        QCOMPARE(data.getOpen()[0], cf(1.0f, 1.0f));
        QCOMPARE(data.getOpen()[1], cf(1.0f, 2.0f));

        data.copyFrom(factory, FULL);
        QCOMPARE(data.getRange().getStart(), quint64(1000000000));
        QCOMPARE(data.getLoad()[1], cf(4.0f, 1.0f));
        QCOMPARE(data.getVCO().table0()[5], qint8(9));
        // Copying standards adds no type bits, not even for FULL: neither object had any set.
        QCOMPARE(data.getCalibrationType(), quint8(0));
    }

    void newGridKeepsStandardsAtTheirFrequencies()
    {
        JNXCalibData data;
        data.getRange().setRange(1000000000, 3000000000, 3);
        for (int i = 0; i < 3; ++i)
            data.standardArray(LOAD)[i] = cf(float(i), 0.0f);
        // The load reads 0, 1, 2 at 1, 2 and 3 GHz. The new points lie at 2, 2.5 and 3 GHz, so the
        // middle one is interpolated to 1.5.
        data.setRangeResampled(2000000000, 3000000000, 3);
        QCOMPARE(data.getLoad()[0], cf(1.0f, 0.0f));
        QCOMPARE(data.getLoad()[1], cf(1.5f, 0.0f));
        QCOMPARE(data.getLoad()[2], cf(2.0f, 0.0f));
    }

    void headerText()
    {
        JNXCalibData data;
        data.setBandwidthIdx(4);
        data.setCalibrationType(FULL);
        data.getRange().setRange(1, 3, 3);
        QCOMPARE(data.headerText(),
                 QString("bw idx: 4, calib type: EJNXCalibrationType::FULL\ncalib range: start: 1, stop: 3, "
                         "points: 3\n"));
    }
};

TESSALY_TEST_CLASS(TestJNXCalibData)
#include "tst_JNXCalibData.moc"
