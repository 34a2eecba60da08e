#pragma once

#include "core/services/abstract/pipeline/APipeline.h"
#include "core/services/khm/ds/KHMScanPoint.h"

namespace ZData {
namespace KHM {
namespace DS {

// The pipeline of range FIRST.
class KHMScanPipeline : public ZData::APipeline<KHMScanPoint> {
public:
    ~KHMScanPipeline() override;
};

} // namespace DS
} // namespace KHM
} // namespace ZData
