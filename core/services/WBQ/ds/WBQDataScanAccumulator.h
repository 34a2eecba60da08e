#pragma once

#include "core/services/abstract/AScanAccumulator.h"

namespace ZData {
namespace WBQ {
namespace DS {

class WBQRangeSliced;

// The accumulator of one WBQ scan channel; a pass holds maxScanPoints.
class WBQDataScanAccumulator : public ZData::Abstract::AScanAccumulator {
public:
    explicit WBQDataScanAccumulator(const WBQRangeSliced* scan_range);
    ~WBQDataScanAccumulator() override;

    QString tag() const override;
};

} // namespace DS
} // namespace WBQ
} // namespace ZData
