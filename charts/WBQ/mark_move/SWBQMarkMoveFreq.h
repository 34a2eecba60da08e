#pragma once

#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/abstract/TMarkMoveFreq.h"

namespace ZChart {
namespace WBQ {
namespace MarkMove {

// Along the frequency axis (MHz) of the mark's source.
class SWBQMarkMoveFreq : public Abstract::TMarkMoveFreq<AWBQMarkMove> {
public:
    explicit SWBQMarkMoveFreq(ZWBQMark* target_mark);
    ~SWBQMarkMoveFreq() override;
};

} // namespace MarkMove
} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkMoveFreq<WBQ::AWBQMarkMove>;
}
} // namespace ZChart
