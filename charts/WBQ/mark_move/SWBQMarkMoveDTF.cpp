#include "SWBQMarkMoveDTF.h"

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

SWBQMarkMoveDTF::SWBQMarkMoveDTF(ZWBQMark* target_mark)
    : TMarkMoveDTF(target_mark)
{
}

SWBQMarkMoveDTF::~SWBQMarkMoveDTF() = default;

} // namespace MarkMove
} // namespace WBQ

namespace Abstract {
template class TMarkMoveDTF<WBQ::AWBQMarkMove>;
}
} // namespace ZChart
