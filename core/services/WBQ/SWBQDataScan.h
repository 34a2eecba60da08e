#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASDataScan.h"

namespace ZData {
namespace WBQ {

class SWBQCalibration;
class SWBQDeviceParams;

// Data scan of the WBQ network analyzer.
class SWBQDataScan : public ZData::Abstract::ASDataScan,
                     public ZCore::TSingleton<SWBQDataScan> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQDataScan>;

public:
    ~SWBQDataScan() override;

    QString tag() const override;
    void linkServices() override;

public slots:
    void slotStart() override;
    void slotStop() override;
    void slotResetScan() override;

private:
    SWBQDataScan();

    SWBQCalibration* _wbq_calib = nullptr;
    SWBQDeviceParams* _wbq_dp = nullptr;
};

} // namespace WBQ
} // namespace ZData
