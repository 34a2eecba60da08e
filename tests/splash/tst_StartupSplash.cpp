/*
 * Drives the splash through enabling, init(), messages and close(), and judges it by the pixels it
 * shows, its visibility and the log captured meanwhile. Enabling comes before init(), since a
 * splash left disabled creates no widget. Each log capture is set up before the splash it watches,
 * so it sees the whole sequence.
 */
#include "app/StartupSplash.h"
#include "app/ZSplashScreen.h"
#include "support/LogCapture.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

namespace {

// Text of the log entry that reports a missing splash widget. Tests count it: 0 for a normal or a
// disabled run, 2 when messages come before init().
const QString kNoSplash = QStringLiteral("(_splash_screen) != nullptr");

} // namespace

class TestStartupSplash : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and data row, so the version in the expected message text
    // does not depend on the real build.
    void init() { QCoreApplication::setApplicationVersion(QStringLiteral("2.11.10")); }

    // Only 1 asks for the dark picture; any other setting gets the light
    // one, never no splash at all.
    void everyVariantGetsASplash_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QColor>("background");
        QTest::newRow("light") << 0 << QColor(Qt::white);
        QTest::newRow("dark") << 1 << QColor(Qt::black);
        QTest::newRow("two") << 2 << QColor(Qt::white);
        QTest::newRow("negative") << -1 << QColor(Qt::white);
        QTest::newRow("large") << 1000 << QColor(Qt::white);
    }
    void everyVariantGetsASplash()
    {
        QFETCH(int, variant);
        QFETCH(QColor, background);
        TestSupport::LogCapture log;
        ZApp::StartupSplash splash;
        splash.setEnabled(true);
        splash.setVariant(variant);
        splash.init();
        QVERIFY(splash.splashScreen());
        QVERIFY(splash.splashScreen()->isVisible());
        // Pixel (10, 10) lies inside the two-pixel border and outside the centred logo, so it
        // shows the plain background.
        QCOMPARE(splash.splashScreen()->pixmap().toImage().pixelColor(10, 10), background);

        splash.showLoadingMessage(QStringLiteral("TranslateRegistry"), true);
        QCOMPARE(splash.splashScreen()->message(), QStringLiteral("Loading TranslateRegistry...\n\nTessaly ver. 2.11.10"));
        splash.close();
        // The widget is still dereferenced here, so close() must hide it without deleting it.
        QVERIFY(!splash.splashScreen()->isVisible());
        QCOMPARE(log.count(kNoSplash), 0);
    }

    void picture()
    {
        const QImage image = ZApp::StartupSplash::picture(ZApp::StartupSplash::LIGHT).toImage();
        QCOMPARE(image.size(), QSize(500, 300));
        // A two-pixel black border around a white field.
        for (const QPoint& p : {QPoint(0, 0), QPoint(1, 1), QPoint(499, 299), QPoint(498, 150), QPoint(250, 1)})
            QCOMPARE(image.pixelColor(p), QColor(Qt::black));
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        QCOMPARE(image.pixelColor(497, 297), QColor(Qt::white));
        // The logo unscaled in the middle.
        const QImage logo = QImage(QStringLiteral(":/logo_pic")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(logo.size(), QSize(240, 52));
        // The logo's corner follows from centring: (500 - 240) / 2 = 130 and (300 - 52) / 2 = 124.
        const QImage middle = image.copy(130, 124, 240, 52).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < logo.height(); y += 7) {
            for (int x = 0; x < logo.width(); x += 7) {
                // Only fully opaque logo pixels keep their own colour; translucent ones blend with
                // the white field and would not match.
                if (qAlpha(logo.pixel(x, y)) == 255)
                    QCOMPARE(QColor(middle.pixel(x, y)), QColor(logo.pixel(x, y)));
            }
        }
    }

    void clickDoesNotHide()
    {
        ZApp::StartupSplash splash;
        splash.setEnabled(true);
        splash.init();
        QTest::mouseClick(splash.splashScreen(), Qt::LeftButton);
        QVERIFY(splash.splashScreen()->isVisible());
    }

    void disabledSplashDoesNothing()
    {
        TestSupport::LogCapture log;
        ZApp::StartupSplash splash;
        splash.init();
        splash.showLoadingMessage(QStringLiteral("MNotify"), true);
        splash.close();
        QVERIFY(!splash.splashScreen());
        QCOMPARE(log.count(kNoSplash), 0);
    }

    // Enabled but without init(), showMessage() and close() find no widget, and the two calls
    // together must leave two entries.
    void messageBeforeTheSplashIsReported()
    {
        TestSupport::LogCapture log;
        ZApp::StartupSplash splash;
        splash.setEnabled(true);
        splash.showMessage(QStringLiteral("Setting default application preset..."), true);
        splash.close();
        QCOMPARE(log.count(kNoSplash), 2);
    }
};

TESSALY_TEST_CLASS(TestStartupSplash)
#include "tst_StartupSplash.moc"
