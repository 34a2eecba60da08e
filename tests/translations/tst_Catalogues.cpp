/*
 * Checks that the translation ids used in the sources and the catalogues agree. The source folders
 * are scanned for string literals and form texts, which are sorted into complete ids and templates
 * of ids, each with its first place of use. Each id is then looked up in the compiled catalogues,
 * while a separate test reads the .ts files as XML for faults that compiling hides. The scanner is
 * itself tried on small samples, and two ids known to be in use prove that it reaches the tree.
 * Tests that need a scan make their own, so none depends on another having run.
 */
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// Relative to TESSALY_SOURCE_DIR. The tests folder is not among them, so sample ids such as "ql_a"
// in this file do not count as used.
const char* const kSourceFolders[] = {"app", "core", "charts", "ui"};

// Ids the code builds at run time from a literal template (a literal that
// starts like an id but ends in "_" or holds a placeholder), with every id
// each template can produce. A template missing here fails the test.
const QMap<QString, QStringList> kBuiltIds = {};

// Accepts a literal only as a whole: a known prefix, an underscore, and lower-case letters, digits
// or underscores that do not end in an underscore. "ql_units_hertz" matches, "ql_err_" and
// "ql_Units" do not.
const QRegularExpression& idPattern()
{
    static const QRegularExpression re(QStringLiteral("^(ql|devcon|bugreport|logwin)_[a-z0-9_]*[a-z0-9]$"));
    return re;
}

