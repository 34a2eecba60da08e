#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDeviceParams.h"

#include <QVector>
#include <optional>

namespace ZData {
namespace DP {
class DPParseBW;
class DPParsePR;
class DPParseSR;
} // namespace DP

namespace WBQ {

// Device parameters of the WBQ network analyzer: the scan range, the number
// of presets and the measurement bandwidths the instrument reports.
class SWBQDeviceParams : public ZData::Abstract::ASDeviceParams,
                         public ZCore::TSingleton<SWBQDeviceParams> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQDeviceParams>;

public:
    // A scan request carries the bandwidth index in one byte, so a longer
    // list could not be addressed.
    static constexpr int MAX_BANDWIDTHS = 256;

    ~SWBQDeviceParams() override;

    QString tag() const override;
    void clearData() override;
    // Keys "BW", "PR" and "SR". An option is stored whole or not at all: when
    // its values do not parse, what was stored for it is cleared.
    DP::DPResult parse(const QStringRef& key, const QVector<QStringRef>& values) override;

    void loadResources() override;
    void unloadResources() override;

    // Hertz; both present once an "SR" option has parsed.
    const std::optional<quint64>& getScanRangeMin() const;
    const std::optional<quint64>& getScanRangeMax() const;
    const std::optional<quint32>& getPresetsCount() const;
    // In hertz, in the order the instrument lists them.
    const QVector<float>& getBandwidths() const;

private:
    SWBQDeviceParams();

    void releaseResources();
    bool isAddressable(const QVector<float>& bandwidths) const;

    DP::DPParseSR* _p_sr = nullptr;
    DP::DPParsePR* _p_pr = nullptr;
    DP::DPParseBW* _p_bw = nullptr;
    std::optional<quint64> _scan_range_min;
    std::optional<quint64> _scan_range_max;
    std::optional<quint32> _presets_count;
    QVector<float> _bandwidths;
};

} // namespace WBQ
} // namespace ZData
