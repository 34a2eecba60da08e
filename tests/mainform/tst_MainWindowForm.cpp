#include "support/TestRegistry.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/ZFreqLineEdit.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMetaEnum>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

using TSettings = QMap<QString, QString>;

// One object of the form as the dump sees it.
struct TObject {
    QString name;
    QString cls;
    QString placement;
    TSettings settings;
};

const QString kWindowName = QStringLiteral("MainWindow");

QString goldenPath()
{
    return QStringLiteral(TESSALY_SOURCE_DIR "tests/mainform/MainWindowForm.golden");
}

QString escaped(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

template <typename Enum>
QString key(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value)));
}

QString policyText(const QSizePolicy& policy)
{
    QString text = key(policy.horizontalPolicy()) + QLatin1Char('/') + key(policy.verticalPolicy());
    if (policy.horizontalStretch() != 0)
        text += QLatin1Char('/') + QString::number(policy.horizontalStretch());
    return text;
}

QString alignmentText(Qt::Alignment alignment)
{
    if ((alignment & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter
        && (alignment & Qt::AlignVertical_Mask) == Qt::AlignVCenter)
        return QStringLiteral("AlignCenter");
    QStringList parts;
    const std::pair<Qt::AlignmentFlag, const char*> names[] = {
        {Qt::AlignLeft, "AlignLeft"},     {Qt::AlignRight, "AlignRight"},   {Qt::AlignHCenter, "AlignHCenter"},
        {Qt::AlignJustify, "AlignJustify"}, {Qt::AlignTop, "AlignTop"},     {Qt::AlignBottom, "AlignBottom"},
        {Qt::AlignVCenter, "AlignVCenter"}};
    for (const auto& name : names) {
        if (alignment & name.first)
            parts << QString::fromLatin1(name.second);
    }
    return parts.join(QLatin1Char('+'));
}

QString interactionText(Qt::TextInteractionFlags flags)
{
    QStringList parts;
    const std::pair<Qt::TextInteractionFlag, const char*> names[] = {
        {Qt::TextSelectableByMouse, "TextSelectableByMouse"},
        {Qt::TextSelectableByKeyboard, "TextSelectableByKeyboard"},
        {Qt::LinksAccessibleByMouse, "LinksAccessibleByMouse"},
        {Qt::LinksAccessibleByKeyboard, "LinksAccessibleByKeyboard"},
        {Qt::TextEditable, "TextEditable"}};
    for (const auto& name : names) {
        if (flags & name.first)
            parts << QString::fromLatin1(name.second);
    }
    return parts.isEmpty() ? QStringLiteral("NoTextInteraction") : parts.join(QLatin1Char('+'));
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The icons of the form are resource images; an icon is named by the one
// it draws like.
QString iconPath(const QIcon& icon)
{
    if (icon.isNull())
        return QString();
    static QMap<QString, QImage> known;
    if (known.isEmpty()) {
        const QStringList entries = QDir(QStringLiteral(":/ui")).entryList(QDir::Files);
        for (const QString& entry : entries) {
            const QString path = QStringLiteral(":/ui/") + entry;
            known.insert(path, QIcon(path).pixmap(QSize(32, 32)).toImage());
        }
    }
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        if (it.value() == image)
            return it.key();
    }
    return QStringLiteral("?");
}

// Every setting the dump compares, read from a widget.
TSettings widgetSettings(const QWidget* w)
{
    TSettings s;
    s["enabled"] = flag(!w->testAttribute(Qt::WA_ForceDisabled));
    s["policy"] = policyText(w->sizePolicy());
    s["min"] = sizeText(w->minimumSize());
    s["max"] = sizeText(w->maximumSize());
    s["font"] = QString::number(w->font().pointSize());
    if (w->font().family() != QApplication::font().family())
        s["family"] = w->font().family();
    s["dir"] = key(w->layoutDirection());
    s["focus"] = key(w->focusPolicy());
    s["tip"] = escaped(w->toolTip());
    s["style"] = escaped(w->styleSheet());
    s["drops"] = flag(w->acceptDrops());
    s["autofill"] = flag(w->autoFillBackground());
    if (const auto* frame = qobject_cast<const QFrame*>(w)) {
        s["shape"] = key(frame->frameShape());
        s["shadow"] = key(frame->frameShadow());
    }
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        s["align"] = alignmentText(label->alignment());
        s["indent"] = QString::number(label->indent());
        s["textint"] = interactionText(label->textInteractionFlags());
        s["extlinks"] = flag(label->openExternalLinks());
        s["text"] = escaped(label->text());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        s["text"] = escaped(button->text());
        s["icon"] = iconPath(button->icon());
        s["iconsize"] = sizeText(button->iconSize());
        s["checked"] = flag(button->isChecked());
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        s["maxlen"] = QString::number(edit->maxLength());
        s["clear"] = flag(edit->isClearButtonEnabled());
        s["text"] = escaped(edit->text());
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << escaped(combo->itemText(i));
        if (!items.isEmpty())
            s["items"] = items.join(QLatin1Char('|'));
        s["index"] = QString::number(combo->currentIndex());
        s["sizeadj"] = key(combo->sizeAdjustPolicy());
        s["maxvis"] = QString::number(combo->maxVisibleItems());
        s["iconsize"] = sizeText(combo->iconSize());
    }
    if (const auto* spin = qobject_cast<const QSpinBox*>(w)) {
        s["range"] = QStringLiteral("%1..%2").arg(spin->minimum()).arg(spin->maximum());
        s["value"] = QString::number(spin->value());
    }
    if (const auto* area = qobject_cast<const QScrollArea*>(w))
        s["resizable"] = flag(area->widgetResizable());
    if (const auto* stack = qobject_cast<const QStackedWidget*>(w))
        s["index"] = QString::number(stack->currentIndex());
    if (const auto* bar = qobject_cast<const QStatusBar*>(w))
        s["sizegrip"] = flag(bar->isSizeGripEnabled());
    return s;
}

