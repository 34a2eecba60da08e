#pragma once

#include <QSplashScreen>

namespace ZApp {

// The start-up splash. A click does not hide it: it stays until the event
// loop starts.
class ZSplashScreen : public QSplashScreen {
public:
    explicit ZSplashScreen(const QPixmap& pixmap, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ZSplashScreen() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace ZApp
