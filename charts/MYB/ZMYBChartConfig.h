#pragma once

#include "charts/MYB/EMYBChartType.h"
#include "core/common/IComponentSettings.h"

#include <QObject>

namespace ZChart {
namespace MYB {

// What a MYB view keeps of its chart: the type. The tick counts are kept
// for the chart-settings pages; the view does not read them.
class ZMYBChartConfig : public QObject, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    explicit ZMYBChartConfig(QObject* parent = nullptr);
    ~ZMYBChartConfig() override;

    // Nothing of its own to write.
    void generateDefaultSettings(ZCore::ZSettings& settings) override;
    void saveSettings(ZCore::ZSettings& settings) override;
    // Announces the current type again.
    void restoreSettings(ZCore::ZSettings& settings) override;

    EMYBChartType getChartType() const { return _chart_type; }
    // Stored as given; the view checks the range.
    void setChartTypeValue(EMYBChartType chart_type) { _chart_type = chart_type; }
    quint16 getXTickCount() const { return _x_tick_count; }
    quint16 getYTickCount() const { return _y_tick_count; }

signals:
    void signalConfigChanged(ZChart::MYB::EMYBChartType chart_type);

private:
    quint16 _x_tick_count = 6;
    quint16 _y_tick_count = 7;
    // -1 until set, so that the first restore always counts as a change.
    EMYBChartType _chart_type = EMYBChartType(0xFFFF);
};

} // namespace MYB
} // namespace ZChart
