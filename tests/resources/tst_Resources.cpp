/*
 * Checks what the application reaches through Qt's resource system: pictures, chart backgrounds,
 * the style sheet and the translation catalogues. The anonymous namespace holds expected paths and
 * sizes, and the _data slots turn them, or values of their own, into rows that Qt Test feeds one
 * by one to the slot of the same name. A picture added to pngPictures() is therefore checked both
 * for opening and for its size. The style sheet is looked at twice: as text through parseRules(),
 * and as Qt applies it to real widgets.
 */
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QResource>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QSvgRenderer>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// An expected picture: its resource path and the exact pixel size the decoded image must have.
struct Picture {
    QString path;
    QSize size;
};

// The :/ui, logo and icon paths carry no file suffix, while the :/arrange ones do, so for the
// former the PNG format can only be told from the content.
QVector<Picture> pngPictures()
{
    QVector<Picture> list;
    const QStringList icons = {
        "add", "save", "apply", "clear", "shown", "hidden", "resume_scan", "pause_scan", "temp_save",
        "configure", "connected", "disconnected", "menu_drawer", "bug_report", "cancel", "remove",
        "remove_all", "open_log", "finish", "arrow_left", "arrow_right", "download", "upload", "refresh",
        "appdata_folder", "feedback", "screenshot", "open_file", "copy_clipboard"};
    for (const QString& name : icons)
        list.append({":/ui/" + name, QSize(64, 64)});
    list.append({":/logo_pic", QSize(240, 52)});
    list.append({":/app_icon", QSize(128, 128)});
    const QStringList layouts = {"charts_1", "charts_2", "charts_3", "charts_3_half", "charts_4", "charts_4_cross"};
    for (const QString& name : layouts)
        list.append({":/arrange/images/arrangement/" + name + ".png", QSize(64, 64)});
    return list;
}

const QStringList kChartBackgrounds = {":/images/smith_chart.svg", ":/images/polar_chart.svg"};
const QString kStyleSheet = QStringLiteral(":/styles/default.qss");

// Gives an empty string when the file does not open, the same as for an empty file.
// styleSheetTakesEffect() checks for that; in styleSheetHasRule() it leads to no rules at all and
// a failed selector check.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

// selector -> (property -> value), whitespace collapsed; enough of CSS for a
// sheet without nesting.
QHash<QString, QHash<QString, QString>> parseRules(QString sheet)
{
    // Comments go first, or their text would end up in the selector captured after them. The
    // shortest match ends each one at its own closing mark, and the dot has to match line breaks
    // for comments that span lines.
    sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"),
                                    QRegularExpression::DotMatchesEverythingOption));
    QHash<QString, QHash<QString, QString>> rules;
    // Each match is one block: the text since the previous brace is the selector list, the text up
    // to the closing brace the declarations.
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("([^{}]+)\\{([^{}]*)\\}")).globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch block = it.next();
        // A block may serve several selectors: "A, B { width: 3px }" stores width for A and for B.
        const QStringList selectors = block.captured(1).split(',');
        const QStringList declarations = block.captured(2).split(';', Qt::SkipEmptyParts);
        for (const QString& selector : selectors) {
            // operator[] creates the entry at first sight and returns the existing one later, so
            // blocks that repeat a selector merge, and insert() lets the later value of a property
            // win.
            auto& properties = rules[selector.simplified()];
            for (const QString& declaration : declarations) {
                // Only the first colon splits, so a value may hold more of them: "image:
                // url(:/a.png)" gives "image" and "url(:/a.png)". The blank rest after the last
                // semicolon has no colon and is skipped.
                const int colon = declaration.indexOf(':');
                if (colon < 0)
                    continue;
                properties.insert(declaration.left(colon).simplified(),
                                  declaration.mid(colon + 1).simplified());
            }
        }
    }
    return rules;
}

} // namespace

