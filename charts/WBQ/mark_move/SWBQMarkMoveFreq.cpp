#include "SWBQMarkMoveFreq.h"

#include "charts/WBQ/AWBQMarkProcess.h"
#include "charts/WBQ/AWBQMarkSource.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/config/WBQConfigDTF.h"

namespace ZChart {
namespace WBQ {
namespace MarkMove {

SWBQMarkMoveFreq::SWBQMarkMoveFreq(ZWBQMark* target_mark)
    : TMarkMoveFreq(target_mark)
{
}

SWBQMarkMoveFreq::~SWBQMarkMoveFreq() = default;

} // namespace MarkMove
} // namespace WBQ

namespace Abstract {
template class TMarkMoveFreq<WBQ::AWBQMarkMove>;
}
} // namespace ZChart
