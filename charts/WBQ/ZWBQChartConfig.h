#pragma once

#include "charts/WBQ/EWBQChartType.h"
#include "charts/WBQ/EWBQMarkType.h"
#include "core/common/IComponentSettings.h"

#include <QHash>
#include <QObject>
#include <QVector>

namespace ZChart {
namespace WBQ {

namespace Config {
class WBQConfigBase;
class WBQConfigDTF;
class WBQConfigGridStep;
class WBQConfigLoss;
class WBQConfigPhase;
class WBQConfigSWR;
class WBQConfigSWRCircular;
class WBQConfigSWRLine;
}

// What one WBQ chart view shows: its chart type, the tick counts of its
// axes and the values of every chart type. The view persists the chart
// type and the tick counts itself; this object persists the per-type
// values.
class ZWBQChartConfig : public QObject, public ZCore::IComponentSettings {
    Q_OBJECT
public:
    static constexpr quint16 X_TICKS = 6;
    static constexpr quint16 Y_TICKS = 7;
    static constexpr quint16 X_ALT_TICKS = 11;
    static constexpr quint16 Y_ALT_TICKS = 13;

    ZWBQChartConfig();
    ~ZWBQChartConfig() override;

    // Channel 0 reads as S11, channels above 2 as S21.
    static QVector<EWBQChartType> chartTypesForChannel(quint16 channel);
    static QVector<EWBQMarkType> markTypesForChartType(EWBQChartType chart_type);

    EWBQChartType getChartType() const { return _chart_type; }
    void setChartTypeValue(EWBQChartType type) { _chart_type = type; }

    quint16 getXTickCount() const { return _x_ticks; }
    quint16 getYTickCount() const { return _y_ticks; }
    quint16 getXAltTickCount() const { return _x_alt_ticks; }
    void setXAltTickCount(quint16 n) { _x_alt_ticks = n; }
    quint16 getYAltTickCount() const { return _y_alt_ticks; }
    void setYAltTickCount(quint16 n) { _y_alt_ticks = n; }
    bool isXAltTicksUsed() const { return _x_alt_used; }
    void setXAltTicksUsed(bool used) { _x_alt_used = used; }
    bool isYAltTicksUsed() const { return _y_alt_used; }
    void setYAltTicksUsed(bool used) { _y_alt_used = used; }

    Config::WBQConfigDTF* getDTFConfig() const { return _dtf; }
    Config::WBQConfigGridStep* getLogMagConfig() const { return _log_mag; }
    Config::WBQConfigGridStep* getLinMagConfig() const { return _lin_mag; }
    Config::WBQConfigLoss* getLossConfig() const { return _loss; }
    Config::WBQConfigPhase* getPhaseConfig() const { return _phase; }
    Config::WBQConfigSWRLine* getSWRLineConfig() const { return _swr_line; }
    Config::WBQConfigBase* getImpAbsConfig() const { return _imp_abs; }
    Config::WBQConfigBase* getImpReConfig() const { return _imp_re; }
    Config::WBQConfigBase* getImpImConfig() const { return _imp_im; }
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
    void createConfigs();
    static void fillMarkTypesTable();
    static void fillChannelTable();
    QVector<ZCore::IComponentSettings*> persistedConfigs() const;

    quint16 _x_ticks = X_TICKS;
    quint16 _y_ticks = Y_TICKS;
    bool _x_alt_used = false;
    quint16 _x_alt_ticks = X_ALT_TICKS;
    bool _y_alt_used = false;
    quint16 _y_alt_ticks = Y_ALT_TICKS;
    EWBQChartType _chart_type = EWBQChartType::NONE;

    Config::WBQConfigDTF* _dtf = nullptr;
    Config::WBQConfigGridStep* _log_mag = nullptr;
    Config::WBQConfigGridStep* _lin_mag = nullptr;
    Config::WBQConfigLoss* _loss = nullptr;
    Config::WBQConfigSWRCircular* _smith = nullptr;
    Config::WBQConfigSWRCircular* _polar = nullptr;
    Config::WBQConfigSWRLine* _swr_line = nullptr;
    Config::WBQConfigPhase* _phase = nullptr;
    Config::WBQConfigBase* _imp_abs = nullptr;
    Config::WBQConfigBase* _imp_re = nullptr;
    Config::WBQConfigBase* _imp_im = nullptr;

    static QHash<quint16, QVector<EWBQChartType>> s_channel_types;
    static QHash<EWBQChartType, QVector<EWBQMarkType>> s_mark_types;
};

} // namespace WBQ
} // namespace ZChart
