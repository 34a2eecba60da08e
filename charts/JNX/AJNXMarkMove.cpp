#include "AJNXMarkMove.h"

#include "charts/JNX/AJNXMarkProcess.h"
#include "charts/JNX/AJNXMarkSource.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"
#include "charts/JNX/ZJNXMarksStore.h"

namespace ZChart {
namespace JNX {

AJNXMarkMove::AJNXMarkMove(ZJNXMark* target_mark)
    : TMarkMove(target_mark)
{
}

AJNXMarkMove::~AJNXMarkMove() = default;

ZData::TScanPoint AJNXMarkMove::sourcePointAt(int index) const
{
    const AJNXMarkSource* source = _target_mark ? _target_mark->sourceStrategy() : nullptr;
    return source ? source->scanPointAt(index) : ZData::TScanPoint();
}

bool AJNXMarkMove::sourceHasPoint(int index) const
{
    const AJNXMarkSource* source = _target_mark ? _target_mark->sourceStrategy() : nullptr;
    return source && source->hasPoint(index);
}

} // namespace JNX

namespace Abstract {
template class TMarkMove<JNX::ZJNXMark, JNX::ZJNXChartView>;
}
} // namespace ZChart
