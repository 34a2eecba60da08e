#include "JNXConfigGridStep.h"

#include <cmath>

namespace ZChart {
namespace JNX {
namespace Config {

JNXConfigGridStep::JNXConfigGridStep(const QString& name, double scale)
    : WBQConfigGridStep(name, scale)
{
}

JNXConfigGridStep::~JNXConfigGridStep() = default;

quint32 JNXConfigGridStep::getGridStepRaw() const
{
    return quint32(std::lround(WBQConfigGridStep::getGridStepRaw()));
}

void JNXConfigGridStep::setGridStepRaw(quint32 step)
{
    WBQConfigGridStep::setGridStepRaw(float(step));
}

void JNXConfigGridStep::saveSettings(ZCore::ZSettings& settings)
{
    inOwnGroup(settings, [&] {
        settings.setValue(QStringLiteral("grid_step"), getGridStepRaw());
        settings.setValue(QStringLiteral("ref_level"), getRefLevel());
    });
}

void JNXConfigGridStep::restoreSettings(ZCore::ZSettings& settings)
{
    inOwnGroup(settings, [&] {
        if (!groupHasChildren(settings))
            return;
        const auto step = readKey<quint32>(settings, "grid_step");
        const double level = readFiniteKey<double>(settings, "ref_level");
        setRestored(double(step), level, LOG_MAG_MIN_STEP);
    });
}

} // namespace Config
} // namespace JNX
} // namespace ZChart
