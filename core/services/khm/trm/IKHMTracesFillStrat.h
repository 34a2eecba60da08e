#pragma once

#include "core/services/khm/EKHMRangeNo.h"

namespace ZData {
namespace KHM {
namespace TrM {

class KHMTraceData;
class KHMTraceHolderData;

// Fills a new trace from a scan range, or a new holder from the holder
// curve.
class IKHMTracesFillStrat {
public:
    virtual ~IKHMTracesFillStrat() {}
    virtual void fill(KHMTraceData* trace, EKHMRangeNo range) = 0;
    virtual void fillHolder(KHMTraceHolderData* holder) = 0;
};

} // namespace TrM
} // namespace KHM
} // namespace ZData
