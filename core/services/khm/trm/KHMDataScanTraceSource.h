#pragma once

#include "core/services/khm/trm/IKHMTraceSource.h"

namespace ZData {
namespace KHM {

class SKHMDataScan;

namespace TrM {

// The data scan's ranges and holder curve as traces see them.
class KHMDataScanTraceSource : public IKHMTraceSource {
public:
    // The data scan is not owned; null gives no range and no points.
    explicit KHMDataScanTraceSource(const SKHMDataScan* khm_ds);
    ~KHMDataScanTraceSource() override;

    bool rangeParams(EKHMRangeNo range, TKHMRangeParams& params) const override;
    void copyRangeData(EKHMRangeNo range, QVector<DS::KHMScanPoint>& out) const override;
    QVector<DS::KHMScanPoint> holderData() const override;

private:
    const SKHMDataScan* _khm_ds;
};

} // namespace TrM
} // namespace KHM
} // namespace ZData
