#pragma once

namespace ZData {
namespace WBQ {
namespace TrM {

class WBQTraceData;

// Copies the current scan's points into a trace for one file kind.
class IWBQTracesFillStrat {
public:
    virtual ~IWBQTracesFillStrat() {}
    virtual void fill(WBQTraceData* trace) = 0;
};

} // namespace TrM
} // namespace WBQ
} // namespace ZData
