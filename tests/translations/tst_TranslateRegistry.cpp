/*
 * Checks that the registry of translated texts is empty at first, takes its texts from the
 * catalogue installed when slotRetranslate() runs, and shows bare ids for what no catalogue
 * supplies. The tests share the one registry behind instance(), so its texts carry over from one
 * test to the next and the order of the slots matters. The catalogue tests install a translator,
 * refill the registry, remove the translator and only then compare. Two helpers take a snapshot of
 * the entries and list the differences by index.
 */
#include "core/managers/lm/TranslateRegistry.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

using ZCore::LM::TranslateRegistry;

namespace {

// The English catalogue without one id, as a catalogue that lacks it.
class LackingTranslator : public QTranslator {
public:
    // The id pointer is kept without copying the text, so the string must outlive the translator;
    // the test passes a literal. A failed load does not stop construction and has to be read from
    // ok().
    LackingTranslator(const QString& catalogue, const char* lacking_id)
        : _lacking_id(lacking_id)
    {
        _ok = _base.load(catalogue);
    }
    bool ok() const { return _ok; }
    // The QTranslator part of this object loads nothing and would call itself empty, so the
    // wrapped catalogue answers instead.
    bool isEmpty() const override { return _base.isEmpty(); }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        // With texts looked up by id, the id arrives as the source. A null string tells Qt that
        // this translator has no text, and with no other translator to ask it falls back to the
        // id.
        if (qstrcmp(source, _lacking_id) == 0)
            return QString();
        return _base.translate(context, source, disambiguation, n);
    }

private:
    QTranslator _base;
    const char* _lacking_id;
    bool _ok = false;
};

QStringList registryTexts()
{
    QStringList texts;
    for (int i = 0; i < TranslateRegistry::ENTRIES_AMOUNT; ++i)
        texts << TranslateRegistry::instance()->text(i);
    return texts;
}

