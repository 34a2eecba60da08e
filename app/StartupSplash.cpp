/*
 * Draws the start-up picture in code and shows the progress messages on it. The enabled flag and
 * the variant must be set before init(), which paints the picture once; later messages only take
 * their text colour from the variant.
 */
#include "StartupSplash.h"

#include "app/ZSplashScreen.h"
#include "core/common/ZAssert.h"
#include "core/managers/MSettings.h"
#include "core/managers/stm/ZSettings.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace ZApp {

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 300;
constexpr int kBorder = 2;

} // namespace

StartupSplash::StartupSplash() = default;

StartupSplash::~StartupSplash() = default;

int StartupSplash::storedVariant()
{
    ZCore::ZSettings copy;
    if (!ZCore::MSettings::instance()->copyCurrentTo(copy))
        return LIGHT;
    // The group is opened on the local copy, so the shared settings keep their own group.
    copy.beginGroup(QStringLiteral("General"));
    return copy.value<int>(QStringLiteral("use_splash_screen_dark"), LIGHT);
}

QPixmap StartupSplash::picture(int variant)
{
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(variant == DARK ? Qt::black : Qt::white);
    const QImage logo(QStringLiteral(":/logo_pic"));
    QPainter painter(&pixmap);
    // Centres the logo: one of 200 by 100 would land at (150, 100).
    painter.drawImage((kWidth - logo.width()) / 2, (kHeight - logo.height()) / 2, logo);
    QPen pen(Qt::black);
    pen.setWidth(kBorder);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen straddles the outline, so the rectangle starts at (1, 1) and measures 498 by 298.
    // Its right edge lies at 499 and the stroke covers 498 to 500, which keeps the full border
    // inside the picture.
    painter.drawRect(kBorder - 1, kBorder - 1, kWidth - kBorder, kHeight - kBorder);
    return pixmap;
}

void StartupSplash::init()
{
    if (!_enabled)
        return;
    // An unknown variant still gets a splash (the light one), so the later
    // messages and the close have something to work on.
    _splash_screen = std::make_unique<ZSplashScreen>(picture(_variant));
    _splash_screen->show();
}

QString StartupSplash::versionSuffix()
{
    // Built on first use and then kept, so the application's name and version must be set before
    // the first message.
    if (_version_suffix.isEmpty())
        _version_suffix = QStringLiteral("\n\n%1 ver. %2")
                              .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    return _version_suffix;
}

void StartupSplash::showMessage(const QString& text, bool with_version)
{
    // The flag is tested first, so a disabled splash, which has no window, does not trip the
    // assertion.
    if (!_enabled || !Z_ASSERT_PTR(_splash_screen))
        return;
    const Qt::GlobalColor colour = _variant == DARK ? Qt::white : Qt::black;
    _splash_screen->showMessage(with_version ? text + versionSuffix() : text, Qt::AlignLeft, colour);
}

void StartupSplash::showLoadingMessage(const QString& name, bool with_version)
{
    showMessage(QStringLiteral("Loading %1...").arg(name), with_version);
}

void StartupSplash::close()
{
    if (!_enabled || !Z_ASSERT_PTR(_splash_screen))
        return;
    _splash_screen->close();
}

} // namespace ZApp