// Looser than idPattern(): it also allows "%" and an underscore at the end. Every complete id
// matches it as well, so the id pattern has to be tried first.
const QRegularExpression& templatePattern()
{
    static const QRegularExpression re(QStringLiteral("^(ql|devcon|bugreport|logwin)_[a-z0-9_%]*$"));
    return re;
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The string literals of C++ text, without comments and character literals.
// Literal contents stay escaped; ids hold no escapes anyway.
struct TLiteral {
    QString text;
    // The line the literal begins on, counted from 1.
    int line;
};

QList<TLiteral> cppStringLiterals(const QString& src)
{
    QList<TLiteral> out;
    int line = 1;
    const int n = src.size();
    int i = 0;
    // Looks ahead without running off the end: past the last character it gives a null QChar,
    // which equals none of the characters compared with.
    auto at = [&](int k) { return k < n ? src.at(k) : QChar(); };
    while (i < n) {
        const QChar c = src.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
            // Stops at the line break without taking it, so that the first branch counts it.
            while (i < n && src.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(src.at(i) == QLatin1Char('*') && at(i + 1) == QLatin1Char('/'))) {
                if (src.at(i) == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            // After an unclosed comment this puts i beyond n, which the loop condition copes with.
            i += 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // The token right before the quote: an encoding/raw prefix or,
            // for a quote inside a number, a digit separator.
            int start = i;
            // The dot belongs to the token for the sake of numbers: before the quote in 3.14'15
            // the prefix is "3.14", which begins with a digit.
            while (start > 0 && (isIdentifierChar(src.at(start - 1)) || src.at(start - 1) == QLatin1Char('.')))
                --start;
            const QString prefix = src.mid(start, i - start);
            // In 1'000'000 the prefix is "1" at the first quote and "000" at the second, so both
            // are passed over as separators. Taken as a character literal, they would swallow the
            // code between them.
            if (c == QLatin1Char('\'') && !prefix.isEmpty() && prefix.at(0).isDigit()) {
                ++i;
                continue;
            }
            // Kept before the body of a raw literal moves line on, so that the place reported is
            // where the literal starts.
            const int literal_line = line;
            // The whole prefix has to be a raw one; an identifier that merely ends in R does not
            // make the literal raw.
            if (c == QLatin1Char('"') && prefix.endsWith(QLatin1Char('R'))
                && QStringList({"R", "u8R", "uR", "UR", "LR"}).contains(prefix)) {
                const int open = src.indexOf(QLatin1Char('('), i);
                // For R"x(ql_h)x" the delimiter is "x", the closing sequence is )x" and the body
                // is ql_h. Quotes and backslashes within the body have no special meaning.
                const QString delimiter = src.mid(i + 1, open - i - 1);
                const QString closing = QLatin1Char(')') + delimiter + QLatin1Char('"');
                const int end = src.indexOf(closing, open);
                // A raw literal that is never closed runs to the end of the text.
                const int stop = end < 0 ? n : end;
                const QString body = src.mid(open + 1, stop - open - 1);
                line += body.count(QLatin1Char('\n'));
                out.append({body, literal_line});
                i = end < 0 ? n : end + closing.size();
                continue;
            }
            QString body;
            ++i;
            while (i < n && src.at(i) != c && src.at(i) != QLatin1Char('\n')) {
                // A backslash is copied together with the character after it, so an escaped quote
                // does not end the literal.
                if (src.at(i) == QLatin1Char('\\') && i + 1 < n) {
                    body += src.at(i);
                    ++i;
                }
                body += src.at(i);
                ++i;
            }
            ++i;
            // Character literals are stepped over in the same way but not reported; this keeps the
            // quote in '"' from opening a string.
            if (c == QLatin1Char('"'))
                out.append({body, literal_line});
        } else {
            ++i;
        }
    }
    return out;
}

// Attribute values and element texts of a form: ids sit in <string id="...">
// or, for texts retranslated by hand, as the element text.
QList<TLiteral> uiTexts(const QByteArray& xml)
{
    QList<TLiteral> out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // The reader's position once the token has been read, so for a text over several lines it
        // is where the text ends.
        const int line = static_cast<int>(reader.lineNumber());
        if (reader.isStartElement()) {
            // Values of all attributes are taken, whatever their names; classify() drops those
            // that do not look like ids.
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                out.append({attribute.value().toString(), line});
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // Trimmed because the patterns are anchored at both ends: an id indented on a line of
            // its own would not match otherwise.
            out.append({reader.text().toString().trimmed(), line});
        }
    }
    // Malformed XML also ends the loop, and what was read up to there is returned.
    return out;
}

// QMap keeps its keys sorted, which gives the tests a fixed order to compare with and the failure
// lists a stable one.
struct TScan {
    QMap<QString, QString> ids;       // id -> first place of use
    QMap<QString, QString> templates; // template -> first place of use
};

// Adds to the scan, so it can be called for file after file; the first place of an id or template
// is kept. Literals that match neither pattern are dropped.
void classify(const QList<TLiteral>& literals, const QString& file, TScan& scan)
{
    for (const TLiteral& literal : literals) {
        const QString place = QStringLiteral("%1:%2").arg(file).arg(literal.line);
        if (idPattern().match(literal.text).hasMatch()) {
            if (!scan.ids.contains(literal.text))
                scan.ids.insert(literal.text, place);
        } else if (templatePattern().match(literal.text).hasMatch()) {
            if (!scan.templates.contains(literal.text))
                scan.templates.insert(literal.text, place);
        }
    }
}

TScan scanSources()
{
    TScan scan;
    const QString root = QStringLiteral(TESSALY_SOURCE_DIR);
    for (const char* folder : kSourceFolders) {
        // The folder name is appended directly, so TESSALY_SOURCE_DIR has to end in a slash.
        QDirIterator it(root + QLatin1String(folder), {"*.cpp", "*.h", "*.ui"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                // An unreadable file gives only a warning, and its ids stay out of the checks.
                qWarning("cannot read %s", qPrintable(path));
                continue;
            }
            const QByteArray content = file.readAll();
            const QString relative = path.mid(root.size());
            if (path.endsWith(QLatin1String(".ui")))
                classify(uiTexts(content), relative, scan);
            else
                classify(cppStringLiterals(QString::fromUtf8(content)), relative, scan);
        }
    }
    // Ids listed for a template count as used, just like those found as literals, so the
    // catalogues must hold them too. An id also found as a literal keeps that place.
    for (auto it = kBuiltIds.cbegin(); it != kBuiltIds.cend(); ++it) {
        for (const QString& id : it.value()) {
            if (!scan.ids.contains(id))
                scan.ids.insert(id, QStringLiteral("built from \"%1\"").arg(it.key()));
        }
    }
    return scan;
}

} // namespace

