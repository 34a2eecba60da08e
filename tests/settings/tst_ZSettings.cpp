/*
 * Exercises the YAML settings document from its in-memory tree down to the file it is bound to. A
 * document keeps a current group, and reads and writes go to that group; a bound document writes
 * itself back when it is destroyed, so many tests write in an inner scope and check the file after
 * it. Tests that must leave the file as it is call unbindFile() or check that the document was
 * unbound already. The rest covers sharing and copying trees, damaged files, and writes that fail.
 * Files live in a temporary directory that is new for each test row.
 */
#include "core/managers/stm/ZSettings.h"
#include "support/FileSizeLimitedChild.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <cmath>
#include <csignal>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using ZCore::ZSettings;

namespace {

// A file that cannot be opened reads as empty, so a comparison with expected text fails by itself
// without a separate check.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// True when every byte was accepted. The file is closed on return, so a document opened next finds
// the content in place.
bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Turns a tree into text without going through flush(), so that trees can be compared where no
// file is involved.
QByteArray emitted(const YAML::Node& node)
{
    YAML::Emitter emitter;
    emitter << node;
    return QByteArray(emitter.c_str(), static_cast<int>(emitter.size()));
}

// A well-formed profile far larger than any real one.
QByteArray hugeProfile(qint64 size)
{
    QByteArray data("General:\n  app_ver: 2.11.10\nScan:\n");
    // The loop stops at the first line that reaches the size, so the result may run past it by
    // part of a line. At 50 MB a line takes 35 bytes (6 before the number, 7 digits, 22 after),
    // well within the 64 spare, so the buffer need not grow.
    data.reserve(size + 64);
    for (int i = 0; data.size() < size; ++i)
        data += QByteArray("  key_") + QByteArray::number(i) + ": some value of a key\n";
    return data;
}

// Steps on a source document and a second one given its tree, shared
// (shareInto) or as a copy (cloneInto); each step is a side, s or o, then
// +name to enter a group, - to leave one, * to leave all, =key to write the
// step's number, ~key to remove a key, > to clone the current group into the
// other's and ! to destroy the document. Gives each document's whole tree as
// text, or "gone".
QStringList runSharing(const QString& steps, bool shared)
{
    // Held by pointer so that a step can destroy one document while the other goes on. Index 0 is
    // s, index 1 is o.
    std::unique_ptr<ZSettings> docs[2] = {std::make_unique<ZSettings>(), std::make_unique<ZSettings>()};
    docs[0]->loadFromRaw("General:\n  language: en\nCharts:\n  UL:\n    points: 1\n    Marks:\n      0:\n"
                         "        freq: 10\n");
    if (shared)
        docs[0]->shareInto(*docs[1]);
    else
        docs[0]->cloneInto(*docs[1]);
    const QStringList list = steps.split(' ', Qt::SkipEmptyParts);
    // The number written by a step is its place in the list, counted from 0 over both documents.
    // In "o+Missing s=a o=k" the value of a is 1 and that of k is 2.
    for (int step = 0; step < list.size(); ++step) {
        const QString& text = list.at(step);
        const int side = text.at(0) == 'o' ? 1 : 0;
        ZSettings* doc = docs[side].get();
        ZSettings* other = docs[1 - side].get();
        const QString arg = text.mid(2);
        // Steps of a destroyed document are skipped but still counted, so later steps write the
        // same numbers.
        if (!doc)
            continue;
        switch (text.at(1).toLatin1()) {
        case '+':
            doc->beginGroup(arg);
            break;
        case '-':
            doc->endGroup();
            break;
        case '*':
            doc->endAllGroups();
            break;
        case '=':
            doc->setValue(arg, step);
            break;
        case '~':
            doc->remove(arg);
            break;
        case '>':
            // The target may have been destroyed by an earlier step, while this side still runs.
            if (other)
                doc->cloneInto(*other);
            break;
        case '!':
            docs[side].reset();
            break;
        }
    }
    QStringList trees;
    for (const std::unique_ptr<ZSettings>& doc : docs) {
        if (!doc) {
            trees << QStringLiteral("gone");
            continue;
        }
        doc->endAllGroups();
        trees << QString::fromUtf8(emitted(doc->snapshot()));
    }
    return trees;
}

QByteArray binaryGarbage()
{
    // The fixed seed gives the same 65536 bytes on each call, so a failure can be repeated.
    QRandomGenerator random(42);
    QByteArray data(64 * 1024, Qt::Uninitialized);
    for (char& byte : data)
        byte = static_cast<char>(random.bounded(256));
    return data;
}

} // namespace

class TestZSettings : public QObject {
    Q_OBJECT

    QTranslator _translator;
    std::unique_ptr<QTemporaryDir> _dir;

    // The default name matters to the tests of broken files, which look for siblings called
    // current.yaml.broken-*.
    QString path(const QString& name = QStringLiteral("current.yaml")) const { return _dir->filePath(name); }

private slots:
    void initTestCase()
    {
        // The expected log texts are in English, so the English translation stays installed for
        // the whole class.
        QVERIFY(_translator.load(QStringLiteral(":/translation/quenlin_en.qm")));
        QCoreApplication::installTranslator(&_translator);
    }
    void cleanupTestCase() { QCoreApplication::removeTranslator(&_translator); }
    void init()
    {
        // Qt Test calls init() and cleanup() around each data row, so the checks that count the
        // files in the directory see one row's files.
        _dir.reset(new QTemporaryDir);
        QVERIFY(_dir->isValid());
    }
    void cleanup() { _dir.reset(); }

    void groupsNestAndLeaveTheTreeIntact()
    {
        ZSettings s;
        s.beginGroup("General");
        s.setValue("language", "en");
        // Entered while General is current, so Charts ends up inside General and not at the root.
        s.beginGroup("Charts");
        s.beginGroup("UL");
        s.setValue("visible", true);
        s.endGroup();
        s.beginGroup("UR");
        s.endGroup();
        s.endGroup();
        s.setValue("after", 2); // back in General, not in a chart corner
        s.endGroup();
        s.endGroup(); // only the root is left: nothing changes
        s.setValue("top", "x");
        s.beginGroup("Scan");
        s.beginGroup("Nested");
        // Leaves Scan and Nested in one call; the check after it would fail anywhere but at the
        // root.
        s.endAllGroups();
        QVERIFY(s.contains("top"));

        // Groups only entered (UR, Scan/Nested) are not part of the document.
        QCOMPARE(emitted(s.snapshot()),
                 QByteArray("General:\n"
                            "  language: en\n"
                            "  Charts:\n"
                            "    UL:\n"
                            "      visible: true\n"
                            "  after: 2\n"
                            "top: x"));
    }

