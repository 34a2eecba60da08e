#pragma once

#include "core/common/TSingleton.h"
#include "core/services/abstract/ASTraces.h"

namespace ZData {
namespace WBQ {

class SWBQCalibration;
class SWBQDataScan;
class SWBQDeviceParams;

// Traces service of the WBQ network analyzer.
class SWBQTraces : public ZData::Abstract::ASTraces,
                   public ZCore::TSingleton<SWBQTraces> {
    Q_OBJECT
    friend class ZCore::TSingleton<SWBQTraces>;

public:
    ~SWBQTraces() override;

    QString tag() const override;
    void linkServices() override;

private:
    SWBQTraces();

    SWBQCalibration* _wbq_calib = nullptr;
    SWBQDataScan* _wbq_ds = nullptr;
    SWBQDeviceParams* _wbq_dp = nullptr;
};

} // namespace WBQ
} // namespace ZData