// Qt Test runs each slot once for every row of the slot named the same with "_data" added, and
// once if there is none.
class TestCatalogues : public QObject {
    Q_OBJECT
private slots:
    void literalScanner_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("templates");

        QTest::newRow("call") << "qtTrId(\"ql_units_hertz\");" << QStringList{"ql_units_hertz"} << QStringList{};
        QTest::newRow("line comment") << "// qtTrId(\"ql_a\")\nx(\"devcon_b\");" << QStringList{"devcon_b"}
                                      << QStringList{};
        QTest::newRow("block comment") << "/* \"ql_a\"\n */ \"logwin_c\"" << QStringList{"logwin_c"} << QStringList{};
        QTest::newRow("quote char before literal") << "f('\"', \"ql_d\");" << QStringList{"ql_d"} << QStringList{};
        QTest::newRow("escaped quote inside") << "\"say \\\" ql_e\" \"bugreport_f\"" << QStringList{"bugreport_f"}
                                              << QStringList{};
        QTest::newRow("digit separator") << "int k = 1'000'000; s = \"ql_g\";" << QStringList{"ql_g"}
                                         << QStringList{};
        QTest::newRow("raw literal") << "R\"x(ql_h)x\" \"ql_i\"" << QStringList{"ql_h", "ql_i"} << QStringList{};
        // An id has to fill its literal: surrounding words, a leading "x" or even a trailing space
        // rule it out as id and as template.
        QTest::newRow("id within text") << "\"use ql_j here\" \"xql_k\" \"ql_l \"" << QStringList{} << QStringList{};
        QTest::newRow("templates") << "\"ql_err_\" + x; QString(\"ql_units_%1\")" << QStringList{}
                                   << QStringList{"ql_err_", "ql_units_%1"};
    }
    void literalScanner()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, templates);
        TScan scan;
        classify(cppStringLiterals(source), QStringLiteral("sample.cpp"), scan);
        // keys() comes back in sorted order, so the ids and templates expected in a row must be
        // listed in that order, not in the order of the source.
        QCOMPARE(scan.ids.keys(), ids);
        QCOMPARE(scan.templates.keys(), templates);
    }

    void formTexts()
    {
        const QByteArray form = "<ui><widget><property name=\"text\"><string id=\"ql_a\">A</string></property>"
                                "<property name=\"toolTip\"><string>devcon_b</string></property></widget></ui>";
        TScan scan;
        classify(uiTexts(form), QStringLiteral("sample.ui"), scan);
        // Covers both ways a form names an id. "devcon_b" stands second in the form but sorts
        // first here.
        QCOMPARE(scan.ids.keys(), (QStringList{"devcon_b", "ql_a"}));
    }

    // Guards against a scan that silently finds nothing (wrong root, filters).
    void scanReachesTheSourceTree()
    {
        const TScan scan = scanSources();
        QVERIFY2(scan.ids.contains(QStringLiteral("ql_units_hertz")), qPrintable(QStringLiteral(TESSALY_SOURCE_DIR)));
        QVERIFY(scan.ids.contains(QStringLiteral("ql_mark_no_data")));
    }

    void everyIdBuiltAtRunTimeIsListed()
    {
        QStringList unlisted;
        const TScan scan = scanSources();
        for (auto it = scan.templates.cbegin(); it != scan.templates.cend(); ++it) {
            // Only the template itself is looked up; the list of ids it can produce has to be kept
            // complete by hand.
            if (!kBuiltIds.contains(it.key()))
                unlisted << QStringLiteral("\"%1\" (%2)").arg(it.key(), it.value());
        }
        QVERIFY2(unlisted.isEmpty(),
                 qPrintable(QStringLiteral("ids built from these literals must be listed in kBuiltIds:\n  ")
                            + unlisted.join(QStringLiteral("\n  "))));
    }

    void everyIdIsTranslated_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("en") << ":/translation/quenlin_en.qm";
        QTest::newRow("ru") << ":/translation/quenlin_ru.qm";
    }
    void everyIdIsTranslated()
    {
        QFETCH(QString, catalogue);
        QTranslator translator;
        QVERIFY2(translator.load(catalogue), qPrintable(catalogue));
        QVERIFY(QCoreApplication::installTranslator(&translator));

        QStringList missing;
        const TScan scan = scanSources();
        for (auto it = scan.ids.cbegin(); it != scan.ids.cend(); ++it) {
            const QString text = qtTrId(qPrintable(it.key()));
            // qtTrId() returns the id itself when no installed translator knows it, so an
            // unchanged text means a missing entry.
            if (text.isEmpty() || text == it.key())
                missing << QStringLiteral("%1 (%2)").arg(it.key(), it.value());
        }
        // Removed ahead of the verdict, because a failing QVERIFY2 returns from the slot at once.
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 lacks %2 id(s):\n  %3")
                                                   .arg(catalogue)
                                                   .arg(missing.size())
                                                   .arg(missing.join(QStringLiteral("\n  ")))));
    }

    // lrelease compiles an unfinished or empty translation as the English
    // source text, which the checks above cannot tell from a real one; an
    // id added twice (say by two merged changes) keeps only one text; and an
    // error text is a sentence: it ends in one full stop, not in two (three,
    // an ellipsis, is a progress text's).
    void catalogueSourcesAreComplete_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("en") << "resources/translations/quenlin_en.ts";
        QTest::newRow("ru") << "resources/translations/quenlin_ru.ts";
    }
    void catalogueSourcesAreComplete()
    {
        QFETCH(QString, file);
        QFile ts(QStringLiteral(TESSALY_SOURCE_DIR) + file);
        QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.fileName()));

        QStringList faults;
        QSet<QString> seen;
        QString id;
        int errors = 0;
        QXmlStreamReader reader(&ts);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            if (reader.name() == QLatin1String("message")) {
                // Remembered for the source and translation elements that follow within the
                // message, whose faults are reported under it.
                id = reader.attributes().value(QLatin1String("id")).toString();
                if (id.isEmpty())
                    faults << QStringLiteral("message without id at line %1").arg(reader.lineNumber());
                else if (seen.contains(id))
                    faults << QStringLiteral("%1: added twice").arg(id);
                seen.insert(id);
                // Counted so that the check after the loop can tell that error texts were met at
                // all; with none, the rule on full stops would pass untested.
                errors += id.startsWith(QLatin1String("ql_err_")) ? 1 : 0;
            } else if (reader.name() == QLatin1String("translation") || reader.name() == QLatin1String("source")) {
                // Name and type are copied before readElementText(), which moves the reader to the
                // end of the element and leaves its start behind. That call also raises a reader
                // error if it meets a child element, and this fails the test after the loop.
                const QString element = reader.name().toString();
                const QString type = reader.attributes().value(QLatin1String("type")).toString();
                const QString text = reader.readElementText();
                if (element == QLatin1String("translation") && !type.isEmpty())
                    faults << QStringLiteral("%1: translation is %2").arg(id, type);
                else if (element == QLatin1String("translation") && text.isEmpty())
                    faults << QStringLiteral("%1: empty translation").arg(id);
                if (id.startsWith(QLatin1String("ql_err_"))) {
                    const QString sentence = text.trimmed();
                    // "Failed.." is reported, "Failed." and "Loading..." are not. The rule holds
                    // for the source text as well as the translation.
                    if (sentence.endsWith(QLatin1String("..")) && !sentence.endsWith(QLatin1String("...")))
                        faults << QStringLiteral("%1 (%2) ends in two stops: %3").arg(id, element, sentence);
                }
            }
        }
        // A parse error ends the loop like the end of the file does, so without this check a
        // damaged catalogue could pass on the part read before it.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QVERIFY(errors > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void languageNames_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << ":/translation/quenlin_en.qm" << "English";
        QTest::newRow("ru") << ":/translation/quenlin_ru.qm" << QString::fromUtf8("Русский");
    }
    void languageNames()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, name);
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        // The translator is asked directly and not installed, so no other catalogue can answer.
        // Texts compiled by id are found with the id in place of the source text and no context; a
        // missing one gives a null string, which differs from the name.
        QCOMPARE(translator.translate(nullptr, "ql_tr_language"), name);
    }
};

TESSALY_TEST_CLASS(TestCatalogues)
#include "tst_Catalogues.moc"
