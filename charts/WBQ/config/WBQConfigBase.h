#pragma once

#include <QString>
#include <cmath>
#include <functional>
#include <string>
#include <yaml-cpp/yaml.h>

namespace ZCore {
class ZSettings;
}

namespace ZChart {
namespace WBQ {
namespace Config {

// The values of one chart type: its settings group name and the range that
// converted values are clamped to (kept equal to the visible y range).
class WBQConfigBase {
public:
    explicit WBQConfigBase(const QString& name);
    virtual ~WBQConfigBase();

    QString getName() const { return _name; }
    void getRange(double& min, double& max) const;
    void setRange(double min, double max);

protected:
    // Runs body inside the child group of this object's name, leaving the
    // group again also when body throws (a key that does not convert).
    void inOwnGroup(ZCore::ZSettings& settings, const std::function<void()>& body) const;
    // The key of the current group as T; a missing or unconvertible key
    // throws the YAML reader's error.
    template <typename T>
    static T readKey(const ZCore::ZSettings& settings, const char* key);
    // The same for a number the chart computes its axis from: one that is
    // not finite throws as well.
    template <typename T>
    static T readFiniteKey(const ZCore::ZSettings& settings, const char* key);
    static bool groupHasChildren(const ZCore::ZSettings& settings);
    // A restored value taken into [lo, hi], what the chart-settings page
    // offers for it, with one warning when it had to move further than a
    // float's rounding.
    double fittedToPage(const char* key, double value, double lo, double hi) const;

private:
    QString _name;
    double _min = 0.0;
    double _max = 0.0;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart

#include "core/managers/stm/ZSettings.h"

template <typename T>
T ZChart::WBQ::Config::WBQConfigBase::readKey(const ZCore::ZSettings& settings, const char* key)
{
    const YAML::Node group = settings.snapshot();
    return group[key].template as<T>();
}

template <typename T>
T ZChart::WBQ::Config::WBQConfigBase::readFiniteKey(const ZCore::ZSettings& settings, const char* key)
{
    const YAML::Node group = settings.snapshot();
    const T value = group[key].template as<T>();
    if (!std::isfinite(value))
        throw YAML::Exception(group[key].Mark(), std::string("not a finite number: ") + key);
    return value;
}