    void arraysAreMapsKeyedByIndex()
    {
        ZSettings s;
        s.beginGroup("Traces");
        s.setValue("before", 1);
        // An array is written by remove() first, then beginWriteArray(). There is nothing to
        // remove yet, which must do no harm; further down the same step is what keeps old elements
        // from surviving.
        s.remove("loaded");
        s.beginWriteArray("loaded");
        for (unsigned i = 0; i < 3; ++i) {
            s.setArrayIndex(i);
            s.setValue("path", QStringLiteral("/traces/t%1.s2p").arg(i));
        }
        s.endArray();
        s.setValue("after", 2); // the group that holds the array is current again
        s.endGroup();
        QVERIFY(!s.contains("path"));

        ZSettings copy;
        // Going through text shows that the elements are stored as a plain map with the keys 0, 1
        // and 2, and that beginReadArray() still counts three of them.
        QVERIFY(copy.loadFromRaw(emitted(s.snapshot()).toStdString()));
        copy.beginGroup("Traces");
        QVERIFY(copy.contains("before"));
        QVERIFY(copy.contains("after"));
        QCOMPARE(copy.beginReadArray("loaded"), 3);
        for (unsigned i = 0; i < 3; ++i) {
            copy.setArrayIndex(i);
            QCOMPARE(copy.value("path", ""), QStringLiteral("/traces/t%1.s2p").arg(i));
            // Inside an element the keys of the enclosing group are out of sight.
            QVERIFY(!copy.contains("before"));
        }
        copy.endArray();
        QVERIFY(copy.contains("after"));

        // Rewriting a shorter array leaves no stale elements.
        copy.remove("loaded");
        copy.beginWriteArray("loaded");
        copy.setArrayIndex(0);
        copy.setValue("path", "/only");
        copy.endArray();
        // Three elements were there before; without the remove() above, elements 1 and 2 would
        // still be counted.
        QCOMPARE(copy.beginReadArray("loaded"), 1);
        copy.endArray();

        // A missing array reads as empty and is not added.
        QCOMPARE(copy.beginReadArray("missing"), 0);
        // Even for a missing array a level is entered, so endArray() is due here as well.
        QVERIFY(copy.isEmpty());
        copy.endArray();
        QVERIFY(!copy.contains("missing"));
        copy.endArray(); // a second endArray leaves one more group
        QVERIFY(copy.contains("Traces"));
    }

    void textRoundTripsThroughTheFile_data()
    {
        QTest::addColumn<QString>("text");
        // True for rows whose text must stand in the file as plain UTF-8, without escapes. A false
        // row leaves the written form open and asks only that the text reads back the same.
        QTest::addColumn<bool>("rawInFile");
        QTest::newRow("cyrillic") << QStringLiteral("Настройки профиля") << true;
        QTest::newRow("cjk and emoji") << QStringLiteral("設定 🙂") << true;
        QTest::newRow("empty") << QString("") << false;
        // Here and below are texts that YAML would read as something else if written bare: ~ and
        // null as no value, "- item" as a sequence, "a: b" as a map, "# not a comment" as a
        // comment. They come back as text only if they are written quoted.
        QTest::newRow("tilde") << QStringLiteral("~") << false;
        QTest::newRow("null word") << QStringLiteral("null") << false;
        QTest::newRow("boolean word") << QStringLiteral("true") << false;
        QTest::newRow("leading zero number") << QStringLiteral("0123") << false;
        QTest::newRow("outer blanks") << QStringLiteral("  padded  ") << false;
        QTest::newRow("two lines") << QStringLiteral("line 1\nline 2") << false;
        QTest::newRow("map-like") << QStringLiteral("a: b") << false;
        QTest::newRow("comment-like") << QStringLiteral("# not a comment") << false;
        QTest::newRow("quotes") << QStringLiteral("it's \"quoted\"") << false;
        QTest::newRow("windows path") << QStringLiteral("C:\\Users\\Пользователь\\traces") << false;
        QTest::newRow("hash") << QStringLiteral("#x") << false;
        QTest::newRow("leading dash") << QStringLiteral("-x") << false;
        QTest::newRow("dash and blank") << QStringLiteral("- item") << false;
        QTest::newRow("open brace") << QStringLiteral("{") << false;
        QTest::newRow("open bracket") << QStringLiteral("[1, 2") << false;
        QTest::newRow("alias-like") << QStringLiteral("*anchor") << false;
        QTest::newRow("tag-like") << QStringLiteral("!!int 5") << false;
        QTest::newRow("block indicator") << QStringLiteral("|") << false;
        QTest::newRow("single quote") << QStringLiteral("'") << false;
        QTest::newRow("trailing colon") << QStringLiteral("note:") << false;
        QTest::newRow("trailing line break") << QStringLiteral("text\n") << false;
        QTest::newRow("tab inside") << QStringLiteral("a\tb") << false;
        QTest::newRow("note of the language key")
            << QStringLiteral("application currently supports following languages: ru, en") << false;
    }
    void textRoundTripsThroughTheFile()
    {
        QFETCH(QString, text);
        QFETCH(bool, rawInFile);
        {
            // The closing brace destroys this document, which writes the file; the second document
            // then reads it from disk.
            ZSettings s(path());
            s.beginGroup("General");
            s.setValue("text", text);
            s.endGroup();
        }
        if (rawInFile)
            QVERIFY(readAll(path()).contains(text.toUtf8()));
        ZSettings s(path());
        s.beginGroup("General");
        // Text can be read in two ways, value() with a default and as<QString>() on the returned
        // node; both must give the same.
        QCOMPARE(s.value("text", "fallback"), text);
        QCOMPARE(s.value("text").as<QString>("fallback"), text);
    }

