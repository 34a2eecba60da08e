#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/common/ITaggable.h"
#include "core/managers/ntf/ANotificationListener.h"

#include <QColor>
#include <QList>
#include <QMainWindow>

class DeviceConnector;
class Ui_MainWindow;

namespace ZChart {
namespace Abstract {
class AChartView;
}
}

// The application's one main window: the generated form, the chart grid of
// the active device class and the navigation stack of the page controllers.
class MainWindow : public QMainWindow,
                   public ZCore::ITaggable,
                   public ZCore::ISettingsRestorable,
                   public ZCore::ANotificationListener {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QString tag() const override;

    // The generated form; every page controller reaches its widgets here.
    Ui_MainWindow* ui() const { return _ui; }

    // 0 shows the menu page; any other page only when a loaded controller
    // owns it, else the menu page as well.
    void openNavPage(int page);
    int currentNavPage() const;

    ZChart::Abstract::AChartView* selectedChartView() const { return _selected_chart_view; }
    QList<ZChart::Abstract::AChartView*> chartViews() const { return _chart_views_group; }
    // Places the views by an arrangement of the active UI preset.
    void applyChartArrangement(int index);
    int chartArrangement() const { return _chart_arrangement; }
    // A data scan asks for another arrangement (the KHM one for S21):
    // subtopic 0 of the UI notifications, a UIUpdateChartArrange payload.
    // Other subtopics and payloads are ignored.
    void handleArrangeNotification(const ZCore::NM::ZNotification& key, std::unique_ptr<ZCore::TSome::Base>& payload);
    void processNotification(const ZCore::NM::ZNotification& key,
                             std::unique_ptr<ZCore::TSome::Base>& payload) override;

    bool isNavBarVisible() const { return _menu_visible; }
    DeviceConnector* deviceConnector() const { return _device_connector; }
    // Where screenshots of the identified device model go.
    QString deviceScreenshotDir() const { return _device_screenshot_dir; }
    // The path of the last screenshot saved; empty before the first.
    QString lastScreenshotPath() const { return _last_screenshot_path; }

    void setScanPauseButtonEnabled(bool enabled);
    void updateConnectButton();

signals:
    void signalSelectedNewChartView();
    void signalChangedArrangementConfig(uint new_config_idx);

public slots:
    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    void slotRetranslate();
    void slotUICInitialized();
    void slotUIChangingPreset();
    void slotUIChangedPreset();
    void handleSelectedChartView();
    void slotToggleNavBar();
    void handleUserPauseScanToggle();
    void slotScanPause(bool is_paused);
    void slotUserScanPause(bool is_user_paused);
    void slotCaptureSweep();
    void slotDoScreenshot();
    void slotPostDeviceStartup();
    void slotCreateBugReport();
    void slotActivateWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showScanPauseIcon(bool is_paused);
    void initDeviceDirs();
    void setConnectButton(const QString& icon, const QColor& colour);
    void setConnectButtonClosed();
    QString freeScreenshotPath() const;
    void loadConnections();
    void addInitialChartViews();
    void detachChartViews();
    void installPresetChartViews();

    Ui_MainWindow* _ui = nullptr;
    DeviceConnector* _device_connector = nullptr;
    QList<ZChart::Abstract::AChartView*> _chart_views_group;
    ZChart::Abstract::AChartView* _selected_chart_view = nullptr;
    // The view the profile selects, selected once every part has restored;
    // -1 for none.
    int _restored_view_index = -1;
    bool _menu_visible = true;
    int _chart_arrangement = -1;
    const QString _screenshot_dir_name = QStringLiteral("screenshots");
    const QString _screenshot_format = QStringLiteral("PNG");
    QString _device_screenshot_dir;
    QColor _screenshot_button_colour;
    QString _last_screenshot_path;
    QMetaObject::Connection _initialized_connection;
};
