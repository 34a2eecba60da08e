#include "core/common/modules/UI.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"
#include "support/TestTiming.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStringListModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace UI = ZCore::UtilityModules::UI;

class TestUIUtils : public QObject {
    Q_OBJECT
private slots:
    void timeTexts()
    {
        QVERIFY(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}_\\d{2}\\.\\d{2}\\.\\d{2}$").match(UI::timestampText()).hasMatch());
        QVERIFY(QRegularExpression("^\\d{2}\\.\\d{2}\\.\\d{2}$").match(UI::timeText()).hasMatch());
    }

    void loadStyleSheet()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/style.qss";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString::fromUtf8("QLabel { color: red; } /* \u00e9 */").toUtf8());
        file.close();

        UI::loadStyleSheet(path);
        QCOMPARE(qApp->styleSheet(), QString::fromUtf8("QLabel { color: red; } /* \u00e9 */"));

        TestSupport::LogCapture log;
        UI::loadStyleSheet(dir.path() + "/missing.qss");
        QCOMPARE(qApp->styleSheet(), QString::fromUtf8("QLabel { color: red; } /* \u00e9 */"));
        QCOMPARE(log.texts(QtWarningMsg),
                 QStringList{"Utility::UI >> style from given path cannot be loaded: " + dir.path() + "/missing.qss"});
        qApp->setStyleSheet(QString());
    }

    void textColorRules()
    {
        QLabel label;
        label.setStyleSheet(QStringLiteral("font: bold"));
        UI::setTextColor(&label, QColor(10, 20, 30));
        QCOMPARE(label.styleSheet(), QStringLiteral("color: rgb(10, 20, 30)"));

        label.setStyleSheet(QString());
        UI::setTextColorStyle(&label, QColor(4, 5, 6));
        UI::setTextColorStyle(&label, QColor(1, 2, 3));
        QCOMPARE(label.styleSheet(), QStringLiteral("color: rgb(1, 2, 3); color: rgb(4, 5, 6); "));

        TestSupport::LogCapture log;
        UI::setTextColor(nullptr, Qt::red);
        UI::setTextColorStyle(nullptr, Qt::red);
        UI::setButtonColor(nullptr, Qt::red);
        UI::copyPaletteBrush(nullptr, QPalette::Button, &label, QPalette::Window);
        UI::copyPaletteBrush(&label, QPalette::Button, nullptr, QPalette::Window);
        QVERIFY(log.entries().isEmpty());
    }

    void paletteBrushes()
    {
        QWidget source;
        QWidget target;
        UI::setButtonColor(&source, QColor(1, 2, 3));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(source.palette().brush(group, QPalette::Button).color(), QColor(1, 2, 3));
            QCOMPARE(source.palette().brush(group, QPalette::Button).style(), Qt::SolidPattern);
        }

        UI::copyPaletteBrush(&source, QPalette::Button, &target, QPalette::Window);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(target.palette().brush(group, QPalette::Window).color(), QColor(1, 2, 3));
    }

    void comboItemEnabled()
    {
        QComboBox combo;
        combo.addItems({"a", "b"});
        UI::setComboItemEnabled(&combo, 1, false);
        auto* model = qobject_cast<QStandardItemModel*>(combo.model());
        QVERIFY(model);
        QVERIFY(!model->item(1)->isEnabled());
        QVERIFY(model->item(0)->isEnabled());
        UI::setComboItemEnabled(&combo, 1, true);
        QVERIFY(model->item(1)->isEnabled());
        UI::setComboItemEnabled(&combo, 5, false); // no such row: nothing

        QComboBox other;
        QStringListModel list_model({"x"});
        other.setModel(&list_model);
        UI::setComboItemEnabled(&other, 0, false);
        QVERIFY(list_model.flags(list_model.index(0)) & Qt::ItemIsEnabled);
    }

    void prependLabelText()
    {
        QLabel label(QStringLiteral("world"));
        UI::prependLabelText(&label, QStringLiteral("hello "));
        QCOMPARE(label.text(), QStringLiteral("hello world"));

        TestSupport::LogCapture log;
        UI::prependLabelText(nullptr, QStringLiteral("x"));
        // Named by its source and line, wherever the line now is.
        const QStringList texts = log.texts(QtWarningMsg);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^Z_ASSERT core/common/modules/UI @ \\d+\nfailed expression: "
                                                   "\\(label\\) != nullptr$"))
                     .match(texts.first())
                     .hasMatch(),
                 qPrintable(texts.first()));
    }

    void drawBorder_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QPoint>("on_border");
        QTest::addColumn<QPoint>("inside");
        QTest::newRow("1 px") << 1 << QPoint(0, 0) << QPoint(1, 1);
        QTest::newRow("3 px") << 3 << QPoint(2, 2) << QPoint(5, 5);
    }
    void drawBorder()
    {
        QFETCH(int, width);
        QFETCH(QPoint, on_border);
        QFETCH(QPoint, inside);
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::white);
        UI::drawBorder(pixmap, width, Qt::red, Qt::MiterJoin);
        const QImage image = pixmap.toImage();
        QCOMPARE(image.pixelColor(on_border), QColor(Qt::red));
        QCOMPARE(image.pixelColor(inside), QColor(Qt::white));
    }

    void centeredPixmap()
    {
        QTemporaryDir dir;
        QImage dot(2, 2, QImage::Format_RGB32);
        dot.fill(Qt::blue);
        const QString path = dir.path() + "/dot.png";
        QVERIFY(dot.save(path));

        const QImage image = UI::centeredPixmap(path, QSize(5, 7), Qt::white).toImage();
        QCOMPARE(image.size(), QSize(5, 7));
        // (5 - 2) / 2 = 1, (7 - 2) / 2 = 2
        QCOMPARE(image.pixelColor(1, 2), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(2, 3), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor(3, 2), QColor(Qt::white));
    }

    void rotatedPixmap()
    {
        QPixmap pixmap(4, 2);
        pixmap.fill(Qt::green);
        QCOMPARE(UI::rotatedPixmap(pixmap, 90).size(), QSize(2, 4));
        QCOMPARE(UI::rotatedPixmap(pixmap, 0).size(), QSize(4, 2));
        QCOMPARE(UI::rotatedPixmap(pixmap, 180).size(), QSize(4, 2));
    }

    void widgetAtScreenCenter()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QWidget widget;
        widget.resize(201, 101);
        TestSupport::LogCapture log;
        UI::setWidgetAtScreenCenter(&widget, nullptr);
        QCOMPARE(widget.pos(), screen->geometry().center() - QPoint(101, 51));
        QCOMPARE(log.texts(QtWarningMsg),
                 QStringList{"Utility::UI >> ZCore::UtilityModules::UI::setWidgetAtScreenCenter.."});

        log.clear();
        UI::setWidgetAtScreenCenter(nullptr, screen);
        QVERIFY(log.contains(QtWarningMsg, "Utility::UI >> given widget is nullptr"));
    }

    void widgetOffScreenIsMovedBack()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QWidget widget;
        widget.resize(100, 100);
        widget.move(screen->geometry().topLeft() + QPoint(10, 10));
        TestSupport::LogCapture log;
        UI::tryToFixWidgetScreenPos(&widget);
        QCOMPARE(widget.pos(), screen->geometry().topLeft() + QPoint(10, 10));
        QVERIFY(log.contains(QtDebugMsg, "Utility::UI >> no need to fix pos of the given widget"));

        widget.move(-50000, -50000);
        log.clear();
        UI::tryToFixWidgetScreenPos(&widget);
        QVERIFY(log.contains(QtWarningMsg, "Utility::UI >> target widget appears to be missing on any screen. "
                                           "Resetting its postition.."));
        QCOMPARE(widget.pos(), screen->geometry().center() - QPoint(50, 50));
    }

    void windowFittedIntoTheScreen_data()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("fitted"); // null: maximised
        const QSize small(300, 200);
        const QRect inside(available.topLeft() + QPoint(40, 30), small);
        QTest::newRow("inside stays") << inside << QSize(100, 100) << inside;
        QTest::newRow("left of the screen")
            << QRect(available.topLeft() + QPoint(-120, 30), small) << QSize(100, 100)
            << QRect(available.topLeft() + QPoint(2, 30), small);
        QTest::newRow("past the bottom right")
            << QRect(available.bottomRight() - QPoint(100, 50), small) << QSize(100, 100)
            << QRect(available.bottomRight() - QPoint(small.width() + 1, small.height() + 1), small);
        QTest::newRow("outside every screen")
            << QRect(available.topLeft() + QPoint(50000, 50000), small) << QSize(100, 100)
            << QRect(available.bottomRight() - QPoint(small.width() + 1, small.height() + 1), small);
        QTest::newRow("wider than the screen")
            << QRect(available.topLeft(), QSize(available.width() + 1, 200)) << QSize(100, 100) << QRect();
        QTest::newRow("minimum larger than the screen")
            << QRect(available.topLeft(), available.size() * 2) << available.size() * 2 << QRect();
    }
    // Frame included (the test platform draws 2 px around a window).
    void windowFittedIntoTheScreen()
    {
        QFETCH(QRect, geometry);
        QFETCH(QSize, minimum);
        QFETCH(QRect, fitted);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget window;
        window.setMinimumSize(minimum);
        window.setGeometry(geometry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(geometry);
        UI::fitWindowIntoScreen(&window);
        QTRY_VERIFY_WITH_TIMEOUT(available.contains(window.frameGeometry()), TestSupport::EVENT_WAIT_MS);
        QVERIFY(window.minimumWidth() <= available.width() && window.minimumHeight() <= available.height());
        if (fitted.isNull()) {
            QVERIFY(window.isMaximized());
        } else {
            QVERIFY(!window.isMaximized());
            QCOMPARE(window.geometry(), fitted);
        }
    }

    void unframedWindowLeavesRoomForItsFrame_data()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("larger than the screen") << QRect(available.topLeft(), available.size() + QSize(40, 40)) << true;
        QTest::newRow("at the screen's top left") << QRect(available.topLeft(), QSize(300, 200)) << false;
    }
    // Fitted before it is first shown, as the main window is: its normal
    // geometry must leave room for a title bar and borders, or un-maximising
    // puts the title bar above the screen.
    void unframedWindowLeavesRoomForItsFrame()
    {
        QFETCH(QRect, geometry);
        QFETCH(bool, maximised);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // At least a title bar and thin borders.
        const QRect room = available.marginsRemoved(QMargins(1, 24, 1, 1));
        QWidget window;
        window.setMinimumSize(100, 100);
        window.setGeometry(geometry);
        UI::fitWindowIntoScreen(&window);
        QCOMPARE(window.isMaximized(), maximised);
        QVERIFY2(room.contains(window.normalGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window.normalGeometry().x())
                                .arg(window.normalGeometry().y())
                                .arg(window.normalGeometry().width())
                                .arg(window.normalGeometry().height())));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showNormal();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isMaximized(), TestSupport::EVENT_WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(available.contains(window.frameGeometry()), TestSupport::EVENT_WAIT_MS);
    }

    void exposedWithoutAFrameTakesNone_data()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("at the screen's top left") << QRect(available.topLeft(), QSize(300, 200));
        QTest::newRow("as large as the room") << available;
    }
    // Shown, and given no frame (as without a window manager): no room is
    // kept for a frame that never comes.
    void exposedWithoutAFrameTakesNone()
    {
        QFETCH(QRect, geometry);
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setMinimumSize(100, 100);
        window.setGeometry(geometry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.frameGeometry(), window.geometry());
        UI::fitWindowIntoScreen(&window);
        QVERIFY(!window.isMaximized());
        QCOMPARE(window.geometry(), geometry);
    }

    void dialogDeletedWhenFinished()
    {
        QPointer<QDialog> dialog = new QDialog;
        UI::showAndDeleteOnFinish(dialog);
        QVERIFY(dialog->isVisible());
        dialog->done(QDialog::Accepted);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
    }

    void showTemporarilyHidesAgain()
    {
        QWidget widget;
        UI::showTemporarily(&widget, 0);
        QVERIFY(widget.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!widget.isVisible(), TestSupport::EVENT_WAIT_MS);
    }
};

TESSALY_TEST_CLASS(TestUIUtils)
#include "tst_UIUtils.moc"
