/*
 * Builds, owns and deletes the value objects for the chart types. Three arrive from the caller and
 * the rest are created here. The two magnitude objects are used at once in the constructor, so
 * they must not be null.
 */
#include "WBQChartConfigObjects.h"

#include "charts/WBQ/config/WBQConfigBase.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "charts/WBQ/config/WBQConfigGridStep.h"
#include "charts/WBQ/config/WBQConfigLoss.h"
#include "charts/WBQ/config/WBQConfigPhase.h"
#include "charts/WBQ/config/WBQConfigSWRCircular.h"
#include "charts/WBQ/config/WBQConfigSWRLine.h"

namespace ZChart {
namespace WBQ {
namespace Config {

WBQChartConfigObjects::WBQChartConfigObjects(WBQConfigDTF* dtf, WBQConfigGridStep* log_mag,
                                             WBQConfigGridStep* lin_mag)
    : _dtf(dtf)
    , _log_mag(log_mag)
    , _lin_mag(lin_mag)
{
    // The 7 default y ticks make 6 steps; at 20 each they span 120, exactly -100 to 20, with the
    // reference level of -40 in the middle.
    _log_mag->setGridStepRaw(20.0f);
    _log_mag->setRefLevel(-40.0);
    _log_mag->setRange(-100.0, 20.0);

    _lin_mag->setGridStepRaw(200.0f);
    _lin_mag->setRefLevel(0.4);
    _lin_mag->setRange(-1.0, 0.2);

    _loss = new WBQConfigLoss(QStringLiteral("LOSS"));
    _smith = new WBQConfigSWRCircular(QStringLiteral("SMITH"));
    _polar = new WBQConfigSWRCircular(QStringLiteral("POLAR"));

    _swr_line = new WBQConfigSWRLine(QStringLiteral("SWR"));
    _swr_line->setRange(1.0, 5.0);

    _phase = new WBQConfigPhase(QStringLiteral("LIN_PHASE"));
    _phase->setRange(-180.0, 180.0);

    // These three keep the base class's 0 to 0 range until someone sets one.
    _imp_abs = new WBQConfigBase(QStringLiteral("IMP_ABS"));
    _imp_re = new WBQConfigBase(QStringLiteral("IMP_RE"));
    _imp_im = new WBQConfigBase(QStringLiteral("IMP_IM"));
}

WBQChartConfigObjects::~WBQChartConfigObjects()
{
    delete _dtf;
    delete _log_mag;
    delete _lin_mag;
    delete _loss;
    delete _smith;
    delete _polar;
    delete _swr_line;
    delete _phase;
    delete _imp_abs;
    delete _imp_re;
    delete _imp_im;
}

QVector<ZCore::IComponentSettings*> WBQChartConfigObjects::persistedConfigs() const
{
    // The impedance objects are missing because a plain WBQConfigBase is no IComponentSettings.
    // The pointers stay owned by this object.
    return {_dtf, _log_mag, _lin_mag, _loss, _smith, _polar, _swr_line, _phase};
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
