#pragma once

#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/abstract/TMarkProcessFreq.h"

namespace ZChart {
namespace WBQ {
namespace MarkProcess {

// Read-outs of the scan point under a mark on a frequency axis.
class SWBQMarkProcessFreq : public Abstract::TMarkProcessFreq<AWBQMarkProcess> {
public:
    explicit SWBQMarkProcessFreq(ZWBQMark* target_mark);
    ~SWBQMarkProcessFreq() override;
};

} // namespace MarkProcess
} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkProcessFreq<WBQ::AWBQMarkProcess>;
}
} // namespace ZChart
