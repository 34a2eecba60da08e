#include "PagesSetup.h"

#include "ui_MainWindow.h"

#include "core/managers/Logger.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"
#include "ui/controllers/shared/PCShSettings.h"
#include "ui/forms/LogWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>

#include <cmath>
#include <tuple>

using Controller::Shared::PCShSettings;

namespace {

PCShSettings* settingsPage()
{
    return qobject_cast<PCShSettings*>(UI::UIConfig::PgControllersRepo::instance()->sharedControllers().value(1));
}

// Texts the form sets as literals, the languages' own names, and texts
// that both catalogues spell alike.
const QSet<QString> kLiteralWidgets = {"l_sh_device_version", "l_sh_actual_version", "b_sh_device_id",
                                       "l_sh_about_appver_value", "label_29", "l_device_name",
                                       "comb_sh_settings_lang",
                                       // The device id's caption reads "ID: " in both languages.
                                       "label"};

QString widgetKey(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::number(quintptr(widget), 16) : widget->objectName();
}

// The texts a person sees on the window now: labels, buttons and combo
// items of every visible widget, and the window title.
QMap<QString, QString> visibleTexts(const MainWindow* window)
{
    QMap<QString, QString> out;
    out.insert(QStringLiteral("window title"), window->windowTitle());
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (!widget->isVisible() || kLiteralWidgets.contains(widget->objectName()))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (!label->text().isEmpty())
                out.insert(widgetKey(label), label->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (!button->text().isEmpty())
                out.insert(widgetKey(button), button->text());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                out.insert(widgetKey(combo) + QStringLiteral("#%1").arg(i), combo->itemText(i));
        }
    }
    return out;
}

// Chooses a combo item the way a user does with the keyboard.
void chooseWithKeys(QComboBox* combo, int index)
{
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// The one colour of an icon's opaque pixels; invalid when they differ or
// there are none.
QColor glyphColor(const QIcon& icon)
{
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    QColor found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 255)
                continue;
            const QColor colour(qRed(pixel), qGreen(pixel), qBlue(pixel));
            if (!found.isValid())
                found = colour;
            else if (found != colour)
                return QColor();
        }
    }
    return found;
}

// The contrast ratio of two colours as WCAG reckons it: 1 for alike, 21
// for black on white.
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    return (qMax(first, second) + 0.05) / (qMin(first, second) + 0.05);
}

// The strongest contrast of a pixel inside the image's border with the
// image's commonest colour, its background: the text drawn on it.
double drawnContrast(const QImage& picture, int border)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QMap<QRgb, int> counts;
    for (int y = border; y < image.height() - border; ++y) {
        for (int x = border; x < image.width() - border; ++x)
            ++counts[image.pixel(x, y)];
    }
    if (counts.isEmpty())
        return 0.0;
    QRgb background = counts.firstKey();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(background))
            background = it.key();
    }
    double strongest = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        strongest = qMax(strongest, contrast(QColor(it.key()), QColor(background)));
    return strongest;
}

// The colour each link of a label's rich text is drawn in; none for a
// label of no link.
QList<QColor> linkColours(const QLabel* label)
{
    QList<QColor> colours;
    const auto* document = label->findChild<const QTextDocument*>();
    for (QTextBlock block = document ? document->begin() : QTextBlock(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                colours << (format.hasProperty(QTextFormat::ForegroundBrush)
                                ? format.foreground().color()
                                : label->palette().color(QPalette::WindowText));
        }
    }
    return colours;
}

QWidget* shownTooltip()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->inherits("QTipLabel") && window->isVisible())
            return window;
    }
    return nullptr;
}

int languageIndex(const QComboBox* combo, const QString& code)
{
    return combo->findData(QStringLiteral(":/translation/quenlin_%1.qm").arg(code));
}

} // namespace

// The shared settings page: theme and language.
class TestPCShSettings : public QObject {
    Q_OBJECT

    MainWindow* _window = nullptr;
    PCShSettings* _page = nullptr;

private slots:
    void initTestCase()
    {
        _window = TestSupport::ensureMainWindow();
        _page = settingsPage();
        QVERIFY(_page);
    }
    void init() { _page->slotOpenTargetPage(); }
    void cleanup()
    {
        chooseWithKeys(_window->ui()->comb_sh_settings_theme, 0);
        chooseWithKeys(_window->ui()->comb_sh_settings_lang,
                       languageIndex(_window->ui()->comb_sh_settings_lang, QStringLiteral("en")));
    }

