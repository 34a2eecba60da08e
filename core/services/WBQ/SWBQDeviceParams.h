#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDeviceParams.h"

namespace ZData {
namespace WBQ {

// Device parameters of the WBQ network analyzer.
class SWBQDeviceParams : public ZData::Abstract::ASDeviceParams,
                         public ZCore::TSingleton<SWBQDeviceParams> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQDeviceParams>;

public:
    ~SWBQDeviceParams() override;

    QString tag() const override;
    void clearData() override;
    DP::DPResult parse(const QStringRef& key, const QVector<QStringRef>& values) override;

    // ---- Bandwidths, read by the traces ----
    // In hertz, in the order the instrument lists them.
    const QVector<float>& getBandwidths() const;
    // ---- end of the traces block ----

private:
    SWBQDeviceParams();

    // ---- traces block ----
    QVector<float> _bandwidths;
};

} // namespace WBQ
} // namespace ZData
