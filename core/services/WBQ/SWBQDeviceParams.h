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

private:
    SWBQDeviceParams();
};

} // namespace WBQ
} // namespace ZData