// What a widget of the class holds before the form touches it; the form's
// page widgets all carry the window's 14-point font.
TSettings defaultSettings(const QString& cls)
{
    static QMap<QString, TSettings> cache;
    if (!cache.contains(cls)) {
        const QMap<QString, std::function<QWidget*()>> factories = {
            {"QWidget", [] { return new QWidget; }},
            {"QLabel", [] { return new QLabel; }},
            {"QPushButton", [] { return new QPushButton; }},
            {"QCheckBox", [] { return new QCheckBox; }},
            {"QComboBox", [] { return new QComboBox; }},
            {"QLineEdit", [] { return new QLineEdit; }},
            {"Ui::Components::ClampedLineEdit", [] { return new Ui::Components::ClampedLineEdit; }},
            {"Ui::Components::ZFreqLineEdit", [] { return new Ui::Components::ZFreqLineEdit; }},
            {"QSpinBox", [] { return new QSpinBox; }},
            {"QFrame", [] { return new QFrame; }},
            {"QScrollArea", [] { return new QScrollArea; }},
            {"QStackedWidget", [] { return new QStackedWidget; }},
            {"QStatusBar", [] { return new QStatusBar; }},
        };
        TSettings settings;
        if (factories.contains(cls)) {
            const std::unique_ptr<QWidget> fresh(factories.value(cls)());
            settings = widgetSettings(fresh.get());
            settings["font"] = QStringLiteral("14");
            // A status bar gets its minimum height at its first layout.
            if (cls == QLatin1String("QStatusBar"))
                settings["min"] = QStringLiteral("0x0");
        }
        cache.insert(cls, settings);
    }
    return cache.value(cls);
}

// Item settings that the holding layout gives: stretch and alignment.
void addItemSettings(const QLayout* layout, int index, TSettings& s)
{
    if (const auto* box = qobject_cast<const QBoxLayout*>(layout)) {
        if (box->stretch(index) != 0)
            s["stretch"] = QString::number(box->stretch(index));
    }
    const Qt::Alignment alignment = layout->itemAt(index)->alignment();
    if (alignment != 0)
        s["ialign"] = alignmentText(alignment);
}

