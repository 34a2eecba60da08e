#include "WBQConfigBase.h"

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

} // namespace Config
} // namespace WBQ
} // namespace ZChart
