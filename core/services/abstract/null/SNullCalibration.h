#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASCalibration.h"

namespace ZData {
namespace NullImpl {

// Calibration of a device class that has none.
class SNullCalibration : public ZData::Abstract::ASCalibration,
                         public ZCore::TSingleton<SNullCalibration> {
    Q_OBJECT
    friend class ZCore::TSingleton<SNullCalibration>;

public:
    ~SNullCalibration() override;

    QString tag() const override;

private:
    SNullCalibration();
};

} // namespace NullImpl
} // namespace ZData
