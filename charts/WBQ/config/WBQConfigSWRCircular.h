#pragma once

#include "WBQConfigSWR.h"

namespace ZChart {
namespace WBQ {
namespace Config {

// Smith and polar charts: the SWR limit circle and the zoom of the picture.
class WBQConfigSWRCircular : public WBQConfigSWR {
public:
    explicit WBQConfigSWRCircular(const QString& name);
    ~WBQConfigSWRCircular() override;

    // The zooms the chart-settings page offers; a stored value outside them
    // is clamped into them.
    static constexpr double MIN_ZOOM_FACTOR = 0.5;
    static constexpr double MAX_ZOOM_FACTOR = 10.0;
    // The highest SWR limit the chart-settings page offers.
    static constexpr double MAX_LIMIT = 9.0;

    double getZoomFactor() const { return _zoom_factor; }
    void setZoomFactor(double factor) { _zoom_factor = factor; }

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

private:
    double _zoom_factor = 1.0;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart
