#pragma once

#include "core/services/abstract/AScanAccumulator.h"

namespace ZData {
namespace JNX {

class SJNXDataScan;

namespace DS {

// The JNX sweep being received and its time average: a ring of 100 passes
// of 1000 points. A pass is complete when the owner's range is filled.
class JNXDataScanAccumulator : public ZData::Abstract::AScanAccumulator {
public:
    explicit JNXDataScanAccumulator(const SJNXDataScan* owner);
    ~JNXDataScanAccumulator() override;

    QString tag() const override;
};

} // namespace DS
} // namespace JNX
} // namespace ZData
