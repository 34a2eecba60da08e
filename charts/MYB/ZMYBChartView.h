#pragma once

#include "charts/MYB/EMYBChartType.h"
#include "charts/abstract/AChartView.h"
#include "core/common/ISettingsRestorable.h"

#include <QColor>
#include <QMetaObject>
#include <QVector>
#include <array>

namespace QtCharts {
class QChart;
class QLineSeries;
class QValueAxis;
}

namespace ZChart {
namespace MYB {

class MYBChartAxesTransformer;
class ZMYBChartConfig;

// A MYB sensor view: one of six chart types with fixed axes and titles.
// The family has no data service, so its three series stay empty; the view
// switches types and keeps its type in the profile.
class ZMYBChartView : public ZChart::Abstract::AChartView, public ZCore::ISettingsRestorable {
    Q_OBJECT
public:
    explicit ZMYBChartView(QWidget* parent = nullptr);
    ~ZMYBChartView() override;

    QString tag() const override { return viewTag("ZMYBChartView"); }

    void initViewPolicies() override;
    void setupChart() override;
    void releaseChart() override;
    void setChartArrange(int chart_arrange) override;
    int getChartArrange() const override { return _chart_arrange; }

    void linkServices() override;
    bool loadConnections() override;
    bool unloadConnections() override;
    void loadResources() override;
    void unloadResources() override;
    bool loadActiveConnections() override;
    bool unloadActiveConnections() override;

    void generateDefaultSettings() override;
    void saveSettings() override;
    void restoreSettings() override;

    // The configuration's type; 0xFFFF without a configuration or before the
    // first restore.
    EMYBChartType getChartType() const;
    // A type outside the six is stored and announced, without title or axes.
    void setChartType(EMYBChartType new_type);

    ZMYBChartConfig* chartConfig() const { return _chart_config; }
    QtCharts::QValueAxis* axisX() const { return _axis_x; }
    QtCharts::QValueAxis* axisY() const { return _axis_y; }
    const std::array<QtCharts::QLineSeries*, 3>& seriesList() const { return _series; }

    // The corner's type of a fresh profile: UL spectrum, UR altitude,
    // BL pressure, BR calibration.
    static EMYBChartType defaultChartType(int corner);
    static const QVector<QColor>& palette();

signals:
    void signalChangedChartType();
    void signalConfigChangesApplied();
    void signalAxesRangeChanged(double min, double max);

public slots:
    void slotLangLoaded();
    void slotConfigChanged();

private:
    void applyAxesAndTitles();

    int _chart_arrange = 0;
    ZMYBChartConfig* _chart_config = nullptr;
    MYBChartAxesTransformer* _axes_transformer = nullptr;
    QtCharts::QChart* _chart = nullptr;
    std::array<QtCharts::QLineSeries*, 3> _series{{nullptr, nullptr, nullptr}};
    QtCharts::QValueAxis* _axis_x = nullptr;
    QtCharts::QValueAxis* _axis_y = nullptr;
    QVector<QMetaObject::Connection> _connections;
};

} // namespace MYB
} // namespace ZChart