    void darkThemeIsAppliedAnnouncedAndStored()
    {
        QComboBox* theme = _window->ui()->comb_sh_settings_theme;
        QCOMPARE(theme->currentIndex(), 0);
        QSignalSpy changed(_page, &PCShSettings::signalThemeChanged);

        chooseWithKeys(theme, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(53, 53, 53));
        QVERIFY(qApp->styleSheet().contains(QLatin1String("QLineEdit:focus")));

        ZCore::MSettings::instance()->requestImmediateSave();
        QFile profile(ZCore::MSettings::instance()->currentProfilePath());
        QVERIFY(profile.open(QIODevice::ReadOnly));
        const QByteArray text = profile.readAll();
        QVERIFY2(text.contains("theme_index: 1"), text.constData());
        QVERIFY(text.contains("use_splash_screen_dark: 1"));

        // The dark theme once more changes nothing; light comes back once.
        QTest::keyClick(theme, Qt::Key_Down);
        QCOMPARE(changed.count(), 1);
        chooseWithKeys(theme, 0);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QPalette().color(QPalette::Window));
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    // The glyphs of the title bar and of the pages are drawn in the theme's
    // button text colour: white in the dark theme, not dark on dark.
    void iconsTakeTheThemeTextColour()
    {
        for (int theme : {1, 0}) {
            chooseWithKeys(_window->ui()->comb_sh_settings_theme, theme);
            const QColor text = QApplication::palette().color(QPalette::ButtonText);
            int icons = 0;
            const QList<QAbstractButton*> buttons = _window->findChildren<QAbstractButton*>();
            for (const QAbstractButton* button : buttons) {
                // Dialogs of the window draw the style's own icons.
                if (button->icon().isNull() || button->window() != _window)
                    continue;
                ++icons;
                QVERIFY2(glyphColor(button->icon()) == text,
                         qPrintable(QStringLiteral("theme %1: %2 drawn in %3, text %4")
                                        .arg(theme)
                                        .arg(widgetKey(button), glyphColor(button->icon()).name(), text.name())));
            }
            QVERIFY(icons > 10);
        }
    }

