#pragma once

#include "charts/WBQ/config/WBQConfigGridStep.h"

namespace ZChart {
namespace JNX {
namespace Config {

// The magnitude grid of a JNX view: the WBQ grid whose raw step is a whole
// number (LIN_MAG keeps thousandths), stored as such in the profile.
class JNXConfigGridStep : public WBQ::Config::WBQConfigGridStep {
public:
    JNXConfigGridStep(const QString& name, double scale);
    ~JNXConfigGridStep() override;

    // The logarithmic step the page offers is whole decibels.
    static constexpr double LOG_MAG_MIN_STEP = 1.0;

    quint32 getGridStepRaw() const;
    void setGridStepRaw(quint32 step);

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;
};

} // namespace Config
} // namespace JNX
} // namespace ZChart
