/*
 * Checks how calibration files are saved, loaded and refused by JNXCalibFormatter. Fixtures are
 * assembled byte by byte with writeBlock, cbinx and cbin, written into a temporary directory and
 * loaded; checkBlock then compares the result with the same generator functions. The refusal tests
 * expect a null result or false, exactly one dialog and, through expectBox, the matching log line.
 * The formatter works with shared service singletons, so services are initialised once before the
 * first test, and the device id is set again before each test.
 */
#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/services/JNX/SJNXCalibration.h"
#include "core/services/JNX/SJNXDataScan.h"
#include "core/services/JNX/cal/JNXCalibAdjust.h"
#include "core/services/JNX/cal/JNXCalibData.h"
#include "core/services/JNX/cal/JNXCalibFormatter.h"
#include "support/DialogSpy.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <cstring>
#include <memory>

using ZData::JNX::EJNXCalibrationType;
using ZData::JNX::CAL::JNXCalibAdjust;
using ZData::JNX::CAL::JNXCalibData;
using ZData::JNX::CAL::JNXCalibFormatter;

namespace {

// The block stores this many entries per standard whatever its range says: a range of 101 points
// is still followed by 1000 entries.
constexpr int kPoints = 1000;
constexpr int kVcoEntries = 3257;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // The marker text makes a file that cannot be opened differ from an empty one in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The QFile closes on return, so the bytes are on disk before the formatter opens the path.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The block after the device id, written field by field from the layout so
// that the fixtures do not depend on the writer under test.
struct TBlock {
    qint8 bw_idx = 2;
    qint8 calib_type = 7;
    qint64 start = 1000000000;
    qint64 stop = 3000000000;
    // Signed and 16 bits wide, which lets refusedFiles_data write counts such as -1. The five
    // fields take 1 + 1 + 8 + 8 + 2 = 20 bytes.
    qint16 points = 101;
};

QDataStream& setUp(QDataStream& stream)
{
    // Both settings are part of the file layout. With QDataStream's defaults the numbers would be
    // big-endian and each float would take 8 bytes.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    return stream;
}

float re(int standard, int i)
{
    // Together with im(), this gives every standard and index its own pair, so swapped standards
    // or a shifted index show up: standard 2 at index 4 is (2.004, -4.5).
    return float(standard) + i * 0.001f;
}

float im(int standard, int i)
{
    return -float(i) - standard * 0.25f;
}

qint8 vco(int table, int i)
{
    // Both ranges fit a qint8: 120 down to -120, and -125 up to 125. The periods 241 and 251
    // differ, so a mix-up of the tables or an offset does not go unnoticed.
    return table == 0 ? qint8(120 - i % 241) : qint8(i % 251 - 125);
}

void writeBlock(QDataStream& stream, const TBlock& block)
{
    stream << block.bw_idx << block.calib_type << block.start << block.stop << block.points;
    // Values are interleaved by entry, not stored array by array: open, short and load of entry 0,
    // then those of entry 1. The two VCO tables alternate byte by byte in the same way.
    for (int i = 0; i < kPoints; ++i)
        for (int standard = 0; standard < 3; ++standard)
            stream << re(standard, i) << im(standard, i);
    for (int i = 0; i < kVcoEntries; ++i)
        stream << vco(0, i) << vco(1, i);
}

QByteArray cbinx(const QString& module, const QString& device_id, const TBlock& block,
                 const QString& format = QStringLiteral("CBINX"))
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Four texts come before the block: format, module, version and device id. The description
    // follows the block.
    setUp(stream) << format << module << QStringLiteral("1.0.0") << device_id;
    writeBlock(stream, block);
    stream << QStringLiteral("kit");
    return bytes;
}

QByteArray cbin(const QString& device_id, const TBlock& block)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The older format has only the device id before the block, and no description after it.
    setUp(stream) << device_id;
    writeBlock(stream, block);
    return bytes;
}

