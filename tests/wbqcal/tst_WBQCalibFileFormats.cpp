/*
 * Checks how WBQCalibFormatter stores calibrations: saving, loading, the exact bytes on disk and
 * the refusals. filledCalibration builds the data in memory, while cbinx and cbin write the same
 * content by hand as raw bytes, so reader and writer are each held against an independent source.
 * init gives each test a fresh directory, device id and formatter. Refusal tests watch both the
 * message box, through DialogSpy, and the log, through LogCapture; both must exist before the call
 * under test. The device info and the configurator preset are process-wide, so a change made by
 * one test is seen by the next.
 */
#include "configurator/ServicesSetup.h"
#include "core/configurator/AppConfigurator.h"
#include "core/managers/MDevice.h"
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/cal/WBQCalibAdjust.h"
#include "core/services/WBQ/cal/WBQCalibData.h"
#include "core/services/WBQ/cal/WBQCalibFormatter.h"
#include "core/services/WBQ/cal/formats/WBQCalibBinLayout.h"
#include "support/DialogSpy.h"
#include "support/FileSizeLimitedChild.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <cstring>
#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using ZData::WBQ::EWBQCalibrationType;
using ZData::WBQ::CAL::WBQCalibAdjust;
using ZData::WBQ::CAL::WBQCalibData;
using ZData::WBQ::CAL::WBQCalibFormatter;
using ZData::WBQ::CAL::WBQCalibRange;
using ZData::WBQ::CAL::WBQCalibVCO;

