#pragma once

#include "charts/KHM/EKHMChartType.h"
#include "charts/KHM/EKHMMarkType.h"
#include "core/common/IComponentSettings.h"

#include <QHash>
#include <QObject>
#include <QVector>

namespace ZChart {
namespace KHM {

// The configuration of one KHM chart view: its chart type and the limits of
// the power axis, in the view's settings group.
class ZKHMChartConfig : public QObject, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    static constexpr double DEFAULT_POWER_AXIS_MIN = -135.0;
    static constexpr double DEFAULT_POWER_AXIS_MAX = 0.0;
    static constexpr double DEFAULT_S21_POWER_AXIS_MIN = -80.0;
    static constexpr double DEFAULT_S21_POWER_AXIS_MAX = 40.0;
    // No type until the view sets one.
    static constexpr quint16 NO_CHART_TYPE = 0xFFFF;
    // The range of the charts page's power boxes.
    static constexpr int LOWEST_POWER_LIMIT = -200;
    static constexpr int HIGHEST_POWER_LIMIT = 50;

    ZKHMChartConfig();
    ~ZKHMChartConfig() override;

    EKHMChartType getChartType() const { return _chart_type; }
    // Stored unchecked: the view checks.
    void setChartType(EKHMChartType chart_type) { _chart_type = chart_type; }
    double getPowerAxisMin() const { return _power_axis_min; }
    void setPowerAxisMin(double value) { _power_axis_min = value; }
    double getPowerAxisMax() const { return _power_axis_max; }
    void setPowerAxisMax(double value) { _power_axis_max = value; }
    // Changed by a restore only.
    double getS21PowerAxisMin() const { return _s21_power_axis_min; }
    double getS21PowerAxisMax() const { return _s21_power_axis_max; }

    void notifyConfigChanged(EKHMChartType chart_type) { emit signalConfigChanged(chart_type); }
    // The mark types a chart type offers; empty (and asserted) for a type
    // without any.
    static QVector<EKHMMarkType> getMarkTypes(EKHMChartType chart_type);

    void saveSettings(ZCore::ZSettings& settings) override;
    // A missing or unreadable limit takes its default; a stored one is taken
    // into what the charts page offers (one warning), a limit that is not a
    // number or a pair that leaves no axis takes the defaults.
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalConfigChanged(ZChart::KHM::EKHMChartType chart_type);

private:
    static void restoreAxis(ZCore::ZSettings& settings, int first_key, double default_min, double default_max,
                            double& min, double& max);

    EKHMChartType _chart_type = EKHMChartType(NO_CHART_TYPE);
    double _power_axis_min = DEFAULT_POWER_AXIS_MIN;
    double _power_axis_max = DEFAULT_POWER_AXIS_MAX;
    double _s21_power_axis_min = DEFAULT_S21_POWER_AXIS_MIN;
    double _s21_power_axis_max = DEFAULT_S21_POWER_AXIS_MAX;

    static QHash<EKHMChartType, QVector<EKHMMarkType>> _mark_types;
};

} // namespace KHM
} // namespace ZChart