    void themeTextsReadOnTheirBackgrounds_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << 0;
        QTest::newRow("dark") << 1;
    }
    // In either theme the tooltip of an icon-only button, all that explains
    // it, and the About page's link are drawn readable on their backgrounds,
    // and a disabled control's text, also a line edit's under the theme's
    // style sheet, is dimmed yet legible: the dark theme once drew tooltips
    // white on white, the link pure blue on dark grey, and disabled controls
    // as enabled ones.
    void themeTextsReadOnTheirBackgrounds()
    {
        QFETCH(int, theme);
        chooseWithKeys(_window->ui()->comb_sh_settings_theme, theme);
        QAbstractButton* icon_only = nullptr;
        QPushButton* disabled = nullptr;
        const QList<QAbstractButton*> buttons = _window->findChildren<QAbstractButton*>();
        for (QAbstractButton* button : buttons) {
            if (!icon_only && button->isVisible() && button->text().isEmpty() && !button->icon().isNull()
                && !button->toolTip().isEmpty())
                icon_only = button;
            auto* push = qobject_cast<QPushButton*>(button);
            if (!disabled && push && !push->isEnabled() && !push->text().isEmpty())
                disabled = push;
        }
        QVERIFY(icon_only && disabled);

        QToolTip::showText(icon_only->mapToGlobal(QPoint(2, 2)), icon_only->toolTip(), icon_only);
        QWidget* tip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tip = shownTooltip()) != nullptr, TestSupport::EVENT_WAIT_MS);
        const double tip_contrast = drawnContrast(tip->grab().toImage(), 3);
        QToolTip::hideText();
        QVERIFY2(tip_contrast >= 4.5, qPrintable(QStringLiteral("tooltip text at %1:1").arg(tip_contrast)));

        QLabel* credit = _window->ui()->label_27;
        // The label lays its rich text out when first sized.
        credit->grab();
        const QList<QColor> links = linkColours(credit);
        QCOMPARE(links.size(), 1);
        const double link_contrast = contrast(links.first(), credit->palette().color(QPalette::Window));
        QVERIFY2(link_contrast >= 4.5, qPrintable(QStringLiteral("link %1 at %2:1").arg(links.first().name()).arg(link_contrast)));

        QLineEdit* edit = _window->ui()->le_wbq_scan_el_delay_value;
        edit->ensurePolished();
        using Pair = QPair<QPalette::ColorRole, QPalette::ColorRole>;
        const QPalette app = QApplication::palette();
        // The least contrast of the dimmed text: the dark theme's style sheet
        // keeps a disabled value legible.
        const double legible = theme == 1 ? 3.0 : 1.5;
        const QList<std::tuple<QPalette, Pair, double>> pairs{
            {app, {QPalette::WindowText, QPalette::Window}, 1.5},
            {app, {QPalette::Text, QPalette::Base}, 1.5},
            {disabled->palette(), {QPalette::ButtonText, QPalette::Button}, 1.5},
            {edit->palette(), {QPalette::Text, QPalette::Base}, legible},
        };
        for (const auto& [palette, roles, least] : pairs) {
            const double enabled = contrast(palette.color(QPalette::Active, roles.first),
                                            palette.color(QPalette::Active, roles.second));
            const double dimmed = contrast(palette.color(QPalette::Disabled, roles.first),
                                           palette.color(QPalette::Disabled, roles.second));
            const QString where = QStringLiteral("role %1: enabled %2:1, disabled %3:1")
                                      .arg(int(roles.first))
                                      .arg(enabled)
                                      .arg(dimmed);
            QVERIFY2(dimmed >= least && dimmed <= enabled / 1.5, qPrintable(where));
        }

        // An unchecked check box's square reads as a control: its outline
        // stands out from the window (3:1 in the dark theme; Fusion's own in
        // the light one).
        QCheckBox box(QStringLiteral("box"), _window->ui()->nav_bar_menu->currentWidget());
        box.show();
        QStyleOptionButton option;
        option.initFrom(&box);
        const QRect square = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        const QImage drawn = box.grab().toImage();
        const qreal ratio = drawn.devicePixelRatio();
        const QColor window_colour = box.palette().color(QPalette::Window);
        double outline = 1.0;
        for (int y = int(square.top() * ratio); y <= int(square.bottom() * ratio) && y < drawn.height(); ++y) {
            for (int x = int(square.left() * ratio); x <= int(square.right() * ratio) && x < drawn.width(); ++x)
                outline = qMax(outline, contrast(drawn.pixelColor(x, y), window_colour));
        }
        const double least_outline = theme == 1 ? 3.0 : 1.5;
        QVERIFY2(outline >= least_outline, qPrintable(QStringLiteral("check box square at %1:1").arg(outline)));
    }

    // The page's button opens its one log window, not modal, holding the
    // lines logged since start-up, also those logged while it was closed.
    void logWindowOpensWithTheLinesOfThisRun()
    {
        QPushButton* open = _window->ui()->b_sh_profile_open_log;
        QVERIFY(open->isVisible());
        QCOMPARE(_window->findChildren<LogWindow*>().size(), 1);
        LogWindow* log = _window->findChildren<LogWindow*>().constFirst();
        QVERIFY(!log->isVisible());
        // What the logger hands on for every line it writes.
        emit ZCore::Logger::instance()->signalNewMessage(QStringLiteral("a line before the window opened"));

        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(log->isVisible());
        QVERIFY(!log->isModal());
        QCOMPARE(log->windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());
        const auto* view = log->findChild<QTextEdit*>(QStringLiteral("te_log_history"));
        QVERIFY(view);
        QVERIFY(view->toPlainText().contains(QLatin1String("a line before the window opened")));

        emit ZCore::Logger::instance()->signalNewMessage(QStringLiteral("a line while it is open"));
        QVERIFY(view->toPlainText().contains(QLatin1String("a line while it is open")));
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(_window->findChildren<LogWindow*>().size(), 1);
        log->close();
    }

    // The profile dialogs, made when first opened, open in the folders the
    // profile keeps, and those folders go back into the profile.
    void profileDialogsOpenInTheStoredFolders()
    {
        QTemporaryDir save_dir;
        QTemporaryDir load_dir;
        QVERIFY(save_dir.isValid() && load_dir.isValid());
        ZCore::ZSettings* settings = ZCore::MSettings::instance()->settings();
        QVERIFY(settings);
        settings->beginGroup(QStringLiteral("General"));
        settings->setValue(QStringLiteral("profile_save_path"), save_dir.path());
        settings->setValue(QStringLiteral("profile_load_path"), load_dir.path());
        settings->endGroup();
        ZCore::MSettings::instance()->requestImmediateRestore();

        QTest::mouseClick(_window->ui()->b_sh_profile_save_file, Qt::LeftButton);
        QFileDialog* save = _page->saveDialog();
        QTRY_VERIFY_WITH_TIMEOUT(save->isVisible(), TestSupport::EVENT_WAIT_MS);
        QCOMPARE(save->directory().canonicalPath(), QDir(save_dir.path()).canonicalPath());
        QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
        save->reject();
        QTest::mouseClick(_window->ui()->b_sh_profile_load_file, Qt::LeftButton);
        QFileDialog* load = _page->loadDialog();
        QTRY_VERIFY_WITH_TIMEOUT(load->isVisible(), TestSupport::EVENT_WAIT_MS);
        QCOMPARE(load->directory().canonicalPath(), QDir(load_dir.path()).canonicalPath());
        QCOMPARE(load->acceptMode(), QFileDialog::AcceptOpen);
        load->reject();

        ZCore::MSettings::instance()->requestImmediateSave();
        QFile profile(ZCore::MSettings::instance()->currentProfilePath());
        QVERIFY(profile.open(QIODevice::ReadOnly));
        const QByteArray text = profile.readAll();
        QVERIFY2(text.contains("profile_save_path: " + QDir(save_dir.path()).canonicalPath().toUtf8()), text.constData());
        QVERIFY2(text.contains("profile_load_path: " + QDir(load_dir.path()).canonicalPath().toUtf8()), text.constData());
    }

    void languageSwitchRetranslatesEveryVisibleText()
    {
        QComboBox* languages = _window->ui()->comb_sh_settings_lang;
        const int russian = languageIndex(languages, QStringLiteral("ru"));
        QVERIFY(russian >= 0);
        QCOMPARE(languages->currentText(), QStringLiteral("English"));

        // The menu and every shared page, as they read in English.
        const QVector<Controller::Abstract::APgController*> shared =
            UI::UIConfig::PgControllersRepo::instance()->sharedControllers();
        QVector<QMap<QString, QString>> english;
        _window->openNavPage(0);
        english << visibleTexts(_window);
        for (Controller::Abstract::APgController* page : shared) {
            page->slotOpenTargetPage();
            english << visibleTexts(_window);
        }

        _page->slotOpenTargetPage();
        chooseWithKeys(languages, russian);
        QCOMPARE(ZCore::MLocalization::instance()->loadedFilePath(), QStringLiteral(":/translation/quenlin_ru.qm"));
        QCOMPARE(languages->currentIndex(), russian);

        QVector<QMap<QString, QString>> russian_texts;
        _window->openNavPage(0);
        russian_texts << visibleTexts(_window);
        for (Controller::Abstract::APgController* page : shared) {
            page->slotOpenTargetPage();
            russian_texts << visibleTexts(_window);
        }
        int compared = 0;
        for (int i = 0; i < english.size(); ++i) {
            for (auto it = english.at(i).constBegin(); it != english.at(i).constEnd(); ++it) {
                QVERIFY2(russian_texts.at(i).contains(it.key()), qPrintable(it.key()));
                QVERIFY2(russian_texts.at(i).value(it.key()) != it.value(),
                         qPrintable(it.key() + QStringLiteral(": ") + it.value()));
                ++compared;
            }
        }
        // Menu buttons, titles, captions, buttons and combo items of four pages.
        QVERIFY(compared > 20);
        // The theme stays as chosen.
        QCOMPARE(_window->ui()->comb_sh_settings_theme->currentIndex(), 0);
    }
};

TESSALY_TEST_CLASS(TestPCShSettings)
#include "tst_PCShSettings.moc"
