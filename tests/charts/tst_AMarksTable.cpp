#include "charts/abstract/AMarksTable.h"
#include "core/managers/stm/ZSettings.h"
#include "support/LogCapture.h"
#include "support/ReadoutsShown.h"
#include "support/TestRegistry.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

using ZChart::Abstract::AMarksTable;

namespace {

// The shared panel as the families build it, fitted to a plot by the test.
class Table : public AMarksTable {
public:
    Table()
        : AMarksTable(QStringLiteral("Table"))
    {
        buildLayout(QMargins(3, 3, 0, 3));
    }
    QString tag() const override { return QStringLiteral("Table"); }
    void showIn(const QString& readouts, const QRectF& plot)
    {
        setReadouts(readouts);
        fitToPlot(plot);
    }
};

// Three marks as a spectrum analyzer's table lists them.
QString threeMarks()
{
    return QStringLiteral("M1        100.20 MHz\n     -30.00 dBm\n\n"
                          "M2        434.33 MHz\n     -52.71 dBm\n\n"
                          "M3       2400.00 MHz\n     -81.06 dBm");
}

int widestLine(const QFont& font, int points)
{
    QFont sized = font;
    sized.setPointSize(points);
    int widest = 0;
    for (const QString& line : threeMarks().split(QLatin1Char('\n')))
        widest = qMax(widest, QFontMetrics(sized).horizontalAdvance(line));
    return widest;
}

} // namespace

