#include "SJNXMarkMoveDTF.h"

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

SJNXMarkMoveDTF::SJNXMarkMoveDTF(ZJNXMark* target_mark)
    : TMarkMoveDTF(target_mark)
{
}

SJNXMarkMoveDTF::~SJNXMarkMoveDTF() = default;

} // namespace MarkMove
} // namespace JNX

namespace Abstract {
template class TMarkMoveDTF<JNX::AJNXMarkMove>;
}
} // namespace ZChart
