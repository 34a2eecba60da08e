#include "WBQConfigBase.h"

#include <QDebug>
#include <QtGlobal>

namespace ZChart {
namespace WBQ {
namespace Config {

WBQConfigBase::WBQConfigBase(const QString& name)
    : _name(name)
{
}

WBQConfigBase::~WBQConfigBase() = default;

void WBQConfigBase::getRange(double& min, double& max) const
{
    min = _min;
    max = _max;
}

void WBQConfigBase::setRange(double min, double max)
{
    _min = min;
    _max = max;
}

void WBQConfigBase::inOwnGroup(ZCore::ZSettings& settings, const std::function<void()>& body) const
{
    settings.beginGroup(_name);
    try {
        body();
    } catch (...) {
        settings.endGroup();
        throw;
    }
    settings.endGroup();
}

bool WBQConfigBase::groupHasChildren(const ZCore::ZSettings& settings)
{
    return !settings.isEmpty();
}

double WBQConfigBase::fittedToPage(const char* key, double value, double lo, double hi) const
{
    const double fitted = qBound(lo, value, hi);
    // A value kept as a float (the magnitude grid step) reads back as the
    // float nearest the bound it was set to, which may lie just outside it.
    if (fitted != value && float(fitted) != float(value))
        qWarning().noquote() << QStringLiteral("%1 >> %2 %3 in the profile is outside %4 .. %5, %6 taken")
                                    .arg(_name, QLatin1String(key))
                                    .arg(value)
                                    .arg(lo)
                                    .arg(hi)
                                    .arg(fitted);
    return fitted;
}

} // namespace Config
} // namespace WBQ
} // namespace ZChart
