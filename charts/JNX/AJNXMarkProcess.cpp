#include "AJNXMarkProcess.h"

#include "charts/JNX/AJNXMarkSource.h"
#include "charts/JNX/JNXDataMarkProcessor.h"
#include "charts/JNX/ZJNXChartView.h"
#include "charts/JNX/ZJNXMark.h"

namespace ZChart {
namespace JNX {

AJNXMarkProcess::AJNXMarkProcess(ZJNXMark* target_mark)
    : TMarkProcess(target_mark)
{
}

AJNXMarkProcess::~AJNXMarkProcess() = default;

QString AJNXMarkProcess::noValue()
{
    return JNXDataMarkProcessor::noValueText();
}

bool AJNXMarkProcess::pointOf(const ZJNXMark& mark, ZData::TScanPoint* point) const
{
    const AJNXMarkSource* source = mark.sourceStrategy();
    const int index = mark.state()->getFreqPointIndex();
    if (!source || !source->hasPoint(index))
        return false;
    if (point)
        *point = source->scanPointAt(index);
    return true;
}

} // namespace JNX

namespace Abstract {
template class TMarkProcess<JNX::ZJNXMark, JNX::ZJNXChartView, JNX::JNXDataMarkProcessor>;
}
} // namespace ZChart
