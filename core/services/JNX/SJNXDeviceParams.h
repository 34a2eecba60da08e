/*
 * Declares the singleton that holds the parameters reported by the reflectometer: parse fills
 * value members inherited from the base class and clearData empties them, so readers must expect
 * unset values in between.
 */
#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDeviceParams.h"

namespace ZData {
namespace JNX {

// Device parameters of the JNX reflectometer.
class SJNXDeviceParams : public ZData::Abstract::ASDeviceParams,
                         public ZCore::TSingleton<SJNXDeviceParams> {
    Q_OBJECT
    friend class ZCore::TSingleton<SJNXDeviceParams>;

public:
    ~SJNXDeviceParams() override;

    QString tag() const override;
    void clearData() override;
    DP::DPResult parse(const QStringRef& key, const QVector<QStringRef>& values) override;

private:
    SJNXDeviceParams();
};

} // namespace JNX
} // namespace ZData