class TestResources : public QObject {
    Q_OBJECT
private slots:
    void resourceOpensNonEmpty_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("picture");
        for (const Picture& picture : pngPictures())
            QTest::newRow(qPrintable(picture.path)) << picture.path << true;
        for (const QString& path : kChartBackgrounds)
            QTest::newRow(qPrintable(path)) << path << true;
        QTest::newRow("style sheet") << kStyleSheet << false;
        QTest::newRow("en catalogue") << QStringLiteral(":/translation/quenlin_en.qm") << false;
        QTest::newRow("ru catalogue") << QStringLiteral(":/translation/quenlin_ru.qm") << false;
    }
    void resourceOpensNonEmpty()
    {
        QFETCH(QString, path);
        QFETCH(bool, picture);
        QFile file(path);
        QVERIFY2(file.exists(), qPrintable(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.size() > 0);
        // Pictures must be stored without resource compression; the rows for the sheet and the
        // catalogues leave that open.
        if (picture)
            QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
    }

    void pngHasLayoutSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        for (const Picture& picture : pngPictures())
            QTest::newRow(qPrintable(picture.path)) << picture.path << picture.size;
    }
    void pngHasLayoutSize()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QImageReader reader(path);
        // The format has to be asked for before read(), as QImageReader requires.
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
        // Drawn on a transparent ground, and not blank.
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // Both loops stop at the first fully opaque pixel. An image whose pixels are all at least
        // partly transparent fails.
        bool opaque = false;
        for (int y = 0; y < image.height() && !opaque; ++y)
            for (int x = 0; x < image.width() && !opaque; ++x)
                opaque = qAlpha(image.pixel(x, y)) == 255;
        QVERIFY(opaque);
    }

    void chartBackgroundFillsViewBox_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString& path : kChartBackgrounds)
            QTest::newRow(qPrintable(path)) << path;
    }
    void chartBackgroundFillsViewBox()
    {
        QFETCH(QString, path);
        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 1024, 1024));

        // The chart views scale traces so that the unit circle is the edge of
        // the picture: the frame touches all four sides, the corners stay
        // empty, and grid lines cross at the centre.
        QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels; without the fill the corner checks below would read
        // leftovers.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // Painting has to be finished before the pixels are read.
        painter.end();
        // The 1024-unit view box is drawn on 256 pixels, so one pixel covers 4 units: pixel 128
        // starts at the middle, 512, and pixel 255 covers 1020 to 1024, the last strip before the
        // edge. Any alpha above zero counts, as a thin line may cover a pixel only in part.
        const QList<QPoint> drawn = {{128, 0}, {128, 255}, {0, 128}, {255, 128}, {128, 128}};
        for (const QPoint& at : drawn)
            QVERIFY2(qAlpha(image.pixel(at)) > 0, qPrintable(QString("(%1, %2)").arg(at.x()).arg(at.y())));
        // Two pixels in from each corner, 8 units of the view box; on the far side that is 255 - 2
        // = 253.
        const QList<QPoint> empty = {{2, 2}, {253, 2}, {2, 253}, {253, 253}};
        for (const QPoint& at : empty)
            QCOMPARE(qAlpha(image.pixel(at)), 0);
    }

    void styleSheetHasRule_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        const QString bar = QStringLiteral("QScrollBar:vertical");
        // Selectors and values are written as parseRules() leaves them, with runs of blanks
        // collapsed to one, because the comparison is exact.
        QTest::newRow("bar border") << bar << "border" << "2px solid grey";
        QTest::newRow("bar width") << bar << "width" << "15px";
        QTest::newRow("bar margin") << bar << "margin" << "0px";
        QTest::newRow("handle colour") << "QScrollBar::handle:vertical" << "background" << "white";
        QTest::newRow("handle height") << "QScrollBar::handle:vertical" << "min-height" << "20px";
        QTest::newRow("add-line") << "QScrollBar::add-line:vertical" << "height" << "0px";
        QTest::newRow("sub-line") << "QScrollBar::sub-line:vertical" << "height" << "0px";
        for (const char* arrow : {"up-arrow", "down-arrow"}) {
            const QString selector = QString("QScrollBar::%1:vertical").arg(arrow);
            QTest::addRow("%s width", arrow) << selector << "width" << "3px";
            QTest::addRow("%s height", arrow) << selector << "height" << "3px";
        }
        QTest::newRow("add-page") << "QScrollBar::add-page:vertical" << "background" << "grey";
        QTest::newRow("sub-page") << "QScrollBar::sub-page:vertical" << "background" << "grey";
        QTest::newRow("combo popup") << "QComboBox" << "combobox-popup" << "0";
        QTest::newRow("indicator width") << "QCheckBox::indicator" << "width" << "24px";
        QTest::newRow("indicator height") << "QCheckBox::indicator" << "height" << "24px";
    }
    void styleSheetHasRule()
    {
        QFETCH(QString, selector);
        QFETCH(QString, property);
        QFETCH(QString, value);
        const auto rules = parseRules(readText(kStyleSheet));
        QVERIFY2(rules.contains(selector), qPrintable(selector));
        // A missing property yields an empty string, which differs from each expected value, so it
        // fails here too.
        QCOMPARE(rules.value(selector).value(property), value);
    }

    // The sheet parses and Qt applies it over Fusion as the start-up does.
    void styleSheetTakesEffect()
    {
        const QString sheet = readText(kStyleSheet);
        QVERIFY(!sheet.isEmpty());
        // Starts before the sheet is set, so that warnings Qt logs while parsing it reach the last
        // check.
        TestSupport::LogCapture log;
        // setStyle does not take ownership; the style outlives the widgets.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        QVERIFY(fusion);
        // Locals are destroyed in reverse order: the three children leave the host before it goes,
        // so it never deletes objects on the stack, and the style goes after all of them.
        QWidget host;
        host.setStyle(fusion.get());
        host.setStyleSheet(sheet);
        QScrollBar bar(Qt::Vertical, &host);
        QCheckBox box(&host);
        QComboBox combo(&host);
        // No widget is shown here, so the polishing that makes the sheet's rules take hold has to
        // be asked for.
        host.ensurePolished();
        bar.ensurePolished();
        box.ensurePolished();
        combo.ensurePolished();

        QCOMPARE(bar.sizeHint().width(), 15);
        // Asked through the widget's own style, which knows the sheet; the plain Fusion object
        // does not. 24 is the indicator size the sheet sets.
        QCOMPARE(box.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &box), 24);
        QCOMPARE(box.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &box), 24);
        // For a combo box that is not editable, as this option describes it, Fusion alone answers
        // 1, so the 0 below shows that the sheet's combobox-popup rule took effect.
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        QCOMPARE(combo.style()->styleHint(QStyle::SH_ComboBox_Popup, &option, &combo), 0);
        QVERIFY2(log.texts(QtWarningMsg).isEmpty(), qPrintable(log.texts(QtWarningMsg).join('\n')));
    }

    void catalogueLoads_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en" << "en_US";
        QTest::newRow("ru") << "ru" << "ru_RU";
    }
    void catalogueLoads()
    {
        QFETCH(QString, code);
        QFETCH(QString, language);
        // Found the way the language list finds them: directory and prefix.
        const QStringList found = QDir(QStringLiteral(":/translation"))
                                      .entryList({QStringLiteral("quenlin_*.qm")}, QDir::Files);
        QVERIFY(found.contains("quenlin_" + code + ".qm"));

        QTranslator translator;
        QVERIFY(translator.load(":/translation/quenlin_" + code + ".qm"));
        // The language comes from inside the catalogue, not from its file name, so swapped files
        // fail here: "en" must report en_US.
        QCOMPARE(translator.language(), language);
        // The other way to load: a name without suffix plus a directory, where QTranslator adds
        // .qm by itself.
        QTranslator byPrefix;
        QVERIFY(byPrefix.load("quenlin_" + code, QStringLiteral(":/translation")));
        QCOMPARE(byPrefix.language(), language);
    }
};

TESSALY_TEST_CLASS(TestResources)
#include "tst_Resources.moc"
