/*
 * Finds texts that are wider than the space their widgets give them, by comparing the font's
 * advance width with the room left inside the frame or the style's contents rectangle. The window
 * is first brought to a fixed size. Each data row then loads one language, opens the pages in turn
 * and passes every visible child widget to clipped(), which answers with an empty string when
 * there is nothing to report. Faults are gathered over all pages and fail the row together at the
 * end.
 */
#include "PagesSetup.h"

#include "ui_MainWindow.h"

#include "core/configurator/AppConfigurator.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/controllers/abstract/APgController.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>

namespace {

// The widest line of a text as the widget's font draws it.
int textWidth(const QWidget* widget, QString text)
{
    // Markup must not count as drawn width: "<b>Hz</b>" is measured as "Hz". The plain text also
    // turns line breaks of the markup into newlines, which the split below relies on.
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

// "name: text needs N px, has M" for a text that does not fit its widget.
QString clipped(const QWidget* widget)
{
    int needed = 0;
    int room = 0;
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // A wrapping label breaks its text to the width it has, so a single line's width says
        // nothing about it.
        if (label->wordWrap())
            return QString();
        text = label->text();
        needed = textWidth(label, text);
        // The contents rectangle already excludes the frame, while the margin still lies inside it
        // on both sides: 100 px with a margin of 3 leaves 94.
        room = label->contentsRect().width() - 2 * label->margin();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
        QStyleOptionButton option;
        // initFrom() takes over the rectangle, state and font metrics only; the text and icon have
        // to be filled in by hand before the style is asked for the contents rectangle.
        option.initFrom(button);
        option.text = text;
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        needed = textWidth(button, text);
        if (qobject_cast<const QPushButton*>(button)) {
            // The icon stands before the text with a gap of 4 px.
            if (!option.icon.isNull())
                needed += option.iconSize.width() + 4;
            room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        } else if (qobject_cast<const QCheckBox*>(button)) {
            // The contents rectangle of a check box or radio button starts after its indicator, so
            // the indicator is not added to the needed width.
            room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
        } else if (qobject_cast<const QRadioButton*>(button)) {
            room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
        } else {
            // Other button kinds, such as tool buttons, are not judged.
            return QString();
        }
    } else {
        return QString();
    }
    // An exact fit passes: 80 px needed in 80 px is no fault.
    if (text.isEmpty() || needed <= room)
        return QString();
    // Newlines become bars so that each fault stays on one line of the joined report: "Start\nMHz"
    // reads "Start|MHz".
    return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(widget->objectName(), QString(text).replace(QLatin1Char('\n'), QLatin1Char('|'))).arg(needed).arg(room);
}

} // namespace

// Every visible label and button of every page of the WBQ class and of the
// shared pages shows its whole text at the form's size, in each language.
class TestFormTexts : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;

private slots:
    void initTestCase()
    {
        _window = TestSupport::ensureMainWindow();
        ZCore::AppConfigurator::instance()->loadPreset(ZData::EDeviceClasses::VNA_WBQ);
        // The form's own size, which the test screen is too small for.
        _window->showNormal();
        _window->resize(1438, 803);
        // A window system may apply the resize later, and every measurement depends on this size,
        // so the test waits for it.
        QTRY_COMPARE_WITH_TIMEOUT(_window->size(), QSize(1438, 803), TestSupport::EVENT_WAIT_MS);
    }

    void cleanupTestCase()
    {
        // English is left loaded whichever row ran last.
        ZCore::MLocalization::instance()->loadLanguage(QStringLiteral(":/translation/quenlin_en.qm"));
    }

    void textsFitTheirWidgets_data()
    {
        QTest::addColumn<QString>("language");
        // The two texts expected in the window show that the language really reached it, not only
        // that its file was named.
        QTest::addColumn<QString>("no_kit");
        QTest::addColumn<QString>("icons");
        QTest::newRow("English") << ":/translation/quenlin_en.qm" << "no file" << "Icons: ";
        QTest::newRow("Russian") << ":/translation/quenlin_ru.qm" << "нет файла" << "Иконки: ";
    }
    void textsFitTheirWidgets()
    {
        QFETCH(QString, language);
        QFETCH(QString, no_kit);
        QFETCH(QString, icons);
        ZCore::MLocalization::instance()->loadLanguage(language);
        // Without this check a failed load would measure the previous language a second time and
        // pass.
        QCOMPARE(ZCore::MLocalization::instance()->loadedFilePath(), language);
        // Texts set by the pages and the credit line follow the language too.
        QCOMPARE(_window->ui()->l_wbq_calib_kit_file_name->text(), no_kit);
        QVERIFY2(_window->ui()->label_27->text().contains(icons), qPrintable(_window->ui()->label_27->text()));

        UI::UIConfig::PgControllersRepo* repo = UI::UIConfig::PgControllersRepo::instance();
        QVector<Controller::Abstract::APgController*> pages = repo->controllers(ZData::EDeviceClasses::VNA_WBQ);
        pages += repo->sharedControllers();
        QStringList faults;
        int checked = 0;
        for (Controller::Abstract::APgController* page : qAsConst(pages)) {
            page->slotOpenTargetPage();
            QWidget* shown = _window->ui()->nav_bar_menu->currentWidget();
            QCOMPARE(_window->currentNavPage(), page->pageIndex());
            // Pending layout and polish events have to run first, or the widgets would be measured
            // at stale sizes.
            QApplication::processEvents();
            const QList<QWidget*> widgets = shown->findChildren<QWidget*>();
            for (const QWidget* widget : widgets) {
                // Children on hidden parts of a page are skipped, as their layout may never have
                // been done.
                if (!widget->isVisible())
                    continue;
                ++checked;
                const QString fault = clipped(widget);
                if (!fault.isEmpty())
                    faults << shown->objectName() + QStringLiteral(" ") + fault;
            }
        }
        // Guards against passing on empty pages. The count covers visible widgets of any kind, not
        // just labels and buttons.
        QVERIFY(checked > 100);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
TESSALY_TEST_CLASS(TestFormTexts)
#include "tst_FormTexts.moc"