    void textDecodesOnlyFromScalars()
    {
        ZSettings s;
        // null_key has no value after its colon, which YAML reads as null. The flow map and the
        // sequence are the two kinds of node that cannot be read as text.
        QVERIFY(s.loadFromRaw("map: {a: 1}\nseq: [1, 2]\nnull_key:\nscalar: 12\n"));
        TestSupport::LogCapture log;
        QCOMPARE(s.value("missing", "x"), QString("x"));
        QCOMPARE(s.value("null_key", "x"), QString("x"));
        QCOMPARE(log.entries().size(), 0); // absent values are normal
        // A value of the wrong kind gives the default like an absent one, but with a warning that
        // names the key.
        QCOMPARE(s.value("map", "x"), QString("x"));
        QCOMPARE(s.value("seq", QStringLiteral("x")), QString("x"));
        QCOMPARE(s.value("map").as<QString>("x"), QString("x"));
        QCOMPARE(s.value("missing").as<QString>(QStringLiteral("x")), QString("x"));
        // A number is a scalar too, so it can be read as text without a warning.
        QCOMPARE(s.value("scalar", "x"), QString("12"));
        QVERIFY(log.contains(QtWarningMsg, "ZSettings >> key 'map' holds a map, not a text; the default is used"));
        QVERIFY(log.contains(QtWarningMsg, "ZSettings >> key 'seq' holds a sequence, not a text"));
    }