namespace {

// init sets this id on MDevice and the fixtures write it into their bytes, so the device check
// passes unless a row writes another id such as 9-9-9.
const QString kDeviceId = QStringLiteral("1-2-3");
// Records per standard array. A file carries all 1000 of them whatever point count its ranges
// state, which is why the fixed block has a constant size.
constexpr int kPoints = 1000;
// Entries in each of the two VCO tables, one signed byte per entry.
constexpr int kVcoEntries = 3257;

// Returns a marker text instead of an empty array when the file cannot be opened, so a comparison
// can tell a vanished file from an emptied one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A short write counts as a failure too, so a fixture that reached the disk in part stops the test
// at its set-up.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A calibration whose every value differs, beyond the point counts too.
std::unique_ptr<WBQCalibData> filledCalibration()
{
    auto calib = std::make_unique<WBQCalibData>();
    calib->setBandwidthIdx(3);
    calib->setCalibrationType(EWBQCalibrationType::FULL);
    // 201 points is well below the 1000 stored records. Values past the stated count are filled
    // all the same, so a reader or writer that stops at the count is caught.
    calib->getRange(WBQCalibData::RANGE_S11)->setRange(1000000, 6000000000, 201);
    calib->getRange(WBQCalibData::RANGE_S21)->setRange(2000000, 3000000000, 1000);
    // The formula encodes both the array and the point: array 2 at point 500 holds 2.5 and -500.5.
    // writeBlock repeats the same float expressions, and the two must stay identical because the
    // results are compared bit for bit.
    for (int a = 0; a < 4; ++a) {
        WBQCalibData::TValue* array = calib->standardArray(a);
        for (int i = 0; i < kPoints; ++i)
            array[i] = {float(a) + i * 0.001f, -float(i) - a * 0.25f};
    }
    // The tables run in opposite directions with different periods, 251 and 241, so swapped or
    // shifted tables show up. Entry 0 holds -125 and 120, entry 250 holds 125 and 111. Both
    // formulas stay within the range of qint8.
    for (int i = 0; i < kVcoEntries; ++i) {
        calib->getVCO().firstTable()[i] = qint8(i % 251 - 125);
        calib->getVCO().secondTable()[i] = qint8(120 - i % 241);
    }
    // A text that no kit in these tests is named after, so it is visible whether save replaced the
    // description or left it alone.
    calib->setDescription(QStringLiteral("in memory"));
    return calib;
}

// Compares everything but the description, version and origin, which callers check themselves
// because they differ between the formats. A failing check returns from this helper only: the test
// is marked as failed, but the caller goes on with its next statement.
void compareData(const WBQCalibData& actual, const WBQCalibData& expected)
{
    QCOMPARE(actual.getBandwidthIdx(), expected.getBandwidthIdx());
    QCOMPARE(actual.getCalibrationType(), expected.getCalibrationType());
    for (quint16 channel : {WBQCalibData::RANGE_S11, WBQCalibData::RANGE_S21}) {
        const WBQCalibRange* a = actual.getRange(channel);
        const WBQCalibRange* e = expected.getRange(channel);
        QCOMPARE(a->getStart(), e->getStart());
        QCOMPARE(a->getStop(), e->getStop());
        QCOMPARE(a->getStep(), e->getStep());
        QCOMPARE(a->getPoints(), e->getPoints());
    }
    // Compares raw memory, 8 bytes for each pair of floats, over all 1000 records and not just the
    // points in use. A value that is merely close fails.
    for (int a = 0; a < 4; ++a)
        QVERIFY2(std::memcmp(actual.standardArray(a), expected.standardArray(a), kPoints * 8) == 0,
                 qPrintable(QString("standard array %1").arg(a)));
    QVERIFY(std::memcmp(actual.getVCO().firstTable(), expected.getVCO().firstTable(), kVcoEntries) == 0);
    QVERIFY(std::memcmp(actual.getVCO().secondTable(), expected.getVCO().secondTable(), kVcoEntries) == 0);
}

// Fields 5 to 14 written by hand from the layout, so the fixtures do not
// depend on the writer under test.
struct TBlock {
    // The defaults mirror filledCalibration field by field, so a file built from a default block
    // must load equal to that object. Change both together. The member types set the width of each
    // field on disk.
    qint8 bw_idx = 3;
    // The byte that EWBQCalibrationType::FULL is stored as; the layout test compares it with what
    // save writes.
    qint8 calib_type = 15;
    qint64 s11_start = 1000000, s11_stop = 6000000000;
    // Signed here, but the same two bytes are read back as an unsigned count: -1 is written as FF
    // FF and reported as 65535 points.
    qint16 s11_points = 201;
    qint64 s21_start = 2000000, s21_stop = 3000000000;
    qint16 s21_points = 1000;
};

// Both settings differ from the defaults of QDataStream, which are big-endian and double
// precision. Without the second one each float would take 8 bytes and the records would double in
// size.
QDataStream& setUp(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    return stream;
}

// Writes the fixed block: 38 bytes of header fields, 1000 * 4 * 8 = 32000 bytes of records and
// 3257 * 2 = 6514 bytes of VCO tables, 38552 in total. The stream must have gone through setUp
// first.
void writeBlock(QDataStream& stream, const TBlock& block)
{
    stream << block.bw_idx << block.calib_type << block.s11_start << block.s11_stop << block.s11_points
           << block.s21_start << block.s21_stop << block.s21_points;
    // Records are grouped by point, not by array: the pairs of all four arrays for point 0, then
    // those for point 1, and so on.
    for (int i = 0; i < kPoints; ++i)
        for (int a = 0; a < 4; ++a)
            stream << float(a) + i * 0.001f << -float(i) - a * 0.25f;
    // The tables are interleaved entry by entry with the second table first, so the file begins
    // this part with 120, -125.
    for (int i = 0; i < kVcoEntries; ++i)
        stream << qint8(120 - i % 241) << qint8(i % 251 - 125);
}

// Builds a whole file of the current layout: four texts, the fixed block, then the description as
// the last field. The texts are parameters so that a test can spoil one of them and keep the rest
// valid.
QByteArray cbinx(const QString& format, const QString& module, const QString& version, const QString& device_id,
                 const TBlock& block, const QString& description)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    setUp(stream) << format << module << version << device_id;
    writeBlock(stream, block);
    stream << description;
    return bytes;
}

// Builds a file of the older layout, which has just the device id before the fixed block. It
// carries no format tag, module, version or description.
QByteArray cbin(const QString& device_id, const TBlock& block)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    setUp(stream) << device_id;
    writeBlock(stream, block);
    return bytes;
}

// Bytes of a text as the stream writes it.
int textBytes(const QString& text)
{
    return 4 + 2 * text.size();
}

} // namespace

class TestWBQCalibFileFormats : public QObject {
    Q_OBJECT

    std::unique_ptr<QTranslator> _english;
    // Replaced for each test, so the checks that list the directory see files of the current test
    // alone.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<WBQCalibFormatter> _formatter;

    QString path(const QString& name) const { return _dir->filePath(name); }

