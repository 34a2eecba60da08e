#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDeviceParams.h"

namespace ZData {
namespace NullImpl {

// Device parameters of a device class that has none: rejects every option.
class SNullDeviceParams : public ZData::Abstract::ASDeviceParams,
                          public ZCore::TSingleton<SNullDeviceParams> {
    Q_OBJECT
    friend class ZCore::TSingleton<SNullDeviceParams>;

public:
    ~SNullDeviceParams() override;

    QString tag() const override;
    void clearData() override;
    DP::DPResult parse(const QStringRef& key, const QVector<QStringRef>& values) override;

private:
    SNullDeviceParams();
};

} // namespace NullImpl
} // namespace ZData