void checkBlock(const JNXCalibData& data, const TBlock& block)
{
    QCOMPARE(data.getBandwidthIdx(), quint8(block.bw_idx));
    QCOMPARE(data.getCalibrationType(), quint8(block.calib_type));
    QCOMPARE(data.getRange().getStart(), quint64(block.start));
    QCOMPARE(data.getRange().getStop(), quint64(block.stop));
    QCOMPARE(data.getRange().getPoints(), quint16(block.points));
    // Integer division as in the calibration: 2,000,000,000 / 100 gives a step of 20,000,000 Hz.
    QCOMPARE(data.getRange().getStep(), quint64(block.stop - block.start) / quint64(block.points - 1));
    const JNXCalibData::TValue* arrays[] = {data.getOpen(), data.getShort(), data.getLoad()};
    // All 1000 entries are compared, including those beyond the range's own point count.
    for (int standard = 0; standard < 3; ++standard)
        for (int i = 0; i < kPoints; ++i)
            QCOMPARE(arrays[standard][i], JNXCalibData::TValue(re(standard, i), im(standard, i)));
    for (int i = 0; i < kVcoEntries; ++i) {
        QCOMPARE(data.getVCO().table0()[i], vco(0, i));
        QCOMPARE(data.getVCO().table1()[i], vco(1, i));
    }
}

} // namespace

class TestJNXCalibFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<QTranslator> _english;
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<JNXCalibFormatter> _formatter;

    QString path(const QString& name) const { return _dir->filePath(name); }

    // The box shows the message; the log line carries "<tag> >> " before it.
    static void expectBox(const TestSupport::DialogSpy& dialogs, const TestSupport::LogCapture& log,
                          const QString& tagged_message)
    {
        QCOMPARE(dialogs.count(), 1);
        // Splits the tag off: the box must show what follows the four characters " >> ", while the
        // log is searched for the whole text.
        const int cut = tagged_message.indexOf(" >> ");
        QCOMPARE(dialogs.last().text, tagged_message.mid(cut + 4));
        QVERIFY2(log.contains(QtWarningMsg, tagged_message), qPrintable(tagged_message));
    }

    void setDeviceId(const QString& id)
    {
        ZData::TDeviceInfo info;
        info.id = id;
        // The device info lives in a singleton and outlasts a test, so init() sets it each time
        // and cleanupTestCase() puts an empty one back.
        ZData::MDevice::instance()->setDeviceInfo(info);
    }

