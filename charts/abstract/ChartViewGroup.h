#pragma once

#include "core/common/EnumPrinter.h"
#include "core/common/ESettingsGroups.h"
#include "core/managers/stm/ZSettings.h"

#include <QString>

namespace ZChart {
namespace Abstract {

// A chart view's group of a settings document, "Charts" and then the
// corner, entered for the life of the object and left on destruction.
class ChartViewGroup {
public:
    ChartViewGroup(ZCore::ZSettings& settings, const QString& corner)
        : _settings(settings)
    {
        _settings.beginGroup(ZCore::EnumPrinter<ZCore::ESettingsGroups>::toString(ZCore::ESettingsGroups::Charts));
        _settings.beginGroup(corner);
    }
    ~ChartViewGroup()
    {
        _settings.endGroup();
        _settings.endGroup();
    }
    ChartViewGroup(const ChartViewGroup&) = delete;
    ChartViewGroup& operator=(const ChartViewGroup&) = delete;

private:
    ZCore::ZSettings& _settings;
};

} // namespace Abstract
} // namespace ZChart
