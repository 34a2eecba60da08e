#pragma once

#include "core/common/IComponentSettings.h"

#include <QVector>
#include <QtGlobal>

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

// The tick counts of a reflection chart's axes and the values of every chart
// type it draws: what the WBQ configuration and its one-port JNX twin share.
// Each family makes its own DTF and grid-step objects (their sweep and the
// way they store a step differ); this object owns them with the rest.
class WBQChartConfigObjects {
public:
    static constexpr quint16 X_TICKS = 6;
    static constexpr quint16 Y_TICKS = 7;
    static constexpr quint16 X_ALT_TICKS = 11;
    static constexpr quint16 Y_ALT_TICKS = 13;

    virtual ~WBQChartConfigObjects();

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

    WBQConfigDTF* getDTFConfig() const { return _dtf; }
    WBQConfigGridStep* getLogMagConfig() const { return _log_mag; }
    WBQConfigGridStep* getLinMagConfig() const { return _lin_mag; }
    WBQConfigLoss* getLossConfig() const { return _loss; }
    WBQConfigPhase* getPhaseConfig() const { return _phase; }
    WBQConfigSWRLine* getSWRLineConfig() const { return _swr_line; }
    WBQConfigSWRCircular* getSmithConfig() const { return _smith; }
    WBQConfigSWRCircular* getPolarConfig() const { return _polar; }
    WBQConfigBase* getImpAbsConfig() const { return _imp_abs; }
    WBQConfigBase* getImpReConfig() const { return _imp_re; }
    WBQConfigBase* getImpImConfig() const { return _imp_im; }

protected:
    // Takes ownership of the three objects and gives the grid steps their
    // start values.
    WBQChartConfigObjects(WBQConfigDTF* dtf, WBQConfigGridStep* log_mag, WBQConfigGridStep* lin_mag);

    // The objects that write settings, in the order they write them.
    QVector<ZCore::IComponentSettings*> persistedConfigs() const;

private:
    quint16 _x_ticks = X_TICKS;
    quint16 _y_ticks = Y_TICKS;
    bool _x_alt_used = false;
    quint16 _x_alt_ticks = X_ALT_TICKS;
    bool _y_alt_used = false;
    quint16 _y_alt_ticks = Y_ALT_TICKS;

    WBQConfigDTF* _dtf = nullptr;
    WBQConfigGridStep* _log_mag = nullptr;
    WBQConfigGridStep* _lin_mag = nullptr;
    WBQConfigLoss* _loss = nullptr;
    WBQConfigSWRCircular* _smith = nullptr;
    WBQConfigSWRCircular* _polar = nullptr;
    WBQConfigSWRLine* _swr_line = nullptr;
    WBQConfigPhase* _phase = nullptr;
    WBQConfigBase* _imp_abs = nullptr;
    WBQConfigBase* _imp_re = nullptr;
    WBQConfigBase* _imp_im = nullptr;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart
