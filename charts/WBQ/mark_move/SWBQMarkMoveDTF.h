#pragma once

#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/abstract/TMarkMoveDTF.h"

namespace ZChart {
namespace WBQ {
namespace MarkMove {

// Along the distance-to-fault axis, in the DTF domain's unit.
class SWBQMarkMoveDTF : public Abstract::TMarkMoveDTF<AWBQMarkMove> {
public:
    explicit SWBQMarkMoveDTF(ZWBQMark* target_mark);
    ~SWBQMarkMoveDTF() override;
};

} // namespace MarkMove
} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkMoveDTF<WBQ::AWBQMarkMove>;
}
} // namespace ZChart
