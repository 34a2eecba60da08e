#pragma once

#include "core/common/ISettingsRestorable.h"
#include "core/common/ITaggable.h"

#include <QList>
#include <QMainWindow>

class Ui_MainWindow;

namespace ZChart {
namespace Abstract {
class AChartView;
}
}

// The application's one main window: the generated form, the chart grid of
// the active device class and the navigation stack of the page controllers.
class MainWindow : public QMainWindow, public ZCore::ITaggable, public ZCore::ISettingsRestorable {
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

private:
    void loadConnections();
    void addInitialChartViews();
    void detachChartViews();
    void installPresetChartViews();

    Ui_MainWindow* _ui = nullptr;
    QList<ZChart::Abstract::AChartView*> _chart_views_group;
    ZChart::Abstract::AChartView* _selected_chart_view = nullptr;
    int _chart_arrangement = -1;
    QMetaObject::Connection _initialized_connection;
};