TSettings layoutSettings(const QLayout* layout)
{
    TSettings s;
    if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
        s["spacing"] = QStringLiteral("%1/%2").arg(grid->horizontalSpacing()).arg(grid->verticalSpacing());
        QStringList stretches;
        bool any = false;
        for (int c = 0; c < grid->columnCount(); ++c) {
            stretches << QString::number(grid->columnStretch(c));
            any = any || grid->columnStretch(c) != 0;
        }
        if (any)
            s["colstretch"] = stretches.join(QLatin1Char(','));
    } else if (const auto* form = qobject_cast<const QFormLayout*>(layout)) {
        s["spacing"] = QStringLiteral("%1/%2").arg(form->horizontalSpacing()).arg(form->verticalSpacing());
    } else {
        s["spacing"] = QString::number(layout->spacing());
    }
    const QMargins m = layout->contentsMargins();
    s["margins"] = QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
    return s;
}

QString className(const QObject* object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

class FormWalker {
public:
    QList<TObject> objects;

    void walkWindow(QMainWindow* window)
    {
        visitWidget(window->centralWidget(), QStringLiteral("central of ") + window->objectName(), {});
        visitWidget(window->statusBar(), QStringLiteral("statusbar of ") + window->objectName(), {});
    }

private:
    void visitWidget(QWidget* w, const QString& placement, const TSettings& item)
    {
        TSettings s = widgetSettings(w);
        for (auto it = item.cbegin(); it != item.cend(); ++it)
            s.insert(it.key(), it.value());
        objects.append({w->objectName(), className(w), placement, s});
        if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
            for (int i = 0; i < stack->count(); ++i)
                visitWidget(stack->widget(i), QStringLiteral("page %1 of %2").arg(i).arg(stack->objectName()), {});
            return;
        }
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            if (area->widget())
                visitWidget(area->widget(), QStringLiteral("widget of ") + area->objectName(), {});
            return;
        }
        // Only plain containers hold form layouts; other widgets keep their own inner ones.
        if (w->metaObject() == &QWidget::staticMetaObject && w->layout())
            visitLayout(w->layout(), QStringLiteral("layout of ") + w->objectName(), {});
    }

    void visitLayout(QLayout* layout, const QString& placement, const TSettings& item)
    {
        TSettings s = layoutSettings(layout);
        for (auto it = item.cbegin(); it != item.cend(); ++it)
            s.insert(it.key(), it.value());
        objects.append({layout->objectName(), className(layout), placement, s});
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* child = layout->itemAt(i);
            TSettings child_item;
            addItemSettings(layout, i, child_item);
            const QString where = itemPlacement(layout, i);
            if (child->widget()) {
                visitWidget(child->widget(), where, child_item);
            } else if (child->layout()) {
                visitLayout(child->layout(), where, child_item);
            } else if (QSpacerItem* spacer = child->spacerItem()) {
                TSettings ss = child_item;
                ss["size"] = sizeText(spacer->sizeHint());
                ss["pol"] = key(spacer->sizePolicy().horizontalPolicy()) + QLatin1Char('/')
                            + key(spacer->sizePolicy().verticalPolicy());
                objects.append({QStringLiteral("-"), QStringLiteral("QSpacerItem"), where, ss});
            }
        }
    }

    static QString itemPlacement(QLayout* layout, int index)
    {
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            QString text = QStringLiteral("%1 row %2 column %3").arg(layout->objectName()).arg(row).arg(column);
            if (rows != 1 || columns != 1)
                text += QStringLiteral(" span %1x%2").arg(rows).arg(columns);
            return text;
        }
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            int row = 0;
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(index, &row, &role);
            return QStringLiteral("%1 row %2 %3")
                .arg(layout->objectName())
                .arg(row)
                .arg(role == QFormLayout::LabelRole ? QStringLiteral("label") : QStringLiteral("field"));
        }
        return QStringLiteral("%1 #%2").arg(layout->objectName()).arg(index + 1);
    }
};

struct TGolden {
    TObject window;
    QList<TObject> objects;
};