// An empty result means a match. The loop follows the expected list, so surplus actual entries go
// unnoticed and the caller has to check the size first.
QString mismatches(const QStringList& actual, const QStringList& expected)
{
    QStringList lines;
    for (int i = 0; i < expected.size(); ++i) {
        // value() gives an empty string past the end, so a list that is too short shows up as
        // differences instead of an index error.
        if (actual.value(i) != expected.at(i))
            lines << QStringLiteral("entry %1: \"%2\", expected \"%3\"").arg(i).arg(actual.value(i), expected.at(i));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestTranslateRegistry : public QObject {
    Q_OBJECT
private slots:
    // Must stay first: nothing else in this executable refills the registry
    // before it.
    void emptyBeforeFirstCatalogue()
    {
        const QStringList texts = registryTexts();
        QCOMPARE(texts.size(), TranslateRegistry::ENTRIES_AMOUNT);
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY2(texts.at(i).isEmpty(), qPrintable(QString::number(i)));
    }

    void initLogsAndSucceeds()
    {
        TestSupport::LogCapture log;
        QVERIFY(TranslateRegistry::instance()->init());
        // Comparing the whole list also shows that init() writes no second debug message.
        QCOMPARE(log.texts(QtDebugMsg), QStringList{"TranslateRegistry >> ZCore::LM::TranslateRegistry::init.."});
        QCOMPARE(TranslateRegistry::instance()->tag(), QStringLiteral("TranslateRegistry"));
    }

    void entriesFollowTheInstalledCatalogue_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QStringList>("expected");
        // Position in the list is the registry index. Some entries are joined from others: 24,
        // "MHz", is entry 5, "M", and entry 16, "Hz"; 31, "dB/m", is entries 11 and 17 with a
        // slash between.
        QTest::newRow("en") << ":/translation/quenlin_en.qm"
                            << QStringList{
                                   "p", "n", "μ", "m", "k", "M", "G", "T", "P", "E",
                                   "°C", "dB", "dBm", "°", "F", "H", "Hz", "m", "Ohm", "Pa", "s", "S", "V",
                                   "kHz", "MHz", "GHz", "nH", "μH", "pF", "nF", "mS", "dB/m", "ps", "ns", "mV", "mPa",
                                   "Angle", "Distance", "Frequency", "Height", "Level", "Power", "Magnitude",
                                   "Pressure", "R", "S21", "SWR", "Temperature", "Time", "Voltage", "Time",
                                   "B:", "G:", "C:", "Im:", "Re:", "GD:", "R:", "X:", "L:", "Mg:", "LMg:", "Loss:",
                                   "Ph:", "R:", "SWR:", "Inf.", "No data."};
        QTest::newRow("ru") << ":/translation/quenlin_ru.qm"
                            << QStringList{
                                   "п", "н", "мк", "м", "к", "М", "Г", "Т", "П", "Э",
                                   "°C", "дБ", "дБм", "°", "Ф", "Гн", "Гц", "м", "Ом", "Па", "с", "См", "В",
                                   "кГц", "МГц", "ГГц", "нГн", "мкГн", "пФ", "нФ", "мСм", "дБ/м", "пс", "нс", "мВ",
                                   "мПа",
                                   "Угол", "Расстояние", "Частота", "Высота", "Уровень", "Мощность", "Магнитуда",
                                   "Давление", "R", "S21", "КСВ", "Температура", "Время", "Напряжение", "Время",
                                   "B:", "G:", "C:", "Мним.:", "Реал:", "ГВЗ:", "R:", "X:", "L:", "Маг.:",
                                   "Лог. маг.:", "Потери:", "Фаза:", "R:", "КСВ:", "Inf.", "Нет данных."};
    }
    void entriesFollowTheInstalledCatalogue()
    {
        QFETCH(QString, catalogue);
        QFETCH(QStringList, expected);
        // Guards the comparison below against a table of the wrong length, and the access to
        // element 24 as well.
        QCOMPARE(expected.size(), TranslateRegistry::ENTRIES_AMOUNT);

        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QCoreApplication::installTranslator(&translator);
        TranslateRegistry::instance()->slotRetranslate();
        // Removed before the comparison, so the texts read below must be the ones the registry
        // stored, and the next test starts with no catalogue.
        QCoreApplication::removeTranslator(&translator);

        const QString diff = mismatches(registryTexts(), expected);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // Ties the enumerator to its place in the table; the loop above uses bare numbers and
        // would not notice a shifted name.
        QCOMPARE(TranslateRegistry::instance()->text(TranslateRegistry::UNITS_MEGA_HERTZ), expected.at(24));
    }

    void lackingIdShowsAsIdInEveryEntryBuiltFromIt()
    {
        // Hertz is a good id to drop because it is used alone in entry 16 and after a prefix in
        // entries 23 to 25.
        LackingTranslator translator(QStringLiteral(":/translation/quenlin_en.qm"), "ql_units_hertz");
        QVERIFY(translator.ok());
        QCoreApplication::installTranslator(&translator);
        TranslateRegistry::instance()->slotRetranslate();
        QCoreApplication::removeTranslator(&translator);

        TranslateRegistry* registry = TranslateRegistry::instance();
        QCOMPARE(registry->text(16), QStringLiteral("ql_units_hertz"));
        QCOMPARE(registry->text(23), QStringLiteral("kql_units_hertz"));
        QCOMPARE(registry->text(24), QStringLiteral("Mql_units_hertz"));
        QCOMPARE(registry->text(25), QStringLiteral("Gql_units_hertz"));
        // Entries that do not use the dropped id keep their catalogue text.
        QCOMPARE(registry->text(26), QStringLiteral("nH"));
        QCOMPARE(registry->text(38), QStringLiteral("Frequency"));
    }

    void withoutCatalogueEveryIdShowsAsItself()
    {
        // No translator is installed here, so this refill replaces what the earlier tests left
        // with plain ids.
        TranslateRegistry::instance()->slotRetranslate();
        TranslateRegistry* registry = TranslateRegistry::instance();
        QCOMPARE(registry->text(0), QStringLiteral("ql_units_pico"));
        // The prefix id and the unit id are joined with nothing between them, just as "M" and "Hz"
        // are.
        QCOMPARE(registry->text(24), QStringLiteral("ql_units_megaql_units_hertz"));
        QCOMPARE(registry->text(31), QStringLiteral("ql_units_decibel/ql_units_meter"));
        QCOMPARE(registry->text(50), QStringLiteral("ql_axis_title_time"));
        QCOMPARE(registry->text(67), QStringLiteral("ql_mark_no_data"));
    }

    void indexOutsideTheTableReadsEmpty_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        QTest::newRow("past the end") << TranslateRegistry::ENTRIES_AMOUNT;
    }
    void indexOutsideTheTableReadsEmpty()
    {
        QFETCH(int, index);
        TestSupport::LogCapture log;
        // isNull() is stricter than isEmpty(): a text that is empty but not null would fail here.
        QVERIFY(TranslateRegistry::instance()->text(index).isNull());
        QCOMPARE(log.count(QStringLiteral("Z_ASSERT core/managers/lm/TranslateRegistry @ ")), 1);
    }
};

TESSALY_TEST_CLASS(TestTranslateRegistry)
#include "tst_TranslateRegistry.moc"
