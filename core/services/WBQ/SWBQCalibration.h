#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASCalibration.h"

namespace ZData {
namespace WBQ {

class SWBQDataScan;

// Calibration service of the WBQ network analyzer.
class SWBQCalibration : public ZData::Abstract::ASCalibration,
                        public ZCore::TSingleton<SWBQCalibration> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQCalibration>;

public:
    ~SWBQCalibration() override;

    QString tag() const override;
    void linkServices() override;

private:
    SWBQCalibration();

    SWBQDataScan* _wbq_ds = nullptr;
};

} // namespace WBQ
} // namespace ZData
