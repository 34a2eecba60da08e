#pragma once

#include "core/common/TSingleton.h"
#include "core/managers/dm/dp/DPParseBW.h"
#include "core/managers/dm/dp/DPParsePR.h"
#include "core/managers/dm/dp/DPParseSR.h"
#include "core/services/abstract/ASDeviceParams.h"

#include <QVector>
#include <memory>
#include <optional>

namespace ZData {
namespace WBQ {

// Device parameters of the WBQ family: scan range, presets count and
// bandwidths, as the connected instrument reports them.
class SWBQDeviceParams : public ZData::Abstract::ASDeviceParams,
                         public ZCore::TSingleton<SWBQDeviceParams> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQDeviceParams>;

public:
    ~SWBQDeviceParams() override;

    QString tag() const override;
    void clearData() override;
    // Knows "BW", "PR" and "SR"; any other key is not ok.
    DP::DPResult parse(const QStringRef& key, const QVector<QStringRef>& values) override;

    void loadResources() override;
    void unloadResources() override;

    const std::optional<quint64>& getScanRangeMin() const { return _scan_range_min; }
    const std::optional<quint64>& getScanRangeMax() const { return _scan_range_max; }
    const std::optional<quint32>& getPresetsCount() const { return _presets_count; }
    // Hz, in the instrument's order.
    const QVector<float>& getBandwidths() const { return _bandwidths; }

private:
    SWBQDeviceParams();

    std::unique_ptr<DP::DPParseSR> _p_sr;
    std::unique_ptr<DP::DPParsePR> _p_pr;
    std::unique_ptr<DP::DPParseBW> _p_bw;
    std::optional<quint64> _scan_range_min;
    std::optional<quint64> _scan_range_max;
    std::optional<quint32> _presets_count;
    QVector<float> _bandwidths;
};

} // namespace WBQ
} // namespace ZData
