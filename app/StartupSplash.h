#pragma once

#include <QString>

#include <memory>

class QPixmap;

namespace ZApp {

class ZSplashScreen;

// The splash shown while the application starts: the logo and one message
// per start-up step, each followed by the application's name and version.
// While disabled every operation does nothing.
class StartupSplash {
public:
    enum Variant { LIGHT = 0, DARK = 1 };

    StartupSplash();
    ~StartupSplash();

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Any variant but DARK draws the light picture.
    void setVariant(int variant) { _variant = variant; }
    int variant() const { return _variant; }

    // The variant the settings profile holds ("use_splash_screen_dark" of
    // "General"); LIGHT while no profile is open.
    static int storedVariant();
    static QPixmap picture(int variant);

    void init();
    void showMessage(const QString& text, bool with_version);
    void showLoadingMessage(const QString& name, bool with_version);
    void close();

    ZSplashScreen* splashScreen() const { return _splash_screen.get(); }

private:
    QString versionSuffix();

    bool _enabled = false;
    int _variant = LIGHT;
    QString _version_suffix;
    std::unique_ptr<ZSplashScreen> _splash_screen;
};

} // namespace ZApp