class TestAMarksTable : public QObject {
    Q_OBJECT

private slots:
    // No page offers the size: a profile's size outside what the table
    // keeps is taken to the nearer end with one warning (a value that is no
    // size at all gives the default, with the profile's own warning), and
    // the fit to any plot takes the same few layouts whatever was stored:
    // 65535 points once froze the window for minutes, a layout a point.
    void storedFontSizeIsBounded_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("warned");
        QTest::newRow("0") << QStringLiteral("0") << 6 << 1;
        QTest::newRow("5") << QStringLiteral("5") << 6 << 1;
        QTest::newRow("6") << QStringLiteral("6") << 6 << 0;
        QTest::newRow("9") << QStringLiteral("9") << 9 << 0;
        QTest::newRow("12") << QStringLiteral("12") << 12 << 0;
        QTest::newRow("24") << QStringLiteral("24") << 24 << 0;
        QTest::newRow("25") << QStringLiteral("25") << 24 << 1;
        QTest::newRow("500") << QStringLiteral("500") << 24 << 1;
        QTest::newRow("65535") << QStringLiteral("65535") << 24 << 1;
        QTest::newRow("-1") << QStringLiteral("-1") << 9 << 1;
        QTest::newRow("1e300") << QStringLiteral("1e300") << 9 << 1;
        QTest::newRow("nan") << QStringLiteral(".nan") << 9 << 1;
    }
    void storedFontSizeIsBounded()
    {
        QFETCH(QString, stored);
        QFETCH(int, size);
        QFETCH(int, warned);
        Table table;
        ZCore::ZSettings settings;
        settings.setValue(QStringLiteral("marks_table_font_size"), stored);
        {
            TestSupport::LogCapture log;
            table.restoreSettings(settings);
            QCOMPARE(log.texts(QtWarningMsg).size(), warned);
            if (warned)
                QVERIFY(log.contains(QtWarningMsg, QStringLiteral("marks_table_font_size")));
        }
        QCOMPARE(int(table.getFontSize()), size);
        QCOMPARE(table.getFont().pointSize(), size);
        // Plots from a single view of 1920x1080 down to less than the least
        // font needs.
        for (const int width : {1500, 297, 196, 146, 60}) {
            TestSupport::LogCapture log;
            table.showIn(threeMarks(), QRectF(40.0, 30.0, width, 400.0));
            const QString row = QStringLiteral("plot %1 px wide").arg(width);
            QVERIFY2(table.lastFitLayouts() >= 1 && table.lastFitLayouts() <= AMarksTable::MAX_FIT_LAYOUTS,
                     qPrintable(row + QStringLiteral(": %1 layouts").arg(table.lastFitLayouts())));
            QVERIFY2(log.texts(QtWarningMsg).isEmpty(), qPrintable(log.texts(QtWarningMsg).join(QLatin1Char('\n'))));
            // The size shown is the largest that fits, but for the rounding
            // of the glyphs, or the least.
            const int shown = table.label()->font().pointSize();
            const int room = width - 4 - (3 + 0 + 4 + 2);
            int largest = AMarksTable::MIN_FIT_FONT_SIZE;
            for (int points = size; points > AMarksTable::MIN_FIT_FONT_SIZE; --points) {
                if (widestLine(table.getFont(), points) <= room) {
                    largest = points;
                    break;
                }
            }
            QVERIFY2(shown <= size && shown >= largest - 1 && shown >= AMarksTable::MIN_FIT_FONT_SIZE,
                     qPrintable(row + QStringLiteral(": %1 points shown, %2 fit").arg(shown).arg(largest)));
            QVERIFY2(shown == AMarksTable::MIN_FIT_FONT_SIZE || widestLine(table.getFont(), shown) <= room,
                     qPrintable(row + QStringLiteral(": %1 points do not fit").arg(shown)));
        }
    }

    // A plot with no room at all, as a view has before its first layout or
    // in a four-column window at scale 2, with or without read-outs: the fit
    // keeps the panel inside the plot and its size within bounds (a table of
    // no read-outs once divided by its zero width there and crashed).
    void fitsAPlotOfNoRoom_data()
    {
        QTest::addColumn<QString>("readouts");
        QTest::addColumn<QRectF>("plot");
        const QRectF none(0.0, 0.0, 0.0, 0.0);
        const QRectF narrow(40.0, 30.0, 10.0, 400.0);
        const QRectF flat(40.0, 30.0, 297.0, 0.0);
        QTest::newRow("no read-outs, no plot") << QString() << none;
        QTest::newRow("no read-outs, narrow plot") << QString() << narrow;
        QTest::newRow("blank lines, no plot") << QStringLiteral("\n\n") << none;
        QTest::newRow("three marks, no plot") << threeMarks() << none;
        QTest::newRow("three marks, narrow plot") << threeMarks() << narrow;
        QTest::newRow("three marks, flat plot") << threeMarks() << flat;
    }
    void fitsAPlotOfNoRoom()
    {
        QFETCH(QString, readouts);
        QFETCH(QRectF, plot);
        Table table;
        table.showIn(readouts, plot);
        QVERIFY(table.lastFitLayouts() <= AMarksTable::MAX_FIT_LAYOUTS);
        const int shown = table.label()->font().pointSize();
        QVERIFY2(shown >= AMarksTable::MIN_FIT_FONT_SIZE && shown <= int(table.getFontSize()),
                 qPrintable(QStringLiteral("%1 points shown").arg(shown)));
        QVERIFY2(table.width() <= qMax(0.0, plot.width()) && table.height() <= qMax(0.0, plot.height()),
                 qPrintable(QStringLiteral("%1x%2 panel").arg(table.width()).arg(table.height())));
    }

    // Plots of a low view, as four rows give at scale 2, the waterfall
    // halving them: the panel keeps to half the plot and shows whole lines
    // only, where its second line once showed the tops of its glyphs.
    void lowPlotShowsWholeLines_data()
    {
        QTest::addColumn<QRectF>("plot");
        for (const int height : {24, 30, 37, 45, 52, 60, 75, 90, 130})
            QTest::addRow("plot %d px high", height) << QRectF(40.0, 20.0, 600.0, height);
    }
    void lowPlotShowsWholeLines()
    {
        QFETCH(QRectF, plot);
        Table table;
        table.showIn(threeMarks(), plot);
        table.show();
        QVERIFY(table.height() <= plot.height());
        const QString misshown = TestSupport::misshownReadouts(&table, threeMarks());
        QVERIFY2(misshown.isEmpty(), qPrintable(misshown));
    }
};

TESSALY_TEST_CLASS(TestAMarksTable)
#include "tst_AMarksTable.moc"
