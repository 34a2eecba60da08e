#pragma once

#include "core/services/WBQ/trm/IWBQTracesFillStrat.h"

namespace ZData {
namespace WBQ {
namespace TrM {
namespace Fill {

// Fills both channels of a trace from the current scan ("s2p").
class WBQTracesFillStratS21 : public IWBQTracesFillStrat {
public:
    WBQTracesFillStratS21();
    ~WBQTracesFillStratS21() override;

    void fill(WBQTraceData* trace) override;
};

} // namespace Fill
} // namespace TrM
} // namespace WBQ
} // namespace ZData
