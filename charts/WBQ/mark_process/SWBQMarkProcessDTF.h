#pragma once

#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/abstract/TMarkProcessDTF.h"

namespace ZChart {
namespace WBQ {
namespace MarkProcess {

// Read-outs of a mark's chart point on the distance-to-fault axis.
class SWBQMarkProcessDTF : public Abstract::TMarkProcessDTF<AWBQMarkProcess> {
public:
    explicit SWBQMarkProcessDTF(ZWBQMark* target_mark);
    ~SWBQMarkProcessDTF() override;
};

} // namespace MarkProcess
} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkProcessDTF<WBQ::AWBQMarkProcess>;
}
} // namespace ZChart
