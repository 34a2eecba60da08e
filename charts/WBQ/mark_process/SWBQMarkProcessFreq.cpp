#include "SWBQMarkProcessFreq.h"

#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/ZWBQMark.h"

namespace ZChart {
namespace WBQ {
namespace MarkProcess {

SWBQMarkProcessFreq::SWBQMarkProcessFreq(ZWBQMark* target_mark)
    : TMarkProcessFreq(target_mark)
{
}

SWBQMarkProcessFreq::~SWBQMarkProcessFreq() = default;

} // namespace MarkProcess
} // namespace WBQ

namespace Abstract {
template class TMarkProcessFreq<WBQ::AWBQMarkProcess>;
}
} // namespace ZChart