    // Loads the file and expects one warning box with the text.
    void expectRefused(const QString& file, const QString& tag, const QString& message)
    {
        // The spy and the log capture are created before the load, or the box and the warning
        // would go unseen. The box shows the bare message, while the log line has the tag of the
        // reporting class in front of it. Exactly one box is allowed, so an error reported at two
        // levels fails here.
        TestSupport::DialogSpy dialogs;
        TestSupport::LogCapture log;
        std::unique_ptr<WBQCalibData> loaded(_formatter->load(file));
        QVERIFY(!loaded);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, message);
        QVERIFY(log.contains(QtWarningMsg, tag + " >> " + message));
    }

private slots:
    void initTestCase()
    {
        // Box texts are checked against the English catalogue.
        _english = std::make_unique<QTranslator>();
        // The expected box texts in this class are the English ones, so a changed catalogue entry
        // has to be changed here as well.
        QVERIFY(_english->load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(_english.get()));
        TestSupport::ensureServicesInitialized();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
    }
    void cleanupTestCase()
    {
        // Puts the process-wide preset, device info and translator back, since they outlive this
        // object and other test classes run in the same process.
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        ZData::MDevice::instance()->setDeviceInfo(ZData::TDeviceInfo());
        QCoreApplication::removeTranslator(_english.get());
        _english.reset();
    }
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
        // The device id is set again for each test, because the loader compares the id in a file
        // with the current device and save writes it into the file.
        ZData::TDeviceInfo info;
        info.id = kDeviceId;
        ZData::MDevice::instance()->setDeviceInfo(info);
        _formatter = std::make_unique<WBQCalibFormatter>(ZData::WBQ::SWBQCalibration::instance(),
                                                         ZData::WBQ::SWBQDataScan::instance());
    }
    void cleanup()
    {
        // The formatter goes first, while the directory it worked in still exists.
        _formatter.reset();
        _dir.reset();
    }

    // A null service is reported as a warning and construction carries on: the formatter can still
    // look up a strategy. The whole texts are compared, including the numbers after the @ sign, so
    // moving those assertions in the formatter source means updating them here.
    void missingServicesAreSoftAssertions()
    {
        TestSupport::LogCapture log;
        WBQCalibFormatter formatter(nullptr, nullptr);
        const QStringList warnings = log.texts(QtWarningMsg);
        QCOMPARE(warnings.size(), 2);
        QCOMPARE(warnings.at(0), QString("Z_ASSERT core/services/WBQ/cal/WBQCalibFormatter @ 32\n"
                                         "failed expression: (_wbq_calib) != nullptr"));
        QCOMPARE(warnings.at(1), QString("Z_ASSERT core/services/WBQ/cal/WBQCalibFormatter @ 33\n"
                                         "failed expression: (_wbq_ds) != nullptr"));
        QVERIFY(formatter.findStrategy("x.cbinx"));
    }

    // The strategy is chosen by the text after the last dot, and case matters. "a.b.cbinx" gives
    // the same object as "x.cbinx", "x.cbinx.txt" has none, and neither does "cbinx", which has no
    // dot at all.
    void strategiesBySuffix()
    {
        QVERIFY(_formatter->findStrategy("/a/x.cbinx"));
        QVERIFY(_formatter->findStrategy("/a/x.cbin"));
        QVERIFY(_formatter->findStrategy("/a/a.b.cbinx") == _formatter->findStrategy("x.cbinx"));
        QVERIFY(_formatter->findStrategy("x.cbin") != _formatter->findStrategy("x.cbinx"));
        QVERIFY(!_formatter->findStrategy("x.CBINX"));
        QVERIFY(!_formatter->findStrategy("x.cbinx.txt"));
        QVERIFY(!_formatter->findStrategy("cbinx"));
    }

    // The description expected after a save is the name of the kit in use, cut at its first dot:
    // "kit.main.yaml" gives "kit". Without a kit it is empty.
    void savedAndLoadedBackIsIdentical_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kit_file");
        QTest::addColumn<QString>("description");
        QTest::newRow("kit in use") << "x.cbinx"
                                    << "kit.main.yaml"
                                    << "kit";
        QTest::newRow("no kit") << "x.cbinx" << QString() << QString();
        QTest::newRow("dotted name") << "a.b.cbinx"
                                     << "k.yaml"
                                     << "k";
    }
    void savedAndLoadedBackIsIdentical()
    {
        QFETCH(QString, name);
        QFETCH(QString, kit_file);
        QFETCH(QString, description);
        // Uses the test directory as its root, so the kit files are created in a standards
        // directory below it and not among the user's own.
        WBQCalibAdjust adjust(ZData::WBQ::SWBQCalibration::instance(), _dir->path());
        if (!kit_file.isEmpty()) {
            const QString kit_path = adjust.getStandardsDir() + "/" + kit_file;
            QVERIFY(WBQCalibAdjust::createStandardsFile(kit_path));
            QVERIFY(adjust.loadCalibKitFile(kit_path));
        }
        std::unique_ptr<WBQCalibData> saved = filledCalibration();
        // Differs from the 1.0.0 given to older files, which proves that the number comes from the
        // saved data and not from a default.
        saved->setVersion(ZCore::TVersion(2, 5, 7));

        TestSupport::DialogSpy dialogs;
        QVERIFY(_formatter->save(path(name), saved.get(), &adjust));
        // save writes the kit name back into the object it was given, replacing the "in memory"
        // text, so the object and the file agree afterwards.
        QCOMPARE(saved->getDescription(), description);

        std::unique_ptr<WBQCalibData> loaded(_formatter->load(path(name)));
        QVERIFY(loaded);
        QCOMPARE(dialogs.count(), 0);
        compareData(*loaded, *saved);
        QCOMPARE(loaded->getDescription(), description);
        QCOMPARE(loaded->getVersion().toString(), QString("2.5.7"));
        // Only the file name is remembered, without its directory. The slot stays at -1 for a
        // calibration that came from a file.
        QCOMPARE(loaded->getLoadedFile(), name);
        QCOMPARE(loaded->getLoadedSlot(), -1);
    }

    // Pins the format itself. A round trip alone would still pass if reader and writer changed in
    // the same way, but files already on users' disks would stop loading.
    void fileLayoutIsExact()
    {
        std::unique_ptr<WBQCalibData> calib = filledCalibration();
        calib->setVersion(ZCore::TVersion(1, 0, 0));
        WBQCalibAdjust adjust(ZData::WBQ::SWBQCalibration::instance(), _dir->path());
        const QString kit_path = adjust.getStandardsDir() + "/mykit.yaml";
        QVERIFY(WBQCalibAdjust::createStandardsFile(kit_path));
        QVERIFY(adjust.loadCalibKitFile(kit_path));
        QVERIFY(_formatter->save(path("x.cbinx"), calib.get(), &adjust));

        // The file is exactly what the layout describes, byte for byte.
        QCOMPARE(ZData::WBQ::CAL::Formats::WBQCalibBinLayout::FIXED_BLOCK_BYTES, qint64(38552));
        const QByteArray expected = cbinx("CBINX", "VNA_WBQ", "1.0.0", kDeviceId, TBlock(), "mykit");
        const QByteArray actual = readAll(path("x.cbinx"));
        // Adds up the expected size part by part: 14 + 18 + 14 + 14 + 38552 + 14 bytes.
        QCOMPARE(actual.size(), textBytes("CBINX") + textBytes("VNA_WBQ") + textBytes("1.0.0") + textBytes(kDeviceId)
                                    + 38552 + textBytes("mykit"));
        // The literal in the next check is split after the count because a hex escape swallows any
        // hex digit that follows, and C is one. Its length is given explicitly because it contains
        // zero bytes.
        QCOMPARE(actual.toHex(), expected.toHex());
        // The first text: a 32-bit little-endian byte count, then UTF-16LE.
        QCOMPARE(actual.left(14), QByteArray("\x0a\x00\x00\x00" "C\0B\0I\0N\0X\0", 14));
    }

    // The older layout has no version or description, so the loader must supply 1.0.0 and an empty
    // text. All other data has to match the in-memory calibration exactly.
    void olderFilesAreRead()
    {
        QVERIFY(writeAll(path("old.cbin"), cbin(kDeviceId, TBlock())));
        QCOMPARE(QFile(path("old.cbin")).size(), textBytes(kDeviceId) + 38552);

        TestSupport::DialogSpy dialogs;
        std::unique_ptr<WBQCalibData> loaded(_formatter->load(path("old.cbin")));
        QVERIFY(loaded);
        QCOMPARE(dialogs.count(), 0);
        std::unique_ptr<WBQCalibData> expected = filledCalibration();
        compareData(*loaded, *expected);
        QCOMPARE(loaded->getVersion().toString(), QString("1.0.0"));
        QVERIFY(loaded->getDescription().isEmpty());
        QCOMPARE(loaded->getLoadedFile(), QString("old.cbin"));
    }

    // A file loads whatever its version text says. One that does not parse, such as "abc" or an
    // empty text, gives a version marked as failed instead of a refusal.
    void versionTextIsNotChecked_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("failed");
        QTest::newRow("newer") << "2.0.0" << false;
        QTest::newRow("no version") << "abc" << true;
        QTest::newRow("empty") << "" << true;
    }
    void versionTextIsNotChecked()
    {
        QFETCH(QString, version);
        QFETCH(bool, failed);
        QVERIFY(writeAll(path("v.cbinx"), cbinx("CBINX", "VNA_WBQ", version, kDeviceId, TBlock(), "")));
        std::unique_ptr<WBQCalibData> loaded(_formatter->load(path("v.cbinx")));
        QVERIFY(loaded);
        QCOMPARE(loaded->getVersion().isFailed(), failed);
        if (!failed)
            QCOMPARE(loaded->getVersion().toString(), version);
    }

    // Each row spoils one thing in a file that is otherwise valid, so the expected message can
    // come from one check alone. The tag names the strategy that has to report it, which differs
    // between the two suffixes.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("message");

        const QString bin = "WBQCalibFormatStratBin";
        const QString old_bin = "WBQCalibFormatStratOldBin";
        const QString truncated = "calib file ends before all of its data. This calib file cannot be loaded.";
        const QByteArray good = cbinx("CBINX", "VNA_WBQ", "1.0.0", kDeviceId, TBlock(), "kit");
        const QByteArray good_old = cbin(kDeviceId, TBlock());
        TBlock s11_over;
        // One more than the 1000 records a file holds for each array.
        s11_over.s11_points = 1001;
        TBlock s21_over;
        // Covers the sign: read as a negative number, this count would slip under a plain maximum
        // check. It has to be reported as 65535.
        s21_over.s21_points = -1;

        QTest::newRow("empty") << "x.cbinx" << QByteArray() << bin << truncated;
        // Cuts the file after the 14 bytes of the format text, the 4-byte count of the module text
        // and its first character, so the count promises more than is left.
        QTest::newRow("inside the module") << "x.cbinx" << good.left(textBytes("CBINX") + 6) << bin << truncated;
        QTest::newRow("inside the records") << "x.cbinx" << good.left(good.size() / 2) << bin << truncated;
        // Drops the last 10 bytes, count included. The fixed block is complete here, yet a .cbinx
        // file without its final text is still refused.
        QTest::newRow("without the description")
            << "x.cbinx" << good.left(good.size() - textBytes("kit")) << bin << truncated;
        QTest::newRow("one byte short") << "x.cbinx" << good.left(good.size() - 1) << bin << truncated;
        QTest::newRow("cbin one byte short") << "x.cbin" << good_old.left(good_old.size() - 1) << old_bin
                                             << truncated;
        QTest::newRow("cbin empty") << "x.cbin" << QByteArray() << old_bin << truncated;
        QTest::newRow("older format tag")
            << "x.cbinx" << cbinx("CBIN", "VNA_WBQ", "1.0.0", kDeviceId, TBlock(), "") << bin
            << "wrong file format. This calib file cannot be loaded:\nTarget format: CBINX\nFile format: CBIN";
        // The older layout starts with the device id, so under the newer suffix that id is read as
        // the format tag and appears in the message as "1-2-3".
        QTest::newRow("older file named cbinx")
            << "x.cbinx" << good_old << bin
            << "wrong file format. This calib file cannot be loaded:\nTarget format: CBINX\nFile format: 1-2-3";
        QTest::newRow("other module")
            << "x.cbinx" << cbinx("CBINX", "VNA_JNX", "1.0.0", kDeviceId, TBlock(), "") << bin
            << "wrong file module. This calib file cannot be loaded:\nTarget module: VNA_WBQ\nFile module: VNA_JNX";
        QTest::newRow("module in lower case")
            << "x.cbinx" << cbinx("CBINX", "vna_wbq", "1.0.0", kDeviceId, TBlock(), "") << bin
            << "wrong file module. This calib file cannot be loaded:\nTarget module: VNA_WBQ\nFile module: vna_wbq";
        const QString other_device = "given calibration file cannot be loaded because it was saved for another "
                                     "device (device ID mismatch):\nDevice ID: 1-2-3\nFile device ID: 9-9-9";
        // The message names both ids, the current device first and the one from the file second.
        QTest::newRow("other device")
            << "x.cbinx" << cbinx("CBINX", "VNA_WBQ", "1.0.0", "9-9-9", TBlock(), "") << bin << other_device;
        QTest::newRow("cbin of other device") << "x.cbin" << cbin("9-9-9", TBlock()) << old_bin << other_device;
        QTest::newRow("S11 over 1000 points")
            << "x.cbinx" << cbinx("CBINX", "VNA_WBQ", "1.0.0", kDeviceId, s11_over, "") << bin
            << "wrong points count. This calib file cannot be loaded:\nFile points: 1001\nMaximum points: 1000";
        QTest::newRow("S21 of 65535 points")
            << "x.cbinx" << cbinx("CBINX", "VNA_WBQ", "1.0.0", kDeviceId, s21_over, "") << bin
            << "wrong points count. This calib file cannot be loaded:\nFile points: 65535\nMaximum points: 1000";
        QTest::newRow("cbin over 1000 points")
            << "x.cbin" << cbin(kDeviceId, s11_over) << old_bin
            << "wrong points count. This calib file cannot be loaded:\nFile points: 1001\nMaximum points: 1000";
        // Texts taken from a file end up in the box and the log, so a line break in them must come
        // out as a question mark and not start a new line.
        QTest::newRow("text from the file shown without control characters")
            << "x.cbinx" << cbinx("CBINX\n[ fake ]", "VNA_WBQ", "1.0.0", kDeviceId, TBlock(), "") << bin
            << "wrong file format. This calib file cannot be loaded:\nTarget format: CBINX\nFile format: CBINX?[ fake ]";
    }
    void refusedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, tag);
        QFETCH(QString, message);
        QVERIFY(writeAll(path(name), content));
        expectRefused(path(name), tag, message);
    }

    // A file past the size limit is refused before it is read, whatever it
    // holds; one of exactly the limit is read.
    void fileSizeLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("loads");
        // Taken from the formatter, while the refusal text below spells out 4194304 bytes.
        // Changing the limit means changing that text too.
        const qint64 limit = WBQCalibFormatter::MAX_FILE_BYTES;
        QTest::newRow("cbinx at the limit") << "at.cbinx" << limit << true;
        QTest::newRow("cbinx one byte over") << "over.cbinx" << limit + 1 << false;
        QTest::newRow("cbin at the limit") << "at.cbin" << limit << true;
        QTest::newRow("cbin one byte over") << "over.cbin" << limit + 1 << false;
    }
    void fileSizeLimit()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, loads);
        // Starts from a valid file of the matching layout, so size is the one thing that separates
        // the rows that load from those that are refused.
        QByteArray bytes = name.endsWith(".cbin") ? cbin(kDeviceId, TBlock())
                                                  : cbinx("CBINX", "VNA_WBQ", "1.0.0", kDeviceId, TBlock(), "kit");
        // The readers stop after the last field; what follows is not looked at.
        bytes.append(QByteArray(int(size - bytes.size()), '\0'));
        QVERIFY(writeAll(path(name), bytes));
        if (loads) {
            TestSupport::DialogSpy dialogs;
            std::unique_ptr<WBQCalibData> loaded(_formatter->load(path(name)));
            QVERIFY(loaded);
            QCOMPARE(dialogs.count(), 0);
            return;
        }
        // The tag is that of the formatter and not of a strategy: the size is judged before any
        // strategy gets the file.
        expectRefused(path(name), "WBQCalibFormatter",
                      QStringLiteral("calib file is too large: %1.\nA calib file holds at most 4194304 bytes.")
                          .arg(path(name)));
    }

    // These refusals also come from the formatter itself. Rows whose message holds %1 expect the
    // full path in its place.
    void unusableFilesAreNotOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("upper-case suffix") << "x.CBINX"
                                           << "cannot load calib data using unsupported file format: CBINX";
        QTest::newRow("text file") << "x.txt"
                                   << "cannot load calib data using unsupported file format: txt";
        QTest::newRow("missing") << "missing.cbinx"
                                 << "cannot open given file to load calibration data: %1.\n"
                                    "Please, check its path and try again.";
        QTest::newRow("directory") << "dir.cbinx"
                                   << "cannot open given file to load calibration data: %1.\n"
                                      "Please, check its path and try again.";
