#pragma once

#include "core/services/khm/trm/IKHMTracesFillStrat.h"

namespace ZData {
namespace KHM {
namespace TrM {

class IKHMTraceSource;

namespace Fill {

// The trace's points become the range's current points; a holder takes a
// snapshot of the holder curve.
class KHMTracesFillStratS11 : public IKHMTracesFillStrat {
public:
    // The source is not owned.
    explicit KHMTracesFillStratS11(const IKHMTraceSource* source);
    ~KHMTracesFillStratS11() override;

    void fill(KHMTraceData* trace, EKHMRangeNo range) override;
    void fillHolder(KHMTraceHolderData* holder) override;

private:
    const IKHMTraceSource* _source;
};

} // namespace Fill
} // namespace TrM
} // namespace KHM
} // namespace ZData
