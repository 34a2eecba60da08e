/*
 * Accepts mouse presses without calling the base class, whose handler would hide the splash.
 */
#include "ZSplashScreen.h"

#include <QMouseEvent>

namespace ZApp {

ZSplashScreen::ZSplashScreen(const QPixmap& pixmap, Qt::WindowFlags flags)
    : QSplashScreen(pixmap, flags)
{
}

ZSplashScreen::~ZSplashScreen() = default;

void ZSplashScreen::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace ZApp