private slots:
    void initTestCase()
    {
        _english = std::make_unique<QTranslator>();
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
        // Must run before init(), which asks for the service instances to build the formatter.
        TestSupport::ensureServicesInitialized();
    }
    void cleanupTestCase()
    {
        ZData::MDevice::instance()->setDeviceInfo(ZData::TDeviceInfo());
        QCoreApplication::removeTranslator(_english.get());
        _english.reset();
    }
    void init()
    {
        // Each test gets a new directory; destroying the QTemporaryDir in cleanup() deletes the
        // files in it.
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
        setDeviceId(QStringLiteral("ABC"));
        _formatter = std::make_unique<JNXCalibFormatter>(ZData::JNX::SJNXCalibration::instance(),
                                                         ZData::JNX::SJNXDataScan::instance());
    }
    void cleanup()
    {
        _formatter.reset();
        _dir.reset();
    }

    void savedWithoutKitHasTheLayoutAndReloadsIdentically()
    {
        // Loaded from a hand-written file first, so the writer is checked
        // against the layout and not against itself.
        const TBlock block;
        QVERIFY(writeAll(path("in.cbinx"), cbinx("VNA_JNX", "ABC", block)));
        std::unique_ptr<JNXCalibData> data(_formatter->load(path("in.cbinx")));
        QVERIFY(data);
        checkBlock(*data, block);
        QCOMPARE(data->getDescription(), QString("kit"));
        QCOMPARE(data->getLoadedSlotText(), QString("in.cbinx"));

        TestSupport::DialogSpy dialogs;
        QVERIFY(_formatter->save(path("out.cbinx"), data.get(), nullptr));
        QCOMPARE(dialogs.count(), 0);
        const QByteArray bytes = readAll(path("out.cbinx"));
        // Header texts 14 + 18 + 14 + 10 = 56 bytes, the fields 20, the standards 1000 * 3 * 8 =
        // 24000, the VCO tables 3257 * 2 = 6514 and an empty description 4: 30594 together.
        QCOMPARE(bytes.size(), 30594);
        // A text is stored as its length in bytes, 10 for five UTF-16 characters, followed by the
        // characters in little-endian order.
        QCOMPARE(bytes.left(14), QByteArray::fromHex("0A000000430042004900 4E005800"));
        // Without a kit the description is an empty text, not a null one.
        QCOMPARE(bytes.right(4), QByteArray::fromHex("00000000"));
        // The same bytes as the hand-written file but for the description.
        QCOMPARE(bytes.left(bytes.size() - 4), cbinx("VNA_JNX", "ABC", block).left(bytes.size() - 4));

        std::unique_ptr<JNXCalibData> reloaded(_formatter->load(path("out.cbinx")));
        QVERIFY(reloaded);
        checkBlock(*reloaded, block);
        QCOMPARE(reloaded->getDescription(), QString());
        QCOMPARE(reloaded->getLoadedFileName(), QString("out.cbinx"));
    }

    void savedWithKitNamesIt()
    {
        JNXCalibAdjust adjust(ZData::JNX::SJNXCalibration::instance(), _dir->path());
        // The description written to the file is the kit file's name without directory and suffix,
        // so "lab kit.yaml" must come back as "lab kit".
        const QString kit_path = adjust.getStandardsDir() + "/lab kit.yaml";
        QVERIFY(JNXCalibAdjust::createStandardsFile(kit_path));
        QVERIFY(adjust.loadCalibKitFile(kit_path));
        JNXCalibData data;
        QVERIFY(_formatter->save(path("k.cbinx"), &data, &adjust));
        std::unique_ptr<JNXCalibData> reloaded(_formatter->load(path("k.cbinx")));
        QVERIFY(reloaded);
        QCOMPARE(reloaded->getDescription(), QString("lab kit"));
    }

    void olderFormatIsRead()
    {
        TBlock block;
        // 1000 points is the largest count accepted. Type 5 is open and load without short, so an
        // incomplete calibration must load too.
        block.points = 1000;
        block.calib_type = 5;
        QVERIFY(writeAll(path("old.cbin"), cbin("ABC", block)));
        std::unique_ptr<JNXCalibData> data(_formatter->load(path("old.cbin")));
        QVERIFY(data);
        checkBlock(*data, block);
        QCOMPARE(data->getLoadedFileName(), QString("old.cbin"));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");

        const TBlock block;
        const QByteArray good = cbinx("VNA_JNX", "ABC", block);
        const QString cant_open = "JNXCalibFormatStratBin >> cannot open given file to load calibration data: "
                                  "<path>.\nPlease, check its path and try again.";
        // Cuts off the 10 bytes of the description and the last 90 bytes of the VCO tables.
        QTest::newRow("truncated copy") << "t.cbinx" << good.left(good.size() - 100) << cant_open;
        // The format text ends at byte 14 and the module text at byte 32, so 30 bytes stop inside
        // the module.
        QTest::newRow("truncated in the header") << "h.cbinx" << good.left(30) << cant_open;
        QTest::newRow("truncated older format")
            << "t.cbin" << cbin("ABC", block).left(5000)
            << "JNXCalibFormatStratOldBin >> cannot open given file to load calibration data: "
               "<path>.\nPlease, check its path and try again.";
        QTest::newRow("WBQ module") << "w.cbinx" << cbinx("VNA_WBQ", "ABC", block)
                                    << "JNXCalibFormatStratBin >> wrong file module. This calib file cannot be "
                                       "loaded:\nTarget module: VNA_JNX\nFile module: VNA_WBQ";
        // An older-format file under the new suffix: its first text is the device id, which is why
        // the message reports ABC as the format.
        QTest::newRow("no format text") << "f.cbinx" << cbin("ABC", block)
                                        << "JNXCalibFormatStratBin >> wrong file format. This calib file cannot "
                                           "be loaded:\nTarget format: CBINX\nFile format: ABC";
        const QString other_device = "%1 >> given calibration file cannot be loaded because it was saved for "
                                     "another device (device ID mismatch):\nDevice ID: ABC\nFile device ID: %2";
        QTest::newRow("another device") << "d.cbinx" << cbinx("VNA_JNX", "XYZ", block)
                                        << other_device.arg("JNXCalibFormatStratBin", "XYZ");
        QTest::newRow("device id ../x") << "x.cbinx" << cbinx("VNA_JNX", "../x", block)
                                        << other_device.arg("JNXCalibFormatStratBin", "../x");
        // The id differs from the device's only in case, so the comparison must be case-sensitive.
        QTest::newRow("another device, older format")
            << "d.cbin" << cbin("abc", block) << other_device.arg("JNXCalibFormatStratOldBin", "abc");
        const QString points = "JNXCalibFormatStratBin >> wrong points count. This calib file cannot be "
                               "loaded:\nFile points: %1\nMaximum points: 1000";
        // One point leaves no interval to divide the range by, and 1001 exceeds the arrays. The
        // negative counts must be reported with their sign, not as large unsigned numbers.
        for (const qint16 count : {qint16(1), qint16(-1), qint16(1001), qint16(-32768)}) {
            TBlock bad = block;
            bad.points = count;
            QTest::newRow(qPrintable(QString("range of %1 points").arg(count)))
                << "p.cbinx" << cbinx("VNA_JNX", "ABC", bad) << points.arg(count);
        }
        // The content is valid and only the suffix differs, so the refusal comes from the
        // case-sensitive choice of format.
        QTest::newRow("upper-case suffix")
            << "u.CBINX" << good << "JNXCalibFormatter >> cannot load calib data using unsupported file format: <path>";
    }
    void refusedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QVERIFY(writeAll(path(name), bytes));
        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture log;
        std::unique_ptr<JNXCalibData> data(_formatter->load(path(name)));
        QVERIFY(!data);
        // The rows are built without knowing the temporary directory, so they hold <path>, which
        // is filled in here.
        expectBox(dialogs, log, QString(message).replace("<path>", path(name)));
    }

    void refusedSaveKeepsTheExistingFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The .cbin suffix is recognised, so the refusal carries the older format's own tag; the
        // other rows are refused by the formatter itself.
        QTest::newRow("older format")
            << "keep.cbin" << "JNXCalibFormatStratOldBin >> cannot save calib data using unsupported file format: cbin";
        QTest::newRow("unknown suffix")
            << "keep.txt" << "JNXCalibFormatter >> cannot save calib data using unsupported file format: <path>";
        QTest::newRow("upper-case suffix")
            << "keep.CBINX" << "JNXCalibFormatter >> cannot save calib data using unsupported file format: <path>";
    }
    void refusedSaveKeepsTheExistingFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Any content will do: the file is never parsed, only compared afterwards to show that a
        // refused save did not truncate or replace it.
        const QByteArray before("an existing file");
        QVERIFY(writeAll(path(name), before));
        JNXCalibData data;
        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture log;
        QVERIFY(!_formatter->save(path(name), &data, nullptr));
        expectBox(dialogs, log, QString(message).replace("<path>", path(name)));
        QCOMPARE(readAll(path(name)), before);
    }

    void failedSaveKeepsTheExistingFile()
    {
        // A directory in the way of the file: the write cannot be completed.
        QVERIFY(QDir(_dir->path()).mkpath("blocked.cbinx"));
        JNXCalibData data;
        TestSupport::DialogSpy dialogs;
        QVERIFY(!_formatter->save(path("blocked.cbinx"), &data, nullptr));
        // The suffix is a supported one, so this save fails while writing and not at the choice of
        // format. It must still tell the user once and leave the directory in place.
        QCOMPARE(dialogs.count(), 1);
        QVERIFY(QFileInfo(path("blocked.cbinx")).isDir());
    }
};

TESSALY_TEST_CLASS(TestJNXCalibFiles)
#include "tst_JNXCalibFiles.moc"