#ifdef Q_OS_UNIX
        // Opening a FIFO would wait for a writer forever.
        QTest::newRow("fifo") << "fifo.cbinx"
                              << "cannot open given file to load calibration data: %1.\n"
                                 "Please, check its path and try again.";
#endif
    }
    void unusableFilesAreNotOpened()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // The start of the row name decides what is put on disk: a directory, a FIFO, nothing, or
        // a regular file. The regular files hold valid content, so their suffix is the only reason
        // to refuse them.
        if (name.startsWith("dir"))
            QVERIFY(QDir().mkpath(path(name)));
#ifdef Q_OS_UNIX
        else if (name.startsWith("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
#endif
        else if (!name.startsWith("missing"))
            QVERIFY(writeAll(path(name), cbinx("CBINX", "VNA_WBQ", "1.0.0", kDeviceId, TBlock(), "")));
        // arg is applied only where there is a place marker, because QString warns when it finds
        // none to replace.
        expectRefused(path(name), "WBQCalibFormatter", message.contains("%1") ? message.arg(path(name)) : message);
    }

    // A refused save leaves an existing file as it was (and creates none).
    void refusedSavesKeepTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // This suffix does have a strategy, but one that only loads, so the strategy reports the
        // refusal. The other two suffixes have none and are refused by the formatter.
        QTest::newRow("older layout") << "x.cbin"
                                      << "WBQCalibFormatStratOldBin >> cannot save calib data using unsupported "
                                         "file format: cbin";
        QTest::newRow("upper-case suffix") << "x.CBINX"
                                           << "WBQCalibFormatter >> cannot save calib data using unsupported "
                                              "file format: CBINX";
        QTest::newRow("text file") << "x.txt"
                                   << "WBQCalibFormatter >> cannot save calib data using unsupported file "
                                      "format: txt";
    }
    void refusedSavesKeepTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestSupport::DialogSpy dialogs;
        std::unique_ptr<WBQCalibData> calib = filledCalibration();
        // First a name that does not exist yet: the refusal must not leave an empty file behind.
        QVERIFY(!_formatter->save(path("new-" + name), calib.get(), nullptr));
        QVERIFY(!QFile::exists(path("new-" + name)));

        QVERIFY(writeAll(path(name), "previous content"));
        // Clears the box of the first refusal, so that the count below belongs to the second save
        // alone.
        dialogs.clear();
        TestSupport::LogCapture log;
        QVERIFY(!_formatter->save(path(name), calib.get(), nullptr));
        QCOMPARE(dialogs.count(), 1);
        QVERIFY(log.contains(QtWarningMsg, message));
        QCOMPARE(readAll(path(name)), QByteArray("previous content"));
        QCOMPARE(calib->getDescription(), QString("in memory"));
        // One entry means the existing file and nothing else, so a temporary file left by a
        // refused save would be noticed too.
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files).size(), 1);
    }

    // The service has no current calibration before it loads its resources.
    void saveWithoutCurrentCalibration()
    {
        // Other classes of this area load the WBQ preset; unload it.
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::DEFAULT);
        // States the precondition: if another calibration were current here, the save below would
        // have something to write. The preset stays at DEFAULT afterwards, and the tests that
        // follow hand save a calibration of their own.
        QVERIFY(!ZData::WBQ::SWBQCalibration::instance()->getCalibData());
        QVERIFY(writeAll(path("x.cbinx"), "previous content"));
        TestSupport::LogCapture log;
        // Without a second argument, save takes the service's current calibration. That is null
        // here, so it must fail before it touches the existing file.
        QVERIFY(!_formatter->save(path("x.cbinx")));
        QVERIFY(log.contains(QtWarningMsg, "failed expression: (calib_data) != nullptr"));
        QCOMPARE(readAll(path("x.cbinx")), QByteArray("previous content"));
    }

    // save does not create missing directories; it reports the path in one box and returns false.
    void saveIntoMissingDirectory()
    {
        std::unique_ptr<WBQCalibData> calib = filledCalibration();
        const QString target = path("no/such/dir/x.cbinx");
        TestSupport::DialogSpy dialogs;
        QVERIFY(!_formatter->save(target, calib.get(), nullptr));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text,
                 QString("failed to create calib file at: %1.\nPlease, check its path and try again.").arg(target));
    }

