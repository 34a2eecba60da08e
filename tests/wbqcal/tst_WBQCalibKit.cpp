/*
 * Checks calibration kit files: how WBQCalibKit reads and writes them as YAML, and how
 * WBQCalibAdjust loads a kit by path or by name and drops it again. A file holds numbers in scaled
 * units under four groups, while the kit holds SI values, so the scaling and round-trip tests walk
 * the fourteen fields in one fixed order: short, open, load, through. The temporary directory
 * lives as long as the test object. Files therefore stay between tests and data rows, and each
 * test works with file names of its own.
 */
#include "core/services/WBQ/SWBQCalibration.h"
#include "core/services/WBQ/cal/WBQCalibAdjust.h"
#include "core/services/WBQ/cal/WBQCalibKit.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using ZData::WBQ::SWBQCalibration;
using ZData::WBQ::CAL::WBQCalibAdjust;
using ZData::WBQ::CAL::WBQCalibKit;

namespace {

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A file that cannot be opened gives an empty array, so the content checks fail on it instead of
// passing by accident.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tolerance is relative because the values reach down to 1e-45, where a fixed one would accept
// anything. For 1.25e-11 it allows about 1.25e-25. Against 0 it accepts nothing but 0.
bool sameValue(double a, double b)
{
    return a == b || std::abs(a - b) <= 1e-14 * std::max(std::abs(a), std::abs(b));
}

// A small valid kit with one key in each group. The 30 ps under Through is the value the adjust
// test looks up again as 3e-11 s.
const char* const kGoodKit = "Short:\n"
                             "  L0 (E-12) H: 12.5\n"
                             "Open:\n"
                             "  C0 (E-15) F: 40\n"
                             "Load:\n"
                             "  Resistance (Ohm): 50\n"
                             "Through:\n"
                             "  Offset delay (ps): 30\n";

} // namespace

class TestWBQCalibKit : public QObject {
    Q_OBJECT
private:
    // Shared by all tests of this class, so a test that runs once per data row finds the files of
    // the earlier rows and overwrites them.
    QTemporaryDir _dir;

    QString path(const QString& name) const { return _dir.filePath(name); }

private slots:
    // One row for each key of the file. "Offset delay (ps)" occurs in all four groups, so the
    // group and the key together select the field.
    void keysScaleToSIUnits_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("field");
        QTest::addColumn<double>("si");

