#pragma once

#include "charts/WBQ/EWBQMarkType.h"
#include "charts/abstract/TMarkState.h"

namespace ZChart {
namespace WBQ {

class ZWBQMark;

// Everything one WBQ mark knows about itself (see TMarkState).
class ZWBQMarkState : public Abstract::TMarkState<ZWBQMark, EWBQMarkType> {
public:
    explicit ZWBQMarkState(ZWBQMark* target_mark);
};

} // namespace WBQ
} // namespace ZChart