#ifdef Q_OS_UNIX
    // A write that fails half-way (the disk full, here a file size limit) is
    // reported, and the file saved before stays whole.
    void failedWriteKeepsThePreviousFile()
    {
        std::unique_ptr<WBQCalibData> calib = filledCalibration();
        QVERIFY(_formatter->save(path("x.cbinx"), calib.get(), nullptr));
        const QByteArray before = readAll(path("x.cbinx"));
        // Changes the data after the first save, so a file that was rewritten in spite of the
        // failure would differ from the bytes read before.
        calib->setBandwidthIdx(9);
        calib->setDescription("kept");

        struct rlimit old_limit {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
        struct rlimit small_limit = old_limit;
        // Only the soft limit is lowered, which the process may raise again itself. 4096 bytes is
        // far below the 38552 of the fixed block, so the write breaks off in the middle.
        small_limit.rlim_cur = 4096;
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write
        // returns an error, which is the path under test.
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small_limit), 0);
        TestSupport::DialogSpy dialogs;
        // The limit holds for the whole process, test output included. The result is kept in a
        // variable because a check macro returns on failure, which would skip the two lines that
        // restore the limit and the handler.
        const bool saved = _formatter->save(path("x.cbinx"), calib.get(), nullptr);
        ::setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);

        QVERIFY(!saved);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, QString("failed to create calib file at: %1.\nPlease, check its path and try "
                                              "again.")
                                          .arg(path("x.cbinx")));
        QCOMPARE(readAll(path("x.cbinx")), before);
        // A failed save must leave the object's description alone; it may change only once the
        // file is complete.
        QCOMPARE(calib->getDescription(), QString("kept"));
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"x.cbinx"});
    }

    // The disk fills up only with the last bytes, which stay in the file's
    // buffer until the file is completed: the failure must show there too.
    void fullDiskAtTheLastBytesKeepsThePreviousFile()
    {
        std::unique_ptr<WBQCalibData> calib = filledCalibration();
        // The probe measures the size of the finished file. It is removed again so that the
        // directory listing at the end shows just the target.
        QVERIFY(_formatter->save(path("probe.cbinx"), calib.get(), nullptr));
        const qint64 size = QFileInfo(path("probe.cbinx")).size();
        QVERIFY(QFile::remove(path("probe.cbinx")));
        QVERIFY(writeAll(path("x.cbinx"), "previous content"));
        calib->setDescription("kept");

        WBQCalibFormatter* formatter = _formatter.get();
        WBQCalibData* data = calib.get();
        const QString target = path("x.cbinx");
        // With a limit of one byte less than the file needs, nearly everything can be written and
        // the failure shows at the very end.
        const TestSupport::FileSizeLimitedChild::TResult child =
            TestSupport::FileSizeLimitedChild::run(size - 1, [formatter, data, target] {
                // The outcome leaves the child as text: the result, each box on a line of its own,
                // then the description. The checks are made on that text afterwards, not inside
                // the lambda.
                TestSupport::DialogSpy dialogs;
                const bool saved = formatter->save(target, data, nullptr);
                QByteArray report = saved ? "saved" : "refused";
                for (const TestSupport::DialogSpy::BoxRequest& box : dialogs.requests())
                    report += '\n' + box.text.toUtf8();
                return report + "\ndescription: " + data->getDescription().toUtf8();
            });

        // Checked first, since the output says nothing useful if the child did not come to its
        // end.
        QVERIFY(child.ended);
        QCOMPARE(QString::fromUtf8(child.output),
                 QString("refused\nfailed to create calib file at: %1.\nPlease, check its path and try again.\n"
                         "description: kept")
                     .arg(target));
        QCOMPARE(readAll(target), QByteArray("previous content"));
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"x.cbinx"});
    }
#endif
};

TESSALY_TEST_CLASS(TestWBQCalibFileFormats)
#include "tst_WBQCalibFileFormats.moc"