        // field: index into the kit's values in table order
        QTest::newRow("short L0") << "Short" << "L0 (E-12) H" << "12.5" << 0 << 1.25e-11;
        QTest::newRow("short L1") << "Short" << "L1 (E-24) H" << "-3" << 1 << -3e-24;
        QTest::newRow("short L2") << "Short" << "L2 (E-33) H" << "2" << 2 << 2e-33;
        QTest::newRow("short L3") << "Short" << "L3 (E-42) H" << "1" << 3 << 1e-42;
        QTest::newRow("short delay") << "Short" << "Offset delay (ps)" << "31.8" << 4 << 31.8e-12;
        QTest::newRow("open C0") << "Open" << "C0 (E-15) F" << "49.4" << 5 << 49.4e-15;
        QTest::newRow("open C1") << "Open" << "C1 (E-27) F" << "-310" << 6 << -310e-27;
        QTest::newRow("open C2") << "Open" << "C2 (E-36) F" << "23" << 7 << 23e-36;
        QTest::newRow("open C3") << "Open" << "C3 (E-45) F" << "-0.2" << 8 << -0.2e-45;
        QTest::newRow("open delay") << "Open" << "Offset delay (ps)" << "29" << 9 << 29e-12;
        QTest::newRow("load R is in ohms") << "Load" << "Resistance (Ohm)" << "50" << 10 << 50.0;
        QTest::newRow("load L") << "Load" << "Inductance (E-12) H" << "8" << 11 << 8e-12;
        QTest::newRow("load delay") << "Load" << "Offset delay (ps)" << "4" << 12 << 4e-12;
        QTest::newRow("through delay") << "Through" << "Offset delay (ps)" << "30" << 13 << 3e-11;
    }
    void keysScaleToSIUnits()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, field);
        QFETCH(double, si);
        const QString file = path("one_key.yaml");
        // The file contains just the one key. For the first row it reads "Short:", then "L0 (E-12)
        // H: 12.5", and must give 12.5 * 1e-12 = 1.25e-11 in field 0.
        QVERIFY(writeFile(file, QStringLiteral("%1:\n  %2: %3\n").arg(group, key, value).toUtf8()));

        WBQCalibKit kit;
        TestSupport::LogCapture log;
        QVERIFY(kit.readFromFile(file));
        // The order must match the field numbers in the data rows.
        const double values[] = {kit.short_l0, kit.short_l1, kit.short_l2, kit.short_l3, kit.short_delay,
                                 kit.open_c0,  kit.open_c1,  kit.open_c2,  kit.open_c3,  kit.open_delay,
                                 kit.load_r,   kit.load_l,   kit.load_delay, kit.through_delay};
        // Checks the other thirteen fields as well, so a key that is stored in the wrong place or
        // in two places fails.
        for (int i = 0; i < 14; ++i)
            QVERIFY2(sameValue(values[i], i == field ? si : 0.0), qPrintable(QString::number(i)));
        QCOMPARE(kit.name, file);
        // The other keys are missing: read as 0, and said so.
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("missing keys read as 0")));
    }

    // Writes a kit with a different kind of value in each group, negative ones included, and reads
    // it back. The text in between is checked too, since a wrong scale applied in both directions
    // would cancel out.
    void roundTrip()
    {
        WBQCalibKit kit;
        kit.short_l0 = 2.08e-12;
        kit.short_l1 = -140e-24;
        kit.short_l2 = 12e-33;
        kit.short_l3 = -0.5e-42;
        kit.short_delay = 31.8e-12;
        kit.open_c0 = 7.3e-15;
        kit.open_c1 = -310e-27;
        kit.open_c2 = 23e-36;
        kit.open_c3 = -0.2e-45;
        kit.open_delay = 29.2e-12;
        kit.load_r = 50.4;
        kit.load_l = 8e-12;
        kit.load_delay = 4e-12;
        kit.through_delay = 10e-12;
        const QString file = path("round.yaml");
        QVERIFY(kit.writeToFile(file));
        // A successful write names the kit after its file, just as a successful read does.
        QCOMPARE(kit.name, file);

        const QByteArray text = readFile(file);
        // Groups in file order, values in file units.
        QVERIFY(text.indexOf("Short:") < text.indexOf("Open:"));
        // Together with the checks around it, this fixes the order of the groups in the file.
        QVERIFY(text.indexOf("Open:") < text.indexOf("Load:"));
        QVERIFY(text.indexOf("Load:") < text.indexOf("Through:"));
        // 17 significant digits of the value in file units.
        QVERIFY2(text.contains("C0 (E-15) F: 7.2999999999999989\n"), text.constData());

        TestSupport::LogCapture log;
        WBQCalibKit back;
        QVERIFY(back.readFromFile(file));
        // The writer must put out all fourteen keys, or reading back would report the missing ones
        // as 0.
        QVERIFY(!log.contains(QtWarningMsg, QStringLiteral("missing keys")));
        QCOMPARE(back.name, file);
        const double a[] = {kit.short_l0, kit.short_l1, kit.short_l2,  kit.short_l3,   kit.short_delay,
                            kit.open_c0,  kit.open_c1,  kit.open_c2,   kit.open_c3,    kit.open_delay,
                            kit.load_r,   kit.load_l,   kit.load_delay, kit.through_delay};
        const double b[] = {back.short_l0, back.short_l1, back.short_l2,  back.short_l3,   back.short_delay,
                            back.open_c0,  back.open_c1,  back.open_c2,   back.open_c3,    back.open_delay,
                            back.load_r,   back.load_l,   back.load_delay, back.through_delay};
        for (int i = 0; i < 14; ++i)
            QVERIFY2(sameValue(a[i], b[i]), qPrintable(QStringLiteral("%1: %2 vs %3").arg(i).arg(a[i]).arg(b[i])));
    }

    // Values whose file-unit numbers need all 17 significant digits come
    // back bit for bit.
    void valuesNeedingAllDigitsReadBackExactly()
    {
        WBQCalibKit kit;
        // Fields and scales are matched by position, so the two arrays must keep the same order.
        // The resistance, at index 10, is the one value with a scale of 1.
        double* fields[] = {&kit.short_l0, &kit.short_l1,   &kit.short_l2,   &kit.short_l3,  &kit.short_delay,
                            &kit.open_c0,  &kit.open_c1,    &kit.open_c2,    &kit.open_c3,   &kit.open_delay,
                            &kit.load_r,   &kit.load_l,     &kit.load_delay, &kit.through_delay};
        const double scales[] = {1e-12, 1e-24, 1e-33, 1e-42, 1e-12, 1e-15, 1e-27,
                                 1e-36, 1e-45, 1e-12, 1.0,   1e-12, 1e-12, 1e-12};
        // Thirds, sevenths and the like have no short decimal form. Field 0 becomes 1/3 * 1e-12
        // and field 1 becomes (1/4 + 0.1) * 1e-24.
        for (int i = 0; i < 14; ++i)
            *fields[i] = (1.0 / double(3 + i) + 0.1 * i) * scales[i];
        kit.load_r = 0.1 + 0.2; // 0.30000000000000004
        const QString file = path("digits.yaml");
        QVERIFY(kit.writeToFile(file));

        WBQCalibKit back;
        QVERIFY(back.readFromFile(file));
        const double* back_fields[] = {&back.short_l0, &back.short_l1,   &back.short_l2,   &back.short_l3,
                                       &back.short_delay, &back.open_c0, &back.open_c1,    &back.open_c2,
                                       &back.open_c3,  &back.open_delay, &back.load_r,     &back.load_l,
                                       &back.load_delay, &back.through_delay};
        // Compared with == and no tolerance, unlike the round trip above. The message prints 17
        // digits, because fewer could show two different values as the same.
        for (int i = 0; i < 14; ++i) {
            const QString values = QStringLiteral("%1: %2 vs %3")
                                       .arg(i)
                                       .arg(*fields[i], 0, 'g', 17)
                                       .arg(*back_fields[i], 0, 'g', 17);
            QVERIFY2(*back_fields[i] == *fields[i], qPrintable(values));
        }
        // The resistance is stored in ohms without scaling, so its text shows the digits of the
        // double directly.
        QVERIFY2(readFile(file).contains("Resistance (Ohm): 0.30000000000000004\n"), readFile(file).constData());
    }

    void createdStandardsFileReadsAsZeros()
    {
        const QString file = path("zeros.yaml");
        QVERIFY(WBQCalibAdjust::createStandardsFile(file));
        WBQCalibKit kit;
        // Set to a value other than 0 beforehand, so the check below proves that reading
        // overwrites the field and does not just leave a fresh kit as it was.
        kit.load_r = 7.0;
        QVERIFY(kit.readFromFile(file));
        QCOMPARE(kit.load_r, 0.0);
        QCOMPARE(kit.through_delay, 0.0);
        QCOMPARE(kit.name, file);
    }

    // A failed write must not name the kit after a file that does not exist. Missing directories
    // are not created, and an empty path is refused as well.
    void unwritablePathFails()
    {
        WBQCalibKit kit;
        TestSupport::LogCapture log;
        QVERIFY(!kit.writeToFile(path("no/such/dir/kit.yaml")));
        QVERIFY(kit.name.isEmpty());
        QVERIFY(!kit.writeToFile(QString()));
    }

    // Each row gives a part of the warning that must appear. The rows go from the whole document
    // down to a single value: broken YAML, a wrong root, a wrong group, then a wrong or unusable
    // number.
    void malformedKitIsRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");

        QTest::newRow("not YAML") << QByteArray("Short: [1, 2\n") << "not valid YAML";
        // An empty document is valid YAML but has no map at its root. It must not pass as a kit
        // whose keys are all missing and read as 0.
        QTest::newRow("empty file") << QByteArray("") << "instead of a map";
        QTest::newRow("root is a list") << QByteArray("- 1\n- 2\n") << "a sequence instead of a map";
        QTest::newRow("root is text") << QByteArray("hello\n") << "instead of a map";
        QTest::newRow("group is a number") << QByteArray("Short: 5\n") << "group 'Short' holds \"5\"";
        QTest::newRow("group is a list") << QByteArray("Load: [50]\n") << "group 'Load' holds a sequence";
        QTest::newRow("value is text")
            << QByteArray("Short:\n  L0 (E-12) H: abc\n") << "key 'Short/L0 (E-12) H' holds \"abc\", not a number";
        // The number format does not depend on the locale: a decimal comma makes the value a text
        // and is not read as 49.
        QTest::newRow("decimal comma")
            << QByteArray("Load:\n  Resistance (Ohm): 49,5\n") << "key 'Load/Resistance (Ohm)' holds \"49,5\"";
        QTest::newRow("value is a boolean")
            << QByteArray("Through:\n  Offset delay (ps): true\n") << "not a number";
        QTest::newRow("value is a map")
            << QByteArray("Open:\n  C0 (E-15) F: {a: 1}\n") << "key 'Open/C0 (E-15) F' holds a map";
        QTest::newRow("value is a list")
            << QByteArray("Open:\n  C1 (E-27) F: [1, 2]\n") << "holds a sequence";
        // YAML accepts .nan and .inf as numbers, so they get past the number check and need a test
        // of their own.
        QTest::newRow("not a number")
            << QByteArray("Load:\n  Resistance (Ohm): .nan\n") << "not a finite number";
        QTest::newRow("infinite") << QByteArray("Short:\n  Offset delay (ps): -.inf\n") << "not a finite number";
        // A hundred thousand open brackets have to end as an ordinary parse error with a warning,
        // not bring the process down.
        QTest::newRow("deep nesting") << QByteArray(100000, '[') << "not valid YAML";
        // The kit at the start is valid and the rest is one long YAML comment, so size is the only
        // reason to refuse this file.
        QTest::newRow("too large") << QByteArray("Load:\n  Resistance (Ohm): 50\n") + QByteArray(1100000, '#')
                                   << "too large";
    }
    void malformedKitIsRefused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        const QString file = path("bad.yaml");
        QVERIFY(writeFile(file, text));
        WBQCalibKit kit;
        // Marks the kit before the read. If a refused file changed fields before its error was
        // found, this value or the empty name would give it away.
        kit.load_r = 50.0;
        TestSupport::LogCapture log;
        QVERIFY(!kit.readFromFile(file));
        QVERIFY2(log.contains(QtWarningMsg, reason), qPrintable(log.texts().join('\n')));
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("WBQCalibKit >> calib kit file ") + file));
        // The kit is left as it was, and the user's file stays where it is.
        QCOMPARE(kit.load_r, 50.0);
        QVERIFY(kit.name.isEmpty());
        QVERIFY(QFile::exists(file));
    }

    // Covers an empty path, a path that does not exist and a directory in place of a file.
    void missingFileIsRefused()
    {
        WBQCalibKit kit;
        QVERIFY(!kit.readFromFile(QString()));
        TestSupport::LogCapture log;
        QVERIFY(!kit.readFromFile(path("absent.yaml")));
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("no such file")));
        QVERIFY(!kit.readFromFile(_dir.path()));
    }

    void adjustLoadsLocalKit()
    {
        const QString root = path("calibs_a");
        TestSupport::LogCapture log;
        // The constructor creates the root and its standards directory, and no kit is active until
        // one is loaded. The log capture comes first because the constructor already writes to the
        // log.
        WBQCalibAdjust adjust(SWBQCalibration::instance(), root);
        QCOMPARE(adjust.getStandardsDir(), root + "/standards");
        QVERIFY(QDir(root + "/standards").exists());
        QVERIFY(!adjust.isActive());
        QVERIFY(log.contains(QtDebugMsg, QStringLiteral("WBQCalibAdjust >> ZData::WBQ::CAL::WBQCalibAdjust::initDirs..")));

        QVERIFY(writeFile(root + "/standards/main kit.yaml", kGoodKit));
        QSignalSpy loaded(&adjust, &WBQCalibAdjust::signalLoadedNewStandards);
        // A local kit is given by its bare name. The standards directory and the .yaml suffix are
        // added by the loader, and spaces in the name are allowed.
        QVERIFY(adjust.loadLocalKitFile(QStringLiteral("main kit")));
        QVERIFY(adjust.isActive());
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(adjust.getKitName(), root + "/standards/main kit.yaml");
        QCOMPARE(adjust.getKit()->through_delay, 3e-11);

        // A failed load switches the models off and still signals.
        QVERIFY(!adjust.loadCalibKitFile(root + "/standards/absent.yaml"));
        QVERIFY(!adjust.isActive());
        QVERIFY(adjust.getKit() == nullptr);
        QVERIFY(adjust.getKitName().isEmpty());
        QCOMPARE(loaded.count(), 2);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("WBQCalibAdjust >> failed to load calib kit file")));

        // An empty name is a calibration saved without a kit.
        QVERIFY(adjust.loadLocalKitFile(QStringLiteral("main kit")));
        log.clear();
        // Returns false because no kit is active afterwards, yet it counts as a normal case: the
        // signal fires a fourth time and nothing is logged as refused.
        QVERIFY(!adjust.loadLocalKitFile(QString()));
        QVERIFY(!adjust.isActive());
        QCOMPARE(loaded.count(), 4);
        QVERIFY(!log.contains(QStringLiteral("refused")));
    }

    // Names that must be turned down whatever exists on disk, on each platform alike. Two dots are
    // refused even within a harmless-looking name such as "kit..v2".
    void kitNameMustStayInStandardsDir_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent directory") << "../outside";
        QTest::newRow("dot-dot alone") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot-dot inside a name") << "kit..v2";
        QTest::newRow("sub directory") << "sub/kit";
        QTest::newRow("absolute path") << "/etc/passwd";
        QTest::newRow("backslash") << "..\\outside";
        QTest::newRow("drive letter") << "C:outside";
        QTest::newRow("line break") << "kit\nINFO forged";
        QTest::newRow("very long") << QString(300, QLatin1Char('k'));
        // This name has no forbidden character. It is refused because link.yaml in the standards
        // directory points to a file outside it.
        QTest::newRow("link leading out") << "link";
    }
    void kitNameMustStayInStandardsDir()
    {
        QFETCH(QString, name);
        const QString root = path("calibs_b");
        // Created before the files below, because its constructor makes the root directory they
        // are written into.
        WBQCalibAdjust adjust(SWBQCalibration::instance(), root);
        // Valid kits outside the standards directory that a traversal would reach.
        QVERIFY(writeFile(root + "/outside.yaml", kGoodKit));
        QVERIFY(QDir().mkpath(root + "/standards/sub"));
        QVERIFY(writeFile(root + "/standards/sub/kit.yaml", kGoodKit));
        // The result is not checked: after the first row the link is already there and creating it
        // again fails, which does no harm.
        QFile::link(root + "/outside.yaml", root + "/standards/link.yaml");
        QVERIFY(writeFile(root + "/standards/good.yaml", kGoodKit));
        // Starts with an active kit, so the checks below show that a refused name switches it off.
        QVERIFY(adjust.loadLocalKitFile(QStringLiteral("good")));

        // The spy and the log start after the good load. Its signal must not be counted, and its
        // "loading" line would break the check that nothing was loaded.
        QSignalSpy loaded(&adjust, &WBQCalibAdjust::signalLoadedNewStandards);
        TestSupport::LogCapture log;
        QVERIFY(!adjust.loadLocalKitFile(name));
        QVERIFY(!adjust.isActive());
        QCOMPARE(loaded.count(), 1);
        QVERIFY2(log.contains(QtWarningMsg, QStringLiteral("WBQCalibAdjust >> refused calib kit name")),
                 qPrintable(log.texts().join('\n')));
        // The name is turned down before the loader gets as far as trying a file.
        QVERIFY(!log.contains(QStringLiteral("loading calib kit file from")));
        // Nothing of the name's control characters reaches the log.
        for (const QString& line : log.texts())
            QVERIFY(!line.contains(QStringLiteral("\nINFO")));
    }

    // The constructor reports a null service and a standards directory it cannot create, but still
    // finishes. Loading from such an object fails in the normal way.
    void constructionReportsProblems()
    {
        TestSupport::LogCapture log;
        const QString blocked = path("blocked");
        // A regular file at the root path makes it impossible to create a directory below it.
        QVERIFY(writeFile(blocked, "a file where the root directory should be"));
        WBQCalibAdjust adjust(nullptr, blocked);
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("failed expression: (_wbq_calib) != nullptr")));
        // qtTrId returns the id itself when no translation is installed, so this comparison holds
        // with or without a catalogue.
        QVERIFY(log.contains(QtCriticalMsg, qtTrId("ql_err_calib_cant_create_standards_dirs") + blocked + "/standards"));
        QVERIFY(!adjust.loadLocalKitFile(QStringLiteral("good")));
    }
};

TESSALY_TEST_CLASS(TestWBQCalibKit)
#include "tst_WBQCalibKit.moc"
