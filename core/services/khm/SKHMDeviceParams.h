#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDeviceParams.h"

namespace ZData {
namespace KHM {

// Device parameters of the KHM spectrum analyzer.
class SKHMDeviceParams : public ZData::Abstract::ASDeviceParams,
                         public ZCore::TSingleton<SKHMDeviceParams> {
    Q_OBJECT
    friend class ZCore::TSingleton<SKHMDeviceParams>;

public:
    ~SKHMDeviceParams() override;

    QString tag() const override;
    void clearData() override;
    DP::DPResult parse(const QStringRef& key, const QVector<QStringRef>& values) override;

private:
    SKHMDeviceParams();
};

} // namespace KHM
} // namespace ZData
