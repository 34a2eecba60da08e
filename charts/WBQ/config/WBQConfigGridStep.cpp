#include "WBQConfigGridStep.h"

namespace ZChart {
namespace WBQ {
namespace Config {

WBQConfigGridStep::WBQConfigGridStep(const QString& name, double scale)
    : WBQConfigBase(name)
    , _scale(scale)
{
}

WBQConfigGridStep::~WBQConfigGridStep() = default;

void WBQConfigGridStep::saveSettings(ZCore::ZSettings& settings)
{
    inOwnGroup(settings, [&] {
        settings.setValue(QStringLiteral("grid_step"), _grid_step);
        settings.setValue(QStringLiteral("ref_level"), _ref_level);
    });
}

void WBQConfigGridStep::restoreSettings(ZCore::ZSettings& settings)
{
    inOwnGroup(settings, [&] {
        if (!groupHasChildren(settings))
            return;
        const float step = readFiniteKey<float>(settings, "grid_step");
        const double level = readFiniteKey<double>(settings, "ref_level");
        setRestored(double(step), level, LOG_MAG_MIN_STEP);
    });
}

// A step of 0 or below collapses the axis. LIN_MAG is the scaled one.
void WBQConfigGridStep::setRestored(double raw_step, double level, double min_log_step)
{
    const bool linear = _scale != 1.0;
    const double step = raw_step / _scale;
    const double fitted = linear ? fittedToPage("grid_step", step, LIN_MAG_MIN_STEP, LIN_MAG_MAX_STEP)
                                 : fittedToPage("grid_step", step, min_log_step, LOG_MAG_MAX_STEP);
    _grid_step = float(fitted == step ? raw_step : fitted * _scale);
    _ref_level = linear ? fittedToPage("ref_level", level, LIN_MAG_MIN_REF_LEVEL, LIN_MAG_MAX_REF_LEVEL)
                        : fittedToPage("ref_level", level, LOG_MAG_MIN_REF_LEVEL, LOG_MAG_MAX_REF_LEVEL);
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