TGolden readGolden()
{
    TGolden golden;
    QFile file(goldenPath());
    if (!file.open(QIODevice::ReadOnly))
        return golden;
    bool first = true;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        TObject object{fields.value(0), fields.value(1), fields.value(2), {}};
        for (int i = 3; i < fields.size(); ++i) {
            const int eq = fields.at(i).indexOf(QLatin1Char('='));
            object.settings.insert(fields.at(i).left(eq), fields.at(i).mid(eq + 1));
        }
        if (first)
            golden.window = object;
        else
            golden.objects.append(object);
        first = false;
    }
    return golden;
}

bool isLayoutOrSpacer(const QString& cls)
{
    return cls.endsWith(QLatin1String("Layout")) || cls == QLatin1String("QSpacerItem");
}

// What the object must hold: the class's own state, then what the form sets.
TSettings expectedSettings(const TObject& golden)
{
    TSettings expected = isLayoutOrSpacer(golden.cls) ? TSettings() : defaultSettings(golden.cls);
    // What Qt itself changes on the way: a scroll area fills its contents'
    // background, a horizontal line takes a fixed height.
    if (golden.placement.startsWith(QLatin1String("widget of ")))
        expected["autofill"] = QStringLiteral("1");
    if (golden.settings.value("shape") == QLatin1String("HLine"))
        expected["policy"] = QStringLiteral("Minimum/Fixed");
    // A label the user can select or follow links in takes the focus.
    if (golden.settings.contains("textint"))
        expected["focus"] = golden.settings.value("textint").contains(QLatin1String("LinksAccessibleByKeyboard"))
                                ? QStringLiteral("StrongFocus")
                                : QStringLiteral("ClickFocus");
    for (auto it = golden.settings.cbegin(); it != golden.settings.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("en:")))
            expected.insert(it.key(), it.value());
    }
    return expected;
}

bool sameValue(const QString& key, const QString& expected, const QString& actual)
{
    // A margin written -1 is left to the style.
    if (key != QLatin1String("margins") || !expected.contains(QLatin1Char('S')))
        return expected == actual;
    const QStringList e = expected.split(QLatin1Char(','));
    const QStringList a = actual.split(QLatin1Char(','));
    for (int i = 0; i < e.size(); ++i) {
        if (e.at(i) != QLatin1String("S") && e.at(i) != a.value(i))
            return false;
    }
    return true;
}

QStringList settingDifferences(const TObject& golden, const TObject& actual)
{
    QStringList out;
    const TSettings expected = expectedSettings(golden);
    QStringList keys = expected.keys() + actual.settings.keys();
    keys.removeDuplicates();
    for (const QString& k : qAsConst(keys)) {
        if (!sameValue(k, expected.value(k), actual.settings.value(k)))
            out << QStringLiteral("%1: %2 expected \"%3\", got \"%4\"")
                       .arg(golden.name, k, expected.value(k), actual.settings.value(k));
    }
    return out;
}

const QRegularExpression& idPattern()
{
    static const QRegularExpression re(QStringLiteral("^ql_[a-z0-9_]+$"));
    return re;
}

QString unescaped(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar c = text.at(++i);
            out += c == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : c == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : c;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

} // namespace

// The main window form built on a bare window, checked object by object
// against the tables it was written from.
class TestMainWindowForm : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> _window;
    std::unique_ptr<Ui::MainWindow> _ui;

    QList<TObject> walk()
    {
        FormWalker walker;
        walker.walkWindow(_window.get());
        return walker.objects;
    }

