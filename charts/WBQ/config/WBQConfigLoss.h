#pragma once

#include "WBQConfigBase.h"
#include "charts/WBQ/EWBQLossType.h"
#include "core/common/IComponentSettings.h"

namespace ZChart {
namespace WBQ {
namespace Config {

// Cable loss: in dB, or in dB per metre of the given cable length.
class WBQConfigLoss : public WBQConfigBase, public ZCore::IComponentSettings {
public:
    // The cable lengths the loss page offers, in metres.
    static constexpr double MIN_CABLE_LENGTH = 1.0;
    static constexpr double MAX_CABLE_LENGTH = 1000.0;

    explicit WBQConfigLoss(const QString& name);
    ~WBQConfigLoss() override;

    EWBQLossType getDomain() const { return _domain; }
    void setDomain(EWBQLossType domain) { _domain = domain; }
    double getCableLength() const { return _cable_length; }
    void setCableLength(double metres) { _cable_length = metres; }

    void saveSettings(ZCore::ZSettings& settings) override;
    void restoreSettings(ZCore::ZSettings& settings) override;

private:
    EWBQLossType _domain = EWBQLossType::LOSS_DB;
    double _cable_length = 1.0;
};

} // namespace Config
} // namespace WBQ
} // namespace ZChart
