#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/EWBQMarkType.h"
#include "charts/WBQ/config/WBQChartConfigObjects.h"
#include "core/common/IComponentSettings.h"

#include <QHash>
#include <QObject>
#include <QVector>

namespace ZChart {
namespace WBQ {

namespace Config {
class WBQConfigSWR;
class WBQConfigSWRCircular;
class WBQConfigGridStep;
}

// What one WBQ chart view shows: its chart type, the tick counts of its
// axes and the values of every chart type. The view persists the chart
// type and the tick counts itself; this object persists the per-type
// values.
class ZWBQChartConfig : public QObject, public Config::WBQChartConfigObjects, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    ZWBQChartConfig();
    ~ZWBQChartConfig() override;

    // Channel 0 reads as S11, channels above 2 as S21.
    static QVector<EWBQChartType> chartTypesForChannel(quint16 channel);
    static QVector<EWBQMarkType> markTypesForChartType(EWBQChartType chart_type);

    EWBQChartType getChartType() const { return _chart_type; }
    void setChartTypeValue(EWBQChartType type) { _chart_type = type; }

    Config::WBQConfigGridStep* getGridStepConfig(EWBQChartType type) const;
    Config::WBQConfigSWRCircular* getSWRCircularConfig(EWBQChartType type) const;
    Config::WBQConfigSWR* getSWRConfig(EWBQChartType type) const;

    void saveSettings(ZCore::ZSettings& settings) override;
    // A key missing from or unconvertible in a group that exists throws the
    // YAML reader's error; the object of that group keeps its values.
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalConfigChanged(ZChart::WBQ::EWBQChartType chart_type);

private:
    static void fillMarkTypesTable();
    static void fillChannelTable();

    EWBQChartType _chart_type = EWBQChartType::NONE;

    static QHash<quint16, QVector<EWBQChartType>> s_channel_types;
    static QHash<EWBQChartType, QVector<EWBQMarkType>> s_mark_types;
};

} // namespace WBQ
} // namespace ZChart