    void doublesKeepSeventeenDigits_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        // Seventeen significant digits are enough for a double to read back as the same value.
        // That is why 0.1 shows its rounding in the last digit, while 50 needs no fraction at all.
        QTest::newRow("0.1") << 0.1 << "0.10000000000000001";
        QTest::newRow("50") << 50.0 << "50";
        QTest::newRow("-2.5") << -2.5 << "-2.5";
        QTest::newRow("one third") << 1.0 / 3.0 << "0.33333333333333331";
        QTest::newRow("6 GHz") << 6.0e9 << "6000000000";
        QTest::newRow("1e20") << 1.0e20 << "1e+20";
        QTest::newRow("denormal") << std::numeric_limits<double>::denorm_min() << "4.9406564584124654e-324";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << ".nan";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << ".inf";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-.inf";
    }
    void doublesKeepSeventeenDigits()
    {
        QFETCH(double, number);
        QFETCH(QString, text);
        {
            ZSettings s(path());
            s.setValue("value", number);
        }
        // Compares the whole file: one key, and no line break after the last line.
        QCOMPARE(readAll(path()), QByteArray("value: ") + text.toUtf8());
        ZSettings s(path());
        // The default differs from every number in the table, so a failed read cannot pass as a
        // good one.
        const double read = s.value("value", 12345.0);
        // A NaN is not equal to itself, so it needs a check of its own.
        if (std::isnan(number))
            QVERIFY(std::isnan(read));
        else
            QCOMPARE(read, number); // exact, not fuzzy
    }

    void numbersAndBooleansRoundTrip()
    {
        {
            ZSettings s(path());
            s.beginGroup("Scan");
            s.setValue("on", true);
            s.setValue("off", false);
            // The limits of each type show that the value is not squeezed through a narrower or
            // signed type on the way: the u64_max value does not fit into a qint64.
            s.setValue("int_min", std::numeric_limits<int>::min());
            s.setValue("uint_max", std::numeric_limits<unsigned int>::max());
            s.setValue("u16", quint16(65535));
            s.setValue("i64_min", std::numeric_limits<qint64>::min());
            s.setValue("u64_max", std::numeric_limits<quint64>::max());
            s.setValue("float_tenth", 0.1f);
            s.setValue("float_max", std::numeric_limits<float>::max());
            s.setValue("text", "abc");
            s.setValue("negative", -1);
            s.endGroup();
        }
        const QByteArray file = readAll(path());
        // The patterns end in a line break because other keys follow these; the last line of the
        // file has none.
        QVERIFY(file.contains("on: true\n"));
        QVERIFY(file.contains("off: false\n"));
        QVERIFY(file.contains("u64_max: 18446744073709551615\n"));
        QVERIFY(file.contains("u16: 65535\n"));

        ZSettings s(path());
        s.beginGroup("Scan");
        // Every default here differs from the stored value, so a read that fell back would be
        // noticed.
        QCOMPARE(s.value("on", false), true);
        QCOMPARE(s.value("off", true), false);
        QCOMPARE(s.value("int_min", 0), std::numeric_limits<int>::min());
        QCOMPARE(s.value("uint_max", 0u), std::numeric_limits<unsigned int>::max());
        QCOMPARE(s.value("u16", quint16(0)), quint16(65535));
        QCOMPARE(s.value("i64_min", qint64(0)), std::numeric_limits<qint64>::min());
        QCOMPARE(s.value("u64_max", quint64(0)), std::numeric_limits<quint64>::max());
        QCOMPARE(s.value("float_tenth", 0.0f), 0.1f); // exact, not fuzzy
        QCOMPARE(s.value("float_max", 0.0f), std::numeric_limits<float>::max());

        TestSupport::LogCapture log;
        // The text "abc" is no integer and -1 does not fit an unsigned one, so the caller's
        // default comes back. The warning gives the key with its groups, as in Scan/text.
        QCOMPARE(s.value("text", 7), 7);
        QCOMPARE(s.value("negative", quint64(9)), quint64(9));
        QCOMPARE(s.value("text", true), true);
        QVERIFY(log.contains(QtWarningMsg, "key 'Scan/text' holds the scalar \"abc\", not an integer"));
        QVERIFY(log.contains(QtWarningMsg, "key 'Scan/negative' holds the scalar \"-1\", not an unsigned integer"));
        QVERIFY(log.contains(QtWarningMsg, "key 'Scan/text' holds the scalar \"abc\", not a boolean"));
    }

    // A reader of the document (how every component restores) holds its
    // tree without a copy; the first of the two to write takes its own, so
    // neither sees what the other writes. writer "reader" or "source";
    // groups entered before key is set (or removed, when value is empty).
    void shareIntoReadsWithoutCopyAndWritesApart_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The seven rows run for both writers, fourteen in all, because either side of a shared
        // tree may be the first to write.
        for (const char* writer : {"reader", "source"}) {
            const auto row = [writer](const char* name, const char* groups, const char* key, const char* value) {
                QTest::addRow("%s %s", writer, name) << writer << groups << key << value;
            };
            row("sets a key", "Charts/UL", "points", "2");
            row("sets a key of a missing group", "Charts/BR/Deep", "points", "3");
            // In the document UR is null and BL holds a scalar. Neither is a map, so setting a key
            // in them has to put a map in their place, and in the writer's tree alone.
            row("sets a key of a null group", "Charts/UR", "points", "4");
            row("sets a key of a group holding a scalar", "Charts/BL", "points", "5");
            row("sets an array entry", "Charts/UL/Marks/1", "freq", "6");
            row("removes a key", "General", "language", "");
            // An empty value means removal: from the group Charts the key UL goes, with all that
            // is below it.
            row("removes a group", "Charts", "UL", "");
        }
    }
    void shareIntoReadsWithoutCopyAndWritesApart()
    {
        QFETCH(QString, writer);
        QFETCH(QString, groups);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray original("General:\n  language: en\nCharts:\n  UL:\n    points: 1\n    Marks:\n"
                                  "      0:\n        freq: 10\n      1:\n        freq: 20\n  UR: ~\n  BL: text\n");
        QVERIFY(writeAll(path(), original));
        ZSettings source(path());
        // The yardstick for the rest: the side that does not write must still give this text at
        // the end.
        const QByteArray before = emitted(source.snapshot());
        {
            ZSettings reader;
            source.shareInto(reader);
            // Sharing passes on the tree but not the file, so destroying the reader writes
            // nothing.
            QVERIFY(reader.fileName().isEmpty());
            // Entering groups, present or not, neither copies nor adds.
            QVERIFY(reader.sharesCurrentNodeWith(source));
            reader.beginGroup("Charts");
            reader.beginGroup("UL");
            source.beginGroup("Charts");
            source.beginGroup("UL");
            // Both have gone down to Charts/UL separately and still stand on the same node, so
            // moving about makes no copy.
            QVERIFY(reader.sharesCurrentNodeWith(source));
            QCOMPARE(reader.beginReadArray("Marks"), 2);
            reader.setArrayIndex(1);
            QCOMPARE(reader.value("freq", 0), 20);
            reader.endAllGroups();
            source.endAllGroups();
            // Missing is absent and UR is null. Entering Inner below either must work for reading
            // and leave the source's text unchanged.
            for (const char* missing : {"Missing", "UR"}) {
                reader.beginGroup("Charts");
                reader.beginGroup(missing);
                reader.beginGroup("Inner");
                QVERIFY(!reader.contains("points"));
                reader.endAllGroups();
            }
            QCOMPARE(emitted(source.snapshot()), before);

            // References choose the roles, so that the same checks serve both values of writer.
            ZSettings& written = writer == "reader" ? reader : source;
            ZSettings& other = writer == "reader" ? source : reader;
            for (const QString& group : groups.split('/'))
                written.beginGroup(group);
            if (value.isEmpty()) {
                QVERIFY(written.remove(key));
                QVERIFY(!written.contains(key));
            } else {
                written.setValue(key, value.toInt());
                QCOMPARE(written.value(key, 0), value.toInt());
            }
            written.endAllGroups();
            // Guards against a write that did nothing: without it the next line would hold
            // trivially.
            QVERIFY(emitted(written.snapshot()) != before);
            QCOMPARE(emitted(other.snapshot()), before);

            // The other writes on in a tree of its own.
            other.beginGroup("General");
            other.setValue("other", true);
            other.endGroup();
            written.beginGroup("General");
            QVERIFY(!written.contains("other"));
            written.endGroup();
        }
        // The source is bound to the file and may have been changed, so it is unbound before it
        // goes out of scope.
        source.unbindFile();
    }

    // Whatever the two do in turn, each holds what the same steps give two
    // documents that never shared: a group missing from the shared tree,
    // entered while it was shared, takes the write that follows in the
    // document, however the sharing ended. holds: a part of the trees at
    // the end.
    void sharingWritesAsUnsharedDocuments_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("holds");
        // Step 0 enters a group that does not exist, step 1 makes the source write and so ends the
        // sharing, and step 2 writes in the entered group. The number 2 must land in Missing of
        // the other document, not in a leftover of the old tree.
        QTest::newRow("missing group, the source writes, then the other")
            << "o+Missing s=a o=k" << "Missing:\n  k: 2";
        QTest::newRow("missing group, the source is destroyed, then the other writes")
            << "o+Missing s! o=k" << "Missing:\n  k: 2";
        QTest::newRow("the source in a missing group, the other writes, then the source")
            << "s+Missing o=a s=k" << "Missing:\n  k: 2";
        QTest::newRow("the source in a missing group, the other is destroyed, then the source writes")
            << "s+Missing o! s=k" << "Missing:\n  k: 2";
        // k is step 4, written three groups deep; o- then leaves Deep, and j, step 6, goes into
        // New. Both missing levels have to be added once and in the right place.
        QTest::newRow("nested missing groups") << "o+Charts o+New o+Deep s=a o=k o- o=j"
                                               << "  New:\n    Deep:\n      k: 4\n    j: 6";
        QTest::newRow("missing group left and entered again")
            << "o+Charts o+New s! o- o+New o=k" << "  New:\n    k: 5";
        QTest::newRow("entry of a missing array") << "o+Charts o+UL o+Marks o+1 s=a o=freq"
                                                  << "      1:\n        freq: 5";
        // s is at its root and o in Imported, so the whole tree of s becomes the content of
        // Imported, beginning with General.
        QTest::newRow("a clone into a missing group after the source wrote")
            << "o+Imported s=a s>" << "Imported:\n  General:";
        QTest::newRow("both in the same missing group") << "o+Missing s+Missing s=a o=k" << "Missing:\n  k: 3";
        // Removing a key from a group that does not exist must neither add the group nor spoil the
        // place where the later write goes.
        QTest::newRow("a removal in a missing group, then a write")
            << "o+Missing s! o~k o=k" << "Missing:\n  k: 3";
        QTest::newRow("existing group") << "o+Charts o+UL s=a o=points" << "    points: 3";
        QTest::newRow("written before the group is entered") << "o=a o+Missing s=b o=k" << "Missing:\n  k: 3";
    }
    void sharingWritesAsUnsharedDocuments()
    {
        QFETCH(QString, steps);
        QFETCH(QString, holds);
        const QStringList unshared = runSharing(steps, false);
        // The unshared run is the model, so it is checked first: if both runs lost the same write,
        // they would be equal and the comparison below would pass.
        QVERIFY2(unshared.join('\n').contains(holds), qPrintable(unshared.join('\n')));
        QCOMPARE(runSharing(steps, true), unshared);
    }

    void cloneIntoMakesAnIndependentUnboundCopy()
    {
        const QByteArray original("General:\n  language: en\nCharts:\n  UL:\n    points: 1\n");
        QVERIFY(writeAll(path(), original));
        ZSettings source(path());
        {
            ZSettings copy;
            // At the root a clone replaces all that the target held, so this key must be gone
            // afterwards.
            copy.setValue("stale", 1);
            source.cloneInto(copy);
            QVERIFY(!copy.contains("stale"));
            QVERIFY(copy.fileName().isEmpty());

            // Writes go in both directions from here: the copy changes points, the source adds a
            // key, and the checks below look for either change on the wrong side.
            copy.beginGroup("Charts");
            copy.beginGroup("UL");
            copy.setValue("points", 2);
            copy.endAllGroups();
            source.beginGroup("General");
            source.setValue("added", true);
            source.endGroup();

            copy.beginGroup("General");
            QCOMPARE(copy.value("language", ""), QString("en"));
            QVERIFY(!copy.contains("added"));
            copy.endGroup();

            source.beginGroup("Charts");
            source.beginGroup("UL");
            QCOMPARE(source.value("points", 0), 1);
            source.endAllGroups();

            // Into a group of the target: only that group takes the copy.
            ZSettings target;
            target.setValue("kept", 1);
            target.beginGroup("Imported");
            source.beginGroup("General");
            // The source's current group is what is copied, and the target's current group is what
            // receives it. The target then holds kept at its root and language in Imported, and
            // stays in Imported, as the next lines rely on.
            source.cloneInto(target);
            source.endGroup();
            QCOMPARE(target.value("language", ""), QString("en"));
            target.setValue("more", 1);
            target.endGroup();
            QVERIFY(target.contains("kept"));
            target.beginGroup("Imported");
            QVERIFY(target.contains("more"));
        }
        QCOMPARE(readAll(path()), original); // releasing the copies wrote nothing
        source.unbindFile();
    }

    void loadFromRawReplacesTheDocumentAndUnbindsIt()
    {
        const QByteArray original("General:\n  language: en\n");
        QVERIFY(writeAll(path(), original));
        {
            ZSettings s(path());
            s.beginGroup("General");
            // Called while bound to a file and inside a group: on success both are given up, and
            // the document starts over at the root of the new text.
            QVERIFY(s.loadFromRaw("stable:\n  windows:\n    x64:\n      version: 2.11.10\n"));
            QVERIFY(s.fileName().isEmpty());
            QVERIFY(!s.contains("General")); // back at the new root
            s.beginGroup("stable");
            s.beginGroup("windows");
            s.beginGroup("x64");
            QCOMPARE(s.value("version", ""), QString("2.11.10"));
            // The change is there to prove the unbinding: if the document were still bound, its
            // end would write this over the file.
            s.setValue("changed", true);
        }
        QCOMPARE(readAll(path()), original);
    }

    void loadFromRawKeepsTheDocumentOnBadText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unclosed flow") << QByteArray("stable: [1, 2") << "end of sequence";
        // As YAML this page is a valid plain scalar, so the parser accepts it. It is refused
        // because the root is not a map.
        QTest::newRow("html error page") << QByteArray("<html>Not Found</html>") << "instead of a map";
        QTest::newRow("sequence") << QByteArray("- a\n- b\n") << "a sequence instead of a map";
        // So many open brackets nest deeper than recursion can be expected to follow; the load
        // must come back with a failure and not exhaust the stack.
        QTest::newRow("deep nesting") << QByteArray(100000, '[') << "";
    }
    void loadFromRawKeepsTheDocumentOnBadText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        ZSettings s;
        // Gives the document a file that does not exist yet, so that the checks below can show the
        // name surviving a failed load.
        s.setFileName(path());
        s.beginGroup("General");
        s.setValue("language", "en");
        TestSupport::LogCapture log;
        QVERIFY(!s.loadFromRaw(text.toStdString()));
        QVERIFY(log.contains(QtCriticalMsg, "ZSettings >> got an exception '"));
        QVERIFY(log.contains(QtCriticalMsg, "' reading raw YAML data.\nPlease, report it to tech. support."));
        QVERIFY(log.contains(QtCriticalMsg, reason));
        QCOMPARE(s.fileName(), path());
        // Needs no beginGroup(), since the document must still stand in General.
        QCOMPARE(s.value("language", ""), QString("en")); // same content, same group
        s.unbindFile();
    }

    void releaseWritesTheDocumentBack()
    {
        // The comment, the wide indent and the quotes are not part of the tree, so they are lost
        // when the file is written back, even though nothing was changed.
        QVERIFY(writeAll(path(), "# a comment\nGeneral:\n    language:   'en'\n"));
        {
            TestSupport::LogCapture log;
            ZSettings s(path());
            QVERIFY(log.texts().isEmpty());
        }
        QCOMPARE(readAll(path()), QByteArray("General:\n  language: en")); // the emitter's form

        {
            TestSupport::LogCapture log;
            ZSettings s(path("missing.yaml"));
            QCOMPARE(s.fileName(), path("missing.yaml"));
            // A file that does not exist is not an error: the document takes the name, and flush()
            // creates the file. An empty document is written as ~, YAML's null.
            QVERIFY(s.flush());
            QVERIFY(log.contains(QtDebugMsg, "ZSettings >> flushing settings at path: " + path("missing.yaml")));
        }
        QCOMPARE(readAll(path("missing.yaml")), QByteArray("~"));

        {
            ZSettings s(path());
            s.beginGroup("Scan");
            s.beginGroup("Nested");
            s.setValue("points", 201);
            QVERIFY(s.flush());
            QVERIFY(s.contains("General")); // a flush returns to the root
            // Entered from the root, to which flush() returned. The change comes after that flush,
            // so it reaches the file through the destructor.
            s.beginGroup("General");
            s.setValue("language", "ru");
        }
        const QByteArray written("General:\n  language: ru\nScan:\n  Nested:\n    points: 201");
        QCOMPARE(readAll(path()), written);

        {
            ZSettings s(path());
            s.beginGroup("General");
            s.setValue("language", "de");
            s.unbindFile(); // changes are dropped
        }
        QCOMPARE(readAll(path()), written);
        // The two are current.yaml and missing.yaml.
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files).size(), 2); // no stray temporary files
    }

    void readingMissingGroupsAddsNothing()
    {
        // Written without a final line break, just as the emitter would, so an unchanged document
        // gives back the same bytes.
        const QByteArray original("General:\n  language: en");
        QVERIFY(writeAll(path(), original));
        {
            ZSettings s(path());
            // Scan does not exist. Reading in it gives defaults, and entering groups and arrays
            // below it is allowed, but none of it may show up in the file that flush() writes.
            s.beginGroup("Scan");
            QCOMPARE(s.value("points", 201), 201);
            QVERIFY(!s.contains("points"));
            QVERIFY(s.isEmpty());
            s.beginGroup("Nested");
            s.endGroup();
            QCOMPARE(s.beginReadArray("markers"), 0);
            s.setArrayIndex(0);
            QCOMPARE(s.value("freq", 0.0), 0.0);
            s.endArray();
            s.endGroup();
            s.beginGroup("General");
            s.beginGroup("Charts");
            s.endAllGroups();
            QVERIFY(!s.contains("Scan"));
            QVERIFY(s.flush());
        }
        QCOMPARE(readAll(path()), original);

        // The first key written adds the groups around it, once each.
        {
            ZSettings s(path());
            s.beginGroup("Charts");
            s.beginGroup("UL");
            // This write adds both Charts and UL. The second visit to UL must find the group just
            // made, so that points joins visible under one key.
            s.setValue("visible", true);
            s.endGroup();
            s.beginGroup("UL");
            s.setValue("points", 3);
            s.endAllGroups();
            s.beginWriteArray("Marks");
            // Index 0 is left out on purpose of the layout: the element is keyed by its number, so
            // the array becomes a map with the single key 1.
            s.setArrayIndex(1);
            s.setValue("freq", 5);
            s.endArray();
        }
        QCOMPARE(readAll(path()), original + "\nCharts:\n  UL:\n    visible: true\n    points: 3\nMarks:\n  1:\n    freq: 5");
    }

    // Documents that load, but whose text as written would not.
    void flushRefusesTextThatDoesNotReadBack_data()
    {
        // In the first row, 400 characters written with four each make a key of 1600 characters,
        // above the limit of 1024.
        QTest::addColumn<QByteArray>("content");
        // Written escaped, four characters each, past the 1024 characters a
        // plain key may take.
        QTest::newRow("long key of control characters")
            << QByteArray("General:\n  language: en\n") + QByteArray(400, '\x01') + "k: v\n";
        // The byte-order mark of UTF-8 is dropped on reading; written out,
        // FE FF is read as the mark of UTF-16.
        QTest::newRow("first key starting with FE FF")
            << QByteArray("\xEF\xBB\xBF\xFE\xFFkey: v\nGeneral:\n  language: en\n");
        // Found by fuzzing: the key is written back with U+FFFD in place of
        // the bad byte.
        QTest::newRow("key of invalid UTF-8") << QByteArray("\x01\xA0: v\nGeneral:\n  language: en\n");
    }
    void flushRefusesTextThatDoesNotReadBack()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeAll(path(), content));
        TestSupport::LogCapture log;
        {
            ZSettings s(path());
            QCOMPARE(s.fileName(), path());
            QVERIFY(s.contains("General"));
            // The odd key and General were both read, so the trouble lies not in loading but in
            // the text that would be written.
            QCOMPARE(s.snapshot().size(), std::size_t(2));
            s.beginGroup("General");
            s.setValue("language", "ru");
            s.endGroup();

            // flush() checks that its text reads back the same before it replaces the file.
            // Failing here costs the change to language but keeps a file that can be loaded.
            QVERIFY(!s.flush());
            // Without this the destructor would try the same write again.
            s.unbindFile();
        }
        QVERIFY2(log.contains(QtWarningMsg, "ZSettings >> failed to write settings file: " + path()
                                                + " (the text to write does not read back the same"),
                 qPrintable(log.texts().join('\n')));
        QVERIFY(log.contains(QtCriticalMsg, "ZSettings >> failed to write settings to given file: " + path()));
        QCOMPARE(readAll(path()), content);
        // The refused text must not stay behind in a file of its own either.
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"current.yaml"});
    }

    void aliasesAndCyclesStillWrite()
    {
        // A node shared through an alias, and one that holds itself.
        QVERIFY(writeAll(path(), "a: &x {k: 1}\nb: *x\nc: &y [1, *y]\n"));
        {
            // b is the same node as a, and c is a sequence that has itself as its second element.
            // Following children without noting the nodes already seen would not come to an end,
            // neither in writing nor in comparing what was read back.
            ZSettings s(path());
            s.setValue("d", 2);
            QVERIFY(s.flush());
        }
        ZSettings s(path());
        QCOMPARE(s.value("d", 0), 2);
        s.beginGroup("b");
        QCOMPARE(s.value("k", 0), 1);
        s.unbindFile();
    }

    void userFileThatDoesNotParseStaysInPlace_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary garbage") << binaryGarbage();
        QTest::newRow("syntax error") << QByteArray("General: [unclosed\nScan:\n  points: 201\n");
        QTest::newRow("sequence root") << QByteArray("- General\n- Scan\n");
    }
    void userFileThatDoesNotParseStaysInPlace()
    {
        QFETCH(QByteArray, content);
        const QString file = path("chosen.yaml");
        QVERIFY(writeAll(file, content));
        TestSupport::LogCapture log;
        {
            // For a file the user chose: unlike the default handling, a broken one is not renamed.
            // The document comes up empty and unbound, so the write below stays in memory and the
            // file keeps its bytes.
            ZSettings s(file, ZSettings::BrokenFile::KeepInPlace);
            QVERIFY(s.fileName().isEmpty());
            QVERIFY(s.isEmpty());
            s.beginGroup("General");
            s.setValue("language", "en");
        }
        QVERIFY(log.contains(QtCriticalMsg, "reading given profile: "));
        QVERIFY(log.contains(QtWarningMsg, "broken settings file left as it is; nothing is read from it: " + file));
        QCOMPARE(readAll(file), content);
        // No current or .broken- copy may appear next to the chosen file.
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"chosen.yaml"});
    }

    void emptyFileNameIsSoftAsserted()
    {
        TestSupport::LogCapture log;
        ZSettings s;
        // A breach of the precondition is logged and the program goes on.
        s.setFileName(QString());
        QVERIFY(log.contains(QtWarningMsg, "Z_ASSERT core/managers/stm/ZSettings @ "));
        QVERIFY(log.contains(QtWarningMsg, "failed expression: !file_name.isEmpty()"));
        QVERIFY(s.flush()); // still unbound in effect: nothing to write
    }

    void corruptFilesGiveAUsableDocument_data()
    {
        // logged is a text to be found in the log, with %1 for the path where needed. setAside
        // tells whether the file is moved to a .broken- name. points is 201 where the Scan group
        // survives, and -1, the default of the read, where nothing can be saved.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("setAside");
        QTest::addColumn<int>("points");

        const QString broken = "reading given profile: %1. This generally means something is wrong";
        QTest::newRow("empty file") << QByteArray() << "holds no document" << false << -1;
        QTest::newRow("only a comment") << QByteArray("# nothing\n") << "holds no document" << false << -1;
        QTest::newRow("binary garbage") << binaryGarbage() << broken << true << -1;
        QTest::newRow("scalar root") << QByteArray("just some text\n") << "holds the scalar \"just some text\" instead of a map" << true << -1;
        QTest::newRow("sequence root") << QByteArray("- General\n- Scan\n") << "holds a sequence instead of a map" << true << -1;
        QTest::newRow("syntax error") << QByteArray("General: [unclosed\nScan:\n  points: 201\n") << broken << true << -1;
        QTest::newRow("deep nesting") << QByteArray(100000, '{') << broken << true << -1;
        // The damage is limited to one group: General is replaced by a map once something is
        // written to it, and Scan is still read.
        QTest::newRow("scalar group") << QByteArray("General: 5\nScan:\n  points: 201\n")
                                      << "group 'General' holds the scalar \"5\" instead of a map" << false << 201;
        QTest::newRow("sequence group") << QByteArray("General:\n  - a\n  - b\nScan:\n  points: 201\n")
                                        << "group 'General' holds a sequence instead of a map" << false << 201;
        // The tree is sound and one value has the wrong kind, so the file stays where it is and
        // only the read of app_ver falls back.
        QTest::newRow("key of the wrong type") << QByteArray("General:\n  app_ver:\n    major: 2\nScan:\n  points: 201\n")
                                               << "key 'General/app_ver' holds a map, not a text" << false << 201;
        // The content is well-formed and is turned down for its size alone.
        QTest::newRow("50 MB file") << hugeProfile(50 * 1024 * 1024) << "the file is too large" << true << -1;
    }
    void corruptFilesGiveAUsableDocument()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, logged);
        QFETCH(bool, setAside);
        QFETCH(int, points);
        QVERIFY(writeAll(path(), content));
        // Done before the capture starts, since arg() prints a warning of its own for a text that
        // has no %1 and returns that text unchanged.
        logged = logged.arg(path());
        {
            TestSupport::LogCapture log;
            {
                ZSettings s(path());
                // Even after a broken file was moved aside, the document stays bound to the old
                // name, so its end writes a fresh profile there.
                QCOMPARE(s.fileName(), path());
                s.beginGroup("General");
                QCOMPARE(s.value("app_ver", "none"), QString("none"));
                s.setValue("language", "en");
                s.endGroup();
                s.beginGroup("Scan");
                QCOMPARE(s.value("points", -1), points);
            }
            QVERIFY2(log.contains(logged), qPrintable(log.texts().join("\n")));
        }

        const QStringList kept = QDir(_dir->path()).entryList({"current.yaml.broken-*"}, QDir::Files);
        QCOMPARE(kept.size(), setAside ? 1 : 0);
        if (setAside) {
            // The suffix is eight digits, a dash and six digits, and nothing may follow them here.
            QVERIFY(QRegularExpression("^current\\.yaml\\.broken-\\d{8}-\\d{6}$").match(kept.first()).hasMatch());
            // The 50 MB row is compared by size, the smaller ones byte by byte.
            if (content.size() > 1024 * 1024)
                QCOMPARE(QFileInfo(_dir->filePath(kept.first())).size(), qint64(content.size()));
            else
                QCOMPARE(readAll(_dir->filePath(kept.first())), content);
        }

        // The rewritten file is a clean profile that kept the write above.
        TestSupport::LogCapture log;
        ZSettings s(path());
        s.beginGroup("General");
        QCOMPARE(s.value("language", ""), QString("en"));
        s.endGroup();
        s.beginGroup("Scan");
        QCOMPARE(s.value("points", -1), points);
        // Reading the new file must log neither a warning nor an error, which means the damage was
        // repaired and not just tolerated.
        QVERIFY2(log.texts(QtWarningMsg).isEmpty(), qPrintable(log.texts().join("\n")));
        QVERIFY(log.texts(QtCriticalMsg).isEmpty());
    }

    void secondBrokenFileInTheSameSecondIsKeptToo()
    {
        // The suffix of the kept file goes down to the second, and the two rounds normally fall
        // into the same one. The second file must then get another name and not replace the first.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(writeAll(path(), "broken: [" + QByteArray::number(i)));
            ZSettings s(path());
            // Keeps the document from writing a new current.yaml when it ends.
            s.unbindFile();
        }
        QCOMPARE(QDir(_dir->path()).entryList({"current.yaml.broken-*"}, QDir::Files).size(), 2);
    }

    void brokenFileThatCannotBeMovedIsNeverOverwritten()
    {
        // Root may write to a directory whatever its permission bits say, so the move would
        // succeed.
        if (geteuid() == 0)
            QSKIP("permissions do not bind root");
        const QByteArray content("General: [unclosed\n");
        QVERIFY(writeAll(path(), content));
        // Renaming a file needs write permission on its directory, not on the file. The content
        // can still be read, but it cannot be moved aside.
        QVERIFY(QFile::setPermissions(_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        TestSupport::LogCapture log;
        {
            ZSettings s(path());
            // Being unbound is what protects the file: the write below has nowhere to go when the
            // document ends.
            QVERIFY(s.fileName().isEmpty());
            s.beginGroup("General");
            s.setValue("language", "en");
        }
        // Given back before the checks, because a failed QVERIFY returns at once and the directory
        // could then not be removed.
        QFile::setPermissions(_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(log.contains(QtWarningMsg, "broken settings file cannot be moved aside; changes will not be saved"));
        QCOMPARE(readAll(path()), content);
    }

    void unreadablePathIsLeftAlone()
    {
        // A directory under the file's name exists but cannot be opened as a file, and this holds
        // for root as well.
        QVERIFY(QDir(_dir->path()).mkdir("current.yaml"));
        TestSupport::LogCapture log;
        {
            ZSettings s(path());
            QVERIFY(s.fileName().isEmpty());
            s.beginGroup("General");
            s.setValue("language", "en");
            // The document remains usable in memory though nothing will be saved.
            QCOMPARE(s.value("language", ""), QString("en"));
        }
        QVERIFY(log.contains(QtWarningMsg, "settings file cannot be read; changes will not be saved to it: " + path()));
        QVERIFY(QFileInfo(path()).isDir());
    }

    void failedWriteIsReportedAndKeepsTheFile_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("read-only directory") << "read-only";
        QTest::newRow("disk full mid-write") << "file size limit";
        QTest::newRow("missing directory") << "missing";
    }
    void failedWriteIsReportedAndKeepsTheFile()
    {
        QFETCH(QString, condition);
        if (condition == "read-only" && geteuid() == 0)
            QSKIP("permissions do not bind root");
        const QString dir = _dir->filePath("profiles");
        QVERIFY(QDir().mkpath(dir));
        // For "missing" the directory gone is not created, so there is no place to put the file.
        const QString file = condition == "missing" ? dir + "/gone/current.yaml" : dir + "/current.yaml";
        const QByteArray original("General:\n  language: ru");
        if (condition != "missing")
            QVERIFY(writeAll(file, original));

        ZSettings s(file);
        s.beginGroup("General");
        s.setValue("language", "en");
        // 64 KiB against a limit of 4096 bytes makes the write fail partway through, as on a full
        // disk.
        s.setValue("padding", QString(64 * 1024, 'x')); // beyond the size limit below

        rlimit old_limit{};
        getrlimit(RLIMIT_FSIZE, &old_limit);
        void (*old_handler)(int) = SIG_DFL;
        if (condition == "read-only") {
            QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
        } else if (condition == "file size limit") {
            // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
            // signal ignored, the write returns an error that the code under test can handle.
            old_handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = old_limit;
            // Only the soft limit is lowered; the hard one stays, so the old value can be set
            // again without privileges.
            limit.rlim_cur = 4096;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        TestSupport::LogCapture log;
        const bool written = s.flush();
        // Limit, signal handler and permissions belong to the whole process or the disk, so they
        // are restored before the first check that could leave the function early.
        if (condition == "read-only") {
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else if (condition == "file size limit") {
            setrlimit(RLIMIT_FSIZE, &old_limit);
            std::signal(SIGXFSZ, old_handler);
        }

        QVERIFY(!written);
        QVERIFY(log.contains(QtWarningMsg, "ZSettings >> failed to write settings file: " + file));
        QVERIFY(log.contains(QtCriticalMsg, "ZSettings >> failed to write settings to given file: " + file
                                                + ".\nPlease, check its directory and try again."));
        if (condition == "missing")
            QVERIFY(!QFileInfo::exists(file));
        else
            QCOMPARE(readAll(file), original);
        // One file is the original itself; a second would be a partly written temporary.
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), condition == "missing" ? 0 : 1);
        // The obstacle is gone by now, so the destructor would succeed in writing what flush()
        // could not.
        s.unbindFile();
    }

    // A document of about 1 KiB only fills the file's buffer, which is
    // written out when the file is completed: a full disk shows only then,
    // and must still keep the file that was there.
    void smallDocumentOnAFullDiskKeepsTheFile()
    {
        const QString file = path();
        const QByteArray original("General:\n  language: ru\n");
        QVERIFY(writeAll(file, original));

        // The limit of 512 bytes is set for a child process, so the test process and its own files
        // are not affected. The padding of 1000 characters takes the document past it.
        const TestSupport::FileSizeLimitedChild::TResult child =
            TestSupport::FileSizeLimitedChild::run(512, [file] {
                ZSettings s(file);
                s.beginGroup("General");
                s.setValue("language", "en");
                s.setValue("padding", QString(1000, 'x'));
                s.endGroup();
                TestSupport::LogCapture log;
                const bool written = s.flush();
                // The child's result is that of the one flush(); the destructor must not try
                // again.
                s.unbindFile();
                // The result travels back as text: the first line says whether flush() reported
                // success, the log follows.
                return QByteArray(written ? "written\n" : "refused\n") + log.texts().join('\n').toUtf8();
            });

        // Checked first, because the output means little if the child did not come to its end.
        QVERIFY(child.ended);
        QVERIFY2(child.output.startsWith("refused\n"), child.output.constData());
        QVERIFY2(child.output.contains("ZSettings >> failed to write settings file: " + file.toUtf8()),
                 child.output.constData());
        // The failure shows when the file is completed, after all the text was accepted, and the
        // old file must not have been replaced by then.
        QCOMPARE(readAll(file), original);
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files), QStringList{"current.yaml"});
    }
};

TESSALY_TEST_CLASS(TestZSettings)
#include "tst_ZSettings.moc"
