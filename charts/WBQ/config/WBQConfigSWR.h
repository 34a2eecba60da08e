#pragma once

#include "WBQConfigBase.h"
#include "core/common/IComponentSettings.h"

namespace ZChart {
namespace WBQ {
namespace Config {

// The SWR limit shown as a line (SWR chart) or a circle (Smith, polar).
class WBQConfigSWR : public WBQConfigBase, public ZCore::IComponentSettings {
public:
    explicit WBQConfigSWR(const QString& name);
    ~WBQConfigSWR() override;

    double getLimitLineValue() const { return _limit_line_value; }
    void setLimitLineValue(double swr) { _limit_line_value = swr; }
    bool isLimitLineEnabled() const { return _limit_line_enabled; }
    void setLimitLineEnabled(bool enabled) { _limit_line_enabled = enabled; }

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

private:
    double _limit_line_value = 0.0;
    bool _limit_line_enabled = false;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart
