#include "SJNXMarkMoveFreq.h"

#include "charts/JNX/AJNXMarkProcess.h"
#include "charts/JNX/AJNXMarkSource.h"
#include "charts/JNX/ZJNXChartConfig.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ZJNXMarksStore.h"
#include "charts/JNX/config/JNXConfigDTF.h"

namespace ZChart {
namespace JNX {
namespace MarkMove {

SJNXMarkMoveFreq::SJNXMarkMoveFreq(ZJNXMark* target_mark)
    : TMarkMoveFreq(target_mark)
{
}

SJNXMarkMoveFreq::~SJNXMarkMoveFreq() = default;

} // namespace MarkMove
} // namespace JNX

namespace Abstract {
template class TMarkMoveFreq<JNX::AJNXMarkMove>;
}
} // namespace ZChart
