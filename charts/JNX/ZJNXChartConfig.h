#pragma once

#include "charts/JNX/EJNXChartType.h"
#include "charts/JNX/EJNXMarkType.h"
#include "charts/WBQ/config/WBQChartConfigObjects.h"
#include "core/common/IComponentSettings.h"

#include <QHash>
#include <QObject>
#include <QVector>

namespace ZChart {
namespace JNX {

namespace Config {
class JNXConfigDTF;
class JNXConfigGridStep;
}

// What one JNX chart view shows: its chart type, the tick counts of its
// axes and the values of every chart type, kept in the objects the WBQ
// configuration uses, with the JNX DTF window and whole-number grid steps.
// One chart-type list serves every view. The view persists the chart type
// and the tick counts itself; this object persists the per-type values.
class ZJNXChartConfig : public QObject, public WBQ::Config::WBQChartConfigObjects, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    ZJNXChartConfig();
    ~ZJNXChartConfig() override;

    static QVector<EJNXChartType> getChartTypes();
    // Empty for a chart type outside the table.
    static QVector<EJNXMarkType> getMarkTypes(EJNXChartType chart_type);

    EJNXChartType getChartType() const { return _chart_type; }
    void setChartTypeValue(EJNXChartType type) { _chart_type = type; }

    Config::JNXConfigDTF* getDTFConfig() const;
    Config::JNXConfigGridStep* getLogMagConfig() const;
    Config::JNXConfigGridStep* getLinMagConfig() const;
    // Null (and a soft assertion) for a chart type without such an object.
    Config::JNXConfigGridStep* getGridStepConfig(EJNXChartType type) const;
    WBQ::Config::WBQConfigSWRCircular* getSWRCircularConfig(EJNXChartType type) const;
    WBQ::Config::WBQConfigSWR* getSWRConfig(EJNXChartType type) const;

    void notifyConfigChanged(EJNXChartType chart_type);

    void saveSettings(ZCore::ZSettings& settings) override;
    // Never throws: a group whose keys are missing or do not convert keeps
    // the values its object had, with a warning in the log.
    void restoreSettings(ZCore::ZSettings& settings) override;

signals:
    void signalConfigChanged(ZChart::JNX::EJNXChartType chart_type);

private:
    static void fillTables();

    EJNXChartType _chart_type = EJNXChartType::NONE;

    static QVector<EJNXChartType> s_chart_types;
    static QHash<EJNXChartType, QVector<EJNXMarkType>> s_mark_types;
};

} // namespace JNX
} // namespace ZChart