private slots:
    void init()
    {
        _window = std::make_unique<QMainWindow>();
        _ui = std::make_unique<Ui::MainWindow>();
        _ui->setupUi(_window.get());
    }
    void cleanup()
    {
        _ui.reset();
        _window.reset();
    }

    void windowSettings()
    {
        const TGolden golden = readGolden();
        QCOMPARE(_window->objectName(), kWindowName);
        QCOMPARE(sizeText(_window->size()), golden.window.settings.value("size"));
        QCOMPARE(sizeText(_window->minimumSize()), golden.window.settings.value("min"));
        QCOMPARE(policyText(_window->sizePolicy()), golden.window.settings.value("policy"));
        QCOMPARE(QString::number(_window->font().pointSize()), golden.window.settings.value("font"));
        QVERIFY(_window->acceptDrops());
        QCOMPARE(_window->locale().name(), golden.window.settings.value("locale"));
        QCOMPARE(_ui->le_wbq_scan_start->locale().name(), golden.window.settings.value("locale"));
        QCOMPARE(_window->windowTitle(), golden.window.settings.value("title"));
    }

    // Every object is there, in creation order, where the tables place it,
    // of the right class and with the settings the tables give it.
    void objectTreeMatchesTheTables()
    {
        const TGolden golden = readGolden();
        QCOMPARE(golden.objects.size(), 570);
        const QList<TObject> actual = walk();
        QStringList faults;
        for (int i = 0; i < qMax(golden.objects.size(), actual.size()); ++i) {
            if (i >= golden.objects.size() || i >= actual.size()) {
                faults << QStringLiteral("object %1: present on one side only").arg(i);
                break;
            }
            const TObject& g = golden.objects.at(i);
            const TObject& a = actual.at(i);
            if (g.name != a.name || g.cls != a.cls || g.placement != a.placement) {
                faults << QStringLiteral("object %1: expected %2 %3 in \"%4\", got %5 %6 in \"%7\"")
                              .arg(i)
                              .arg(g.name, g.cls, g.placement, a.name, a.cls, a.placement);
                break;
            }
            faults << settingDifferences(g, a);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 40).join(QLatin1Char('\n'))));
    }

    void navigationStackHoldsThePagesInOrder()
    {
        const QStringList pages = {
            "p_menu_main",   "p_jnx_scan",        "p_wbq_scan",        "p_khm_scan",     "p_khm_generator",
            "p_jnx_charts",  "p_wbq_charts",      "p_khm_charts",      "p_khm_traces",   "p_myb_charts",
            "p_jnx_traces",  "p_wbq_traces",      "p_jnx_markers",     "p_wbq_markers",  "p_khm_markers",
            "p_jnx_calibration", "p_wbq_calibration", "p_fqt_settings", "p_sh_device",   "p_sh_settings",
            "p_sh_about"};
        QCOMPARE(_ui->nav_bar_menu->count(), pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            QWidget* page = _ui->nav_bar_menu->widget(i);
            QCOMPARE(page->objectName(), pages.at(i));
            // The page controllers take the scroll area out of this grid and put it back below their header.
            auto* grid = qobject_cast<QGridLayout*>(page->layout());
            QVERIFY2(grid, qPrintable(pages.at(i)));
            QCOMPARE(grid->count(), 1);
            QVERIFY(qobject_cast<QScrollArea*>(grid->itemAt(0)->widget()));
        }
        QCOMPARE(_ui->nav_bar_menu->currentWidget(), _ui->p_wbq_markers);
        QCOMPARE(_ui->verticalLayout_9->count(), 1);
        QCOMPARE(_ui->verticalLayout_9->itemAt(0), static_cast<QLayoutItem*>(_ui->vs_p_menu_main));
        QCOMPARE(_ui->chart_cluster->count(), 0);
    }

    // Tab goes through the named controls in one chain; the others keep
    // Qt's order.
    void tabOrder()
    {
        QFile file(QStringLiteral(TESSALY_SOURCE_DIR "tests/mainform/MainWindowForm.taborder"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList chain;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty() && !line.startsWith('#'))
                chain << QString::fromUtf8(line);
        }
        QCOMPARE(chain.size(), 93);
        for (int i = 0; i + 1 < chain.size(); ++i) {
            auto* from = _window->findChild<QWidget*>(chain.at(i));
            auto* to = _window->findChild<QWidget*>(chain.at(i + 1));
            QVERIFY2(from && to, qPrintable(chain.at(i)));
            // The next control that Tab stops at, past the control's own inner
            // widgets (a line edit's clear button, a spin box's editor).
            QWidget* next = from->nextInFocusChain();
            while (next != from && (from->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus)))
                next = next->nextInFocusChain();
            QVERIFY2(next == to, qPrintable(chain.at(i) + " -> " + chain.at(i + 1)));
        }
    }

    void palettes()
    {
        const QPalette nav = _ui->nav_bar_menu->palette();
        const QPalette bar = _ui->sb_main->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(nav.color(group, QPalette::Button), QColor(235, 235, 235));
            QCOMPARE(nav.color(group, QPalette::Base), QColor(Qt::white));
            QCOMPARE(nav.color(group, QPalette::Window), QColor(Qt::white));
            QCOMPARE(bar.color(group, QPalette::Window), QColor(64, 64, 64));
        }
        QCOMPARE(bar.color(QPalette::Active, QPalette::Base), QColor(Qt::white));
        QCOMPARE(bar.color(QPalette::Disabled, QPalette::Base), QColor(64, 64, 64));
    }

    void namedWindowKeepsItsName()
    {
        QMainWindow window;
        window.setObjectName(QStringLiteral("shell"));
        Ui::MainWindow ui;
        ui.setupUi(&window);
        QCOMPARE(window.objectName(), QStringLiteral("shell"));
    }

    // With a catalogue installed every text of the tables reads as its
    // translation, never as its id.
    void retranslateSetsEveryText_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << ":/translation/quenlin_en.qm" << true;
        QTest::newRow("ru") << ":/translation/quenlin_ru.qm" << false;
    }
    void retranslateSetsEveryText()
    {
        QFETCH(QString, catalogue);
        QFETCH(bool, english);
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        _ui->retranslateUi(_window.get());
        const QList<TObject> actual = walk();
        QCoreApplication::removeTranslator(&translator);

        const TGolden golden = readGolden();
        QCOMPARE(actual.size(), golden.objects.size());
        QStringList faults;
        for (int i = 0; i < actual.size(); ++i) {
            const TObject& g = golden.objects.at(i);
            const TObject& a = actual.at(i);
            for (const char* field : {"text", "tip", "items"}) {
                const QString k = QString::fromLatin1(field);
                const QStringList shown = a.settings.value(k).split(QLatin1Char('|'));
                for (const QString& text : shown) {
                    if (idPattern().match(unescaped(text)).hasMatch())
                        faults << QStringLiteral("%1: %2 shows the id %3").arg(a.name, k, text);
                }
                if (!g.settings.contains(QStringLiteral("en:") + k))
                    continue;
                const QStringList ids = g.settings.value(k).split(QLatin1Char('|'));
                const QStringList texts = g.settings.value(QStringLiteral("en:") + k).split(QLatin1Char('|'));
                for (int j = 0; j < ids.size(); ++j) {
                    if (!idPattern().match(ids.at(j)).hasMatch())
                        continue;
                    const QString want = english ? texts.value(j) : escaped(translator.translate(nullptr, qPrintable(ids.at(j))));
                    if (want.isEmpty() || shown.value(j) != want)
                        faults << QStringLiteral("%1: %2 reads \"%3\", expected \"%4\"").arg(a.name, k, shown.value(j), want);
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(_window->windowTitle(), QStringLiteral("Tessaly"));
    }

    // A language change keeps the current items; only the theme combo goes
    // back to its first item, which the main window then restores.
    void retranslateKeepsCurrentItems()
    {
        _ui->comb_khm_gen_mode->setCurrentIndex(2);
        _ui->comb_khm_trace_holder->setCurrentIndex(3);
        _ui->comb_khm_wfall_scale->setCurrentIndex(1);
        _ui->comb_sh_settings_theme->setCurrentIndex(1);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/translation/quenlin_en.qm")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        _ui->retranslateUi(_window.get());
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(_ui->comb_khm_gen_mode->currentIndex(), 2);
        QCOMPARE(_ui->comb_khm_trace_holder->currentIndex(), 3);
        QCOMPARE(_ui->comb_khm_wfall_scale->currentIndex(), 1);
        QCOMPARE(_ui->comb_sh_settings_theme->currentIndex(), 0);
        QCOMPARE(_ui->comb_khm_add_mark_series->itemText(1), QStringLiteral("Holder"));
        QCOMPARE(_ui->l_khm_add_mark_title->text(), QString());
    }
};

TESSALY_TEST_CLASS(TestMainWindowForm)
#include "tst_MainWindowForm.moc"
