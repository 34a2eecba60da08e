#pragma once

#include "core/common/TSingleton.h"

#include <QObject>
#include <QString>
#include <memory>

class MainWindow;
class QApplication;
class QEvent;

namespace ZApp {

class SingleInstanceGuard;
class StartupSplash;
class TerminationWatcher;
struct TLaunchOptions;

// Owns the GUI process from the first Qt call to the exit code: options,
// logger, instance decision, splash, managers in their order, the main
// window and its controllers, the default preset and the updater; after the
// event loop it releases what it holds.
class AppInitializer : public QObject, public ZCore::TSingleton<AppInitializer> {
    Q_OBJECT
    friend class ZCore::TSingleton<AppInitializer>;

public:
    QString tag() const override;

    // 1 for a secondary instance, else the event loop's exit code.
    int run(int& argc, char** argv);
    int exec();
    void cleanup();

    // Null before the options are read and after clean-up.
    const TLaunchOptions* options() const { return _launch_options.get(); }
    QString tempDir() const { return _temp_dir_path; }
    // Null before the window is built and after clean-up.
    MainWindow* mainWindow() const { return _main_window; }

    void setSplashEnabled(bool enabled) { _splash_enabled = enabled; }
    void showLoadingMessage(const QString& name, bool with_version);

    void parseLaunchOptions();
    void logLaunchOptions();
    void initLogger();
    void initTerminationWatcher();
    void initInstanceNames();
    void initDirs();
    void initSingleInstance();
    void initLocalServer();
    void initSplashScreen();
    void initManagers();
    void initUIConfig();
    void initMainWindow();
    void initControllers();

protected:
    // Keeps a close of the main window that comes before the loop runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppInitializer();
    ~AppInitializer() override;

    void slotTerminationRequested(int signal_number);

    void showSplashMessage(const QString& text, bool with_version);

    const QString _temp_dir_name = QStringLiteral("tmp");
    QString _temp_dir_path;
    std::unique_ptr<SingleInstanceGuard> _instance_guard;
    std::unique_ptr<StartupSplash> _splash_screen;
    bool _splash_enabled = false;
    MainWindow* _main_window = nullptr;
    std::unique_ptr<TerminationWatcher> _termination_watcher;
    bool _termination_requested = false;
    // The main window was closed before the loop ran.
    bool _closed_at_start = false;
    std::unique_ptr<TLaunchOptions> _launch_options;
    QApplication* _app = nullptr;
};

} // namespace ZApp
