#include "SWBQMarkProcessDTF.h"

#include "charts/WBQ/WBQDataMarkProcessor.h"
#include "charts/WBQ/ZWBQMark.h"

namespace ZChart {
namespace WBQ {
namespace MarkProcess {

SWBQMarkProcessDTF::SWBQMarkProcessDTF(ZWBQMark* target_mark)
    : TMarkProcessDTF(target_mark)
{
}

SWBQMarkProcessDTF::~SWBQMarkProcessDTF() = default;

} // namespace MarkProcess
} // namespace WBQ

namespace Abstract {
template class TMarkProcessDTF<WBQ::AWBQMarkProcess>;
}
} // namespace ZChart
