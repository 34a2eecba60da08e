/*
 * Tests for small text helpers that format numbers, pad a caption and value to a width, split file
 * dialog filters and print a list. Nearly all are pure input and output tables, so the rows
 * themselves state the rules. QTEST compares a result with the column named in its second
 * argument, which is why the expected column is not fetched in the test bodies.
 */
#include "core/common/modules/Generics.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace Generics = ZCore::UtilityModules::Generics;

class TestGenericsUtils : public QObject {
    Q_OBJECT
private slots:
    void toTextKeepsAllDigits()
    {
        // This is 2^64 - 1, the largest 64-bit unsigned value. It would lose digits in a double
        // and does not fit a signed 64-bit number.
        QCOMPARE(Generics::toText(18446744073709551615ULL), QStringLiteral("18446744073709551615"));
    }

    void signedNumber_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("force_sign");
        QTest::addColumn<bool>("plain_zero");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 signed") << 5 << true << false << "+5";
        QTest::newRow("-5 signed") << -5 << true << false << "-5";
        QTest::newRow("0 signed") << 0 << true << false << "+0";
        // The plain_zero flag takes the plus away from zero alone: with both flags set 0 gives
        // "0", but 7 still gives "+7".
        QTest::newRow("0 signed, plain zero") << 0 << true << true << "0";
        QTest::newRow("7 signed, plain zero") << 7 << true << true << "+7";
        QTest::newRow("5 plain") << 5 << false << false << "5";
        QTest::newRow("-5 plain, plain zero") << -5 << false << true << "-5";
    }
    void signedNumber()
    {
        QFETCH(int, value);
        QFETCH(bool, force_sign);
        QFETCH(bool, plain_zero);
        QTEST(Generics::signedNumber(value, force_sign, plain_zero), "text");
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<char>("format");
        QTest::addColumn<int>("precision");
        QTest::addColumn<bool>("force_sign");
        QTest::addColumn<QString>("text");
        QTest::newRow("f plain") << 1.5 << 'f' << 2 << false << "1.50";
        QTest::newRow("e plain") << 1234.5 << 'e' << 2 << false << "1.23e+03";
        QTest::newRow("signed positive") << 1.5 << 'f' << 2 << true << "+1.50";
        // With a forced sign the format letter has no effect but the precision does: 'e' with 1
        // still gives one decimal in plain notation, "-1234.5".
        QTest::newRow("signed ignores format") << -1234.5 << 'e' << 1 << true << "-1234.5";
        QTest::newRow("signed zero") << 0.0 << 'f' << 0 << true << "+0";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(char, format);
        QFETCH(int, precision);
        QFETCH(bool, force_sign);
        QTEST(Generics::numberText(value, format, precision, force_sign), "text");
    }

    // The width covers caption, fill, value and unit together. For "Freq" and 12 that is 12 - 4 -
    // 2 - 3 = 3 dots. If nothing is left for the fill, the row grows past the width and the
    // caption is not cut.
    void justified_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("row");
        QTest::newRow("padded") << "Freq" << 12 << "Freq...10MHz";
        QTest::newRow("exact") << "Freq1234" << 13 << "Freq123410MHz";
        QTest::newRow("left longer than room is kept whole") << "LongCaption" << 8 << "LongCaption10MHz";
    }
    void justified()
    {
        QFETCH(QString, left);
        QFETCH(int, width);
        QTEST(Generics::justified(left, QStringLiteral("10"), QStringLiteral("MHz"), QLatin1Char('.'), width),
              "row");
    }

    void splitFileFilters_data()
    {
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("two entries") << "All files (*);;S1P (*.s1p)" << QStringList{"All files (*)", "S1P (*.s1p)"};
        // Leading, trailing and doubled separators produce empty parts, which must not show up as
        // entries.
        QTest::newRow("empty parts dropped") << ";;A (*);;;;B (*.b);;" << QStringList{"A (*)", "B (*.b)"};
        // Parts without a bracketed pattern do not count as filters, so the result is an empty
        // list and not "a" and "b".
        QTest::newRow("no bracket but ;;") << "a;;b" << QStringList();
        QTest::newRow("empty") << "" << QStringList();
    }
    void splitFileFilters()
    {
        QFETCH(QString, filters);
        QTEST(Generics::splitFileFilters(filters), "entries");
    }

    void listToTextDropsNul()
    {
        // The positions are BW at 0, 10 at 2, the NUL at 4 and 20 at 5. The first item takes three
        // characters and so includes the NUL, which must be missing from the output. QStringRef
        // only points into the string, so source has to outlive the items.
        const QString source = QStringLiteral("BW") + QStringLiteral("10") + QChar(0) + QStringLiteral("20");
        const QStringRef name(&source, 0, 2);
        const QVector<QStringRef> items{QStringRef(&source, 2, 3), QStringRef(&source, 5, 2)};
        QCOMPARE(Generics::listToText(name, items), QStringLiteral("[ BW ] = { 10, 20 }"));
        // An empty list keeps the blanks on both sides, which leaves two between the braces.
        QCOMPARE(Generics::listToText(name, {}), QStringLiteral("[ BW ] = {  }"));
    }
};

TESSALY_TEST_CLASS(TestGenericsUtils)
#include "tst_GenericsUtils.moc"
