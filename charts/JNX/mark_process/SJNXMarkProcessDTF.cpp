#include "SJNXMarkProcessDTF.h"

#include "charts/JNX/JNXDataMarkProcessor.h"
#include "charts/JNX/ZJNXMark.h"

namespace ZChart {
namespace JNX {
namespace MarkProcess {

SJNXMarkProcessDTF::SJNXMarkProcessDTF(ZJNXMark* target_mark)
    : TMarkProcessDTF(target_mark)
{
}

SJNXMarkProcessDTF::~SJNXMarkProcessDTF() = default;

} // namespace MarkProcess
} // namespace JNX

namespace Abstract {
template class TMarkProcessDTF<JNX::AJNXMarkProcess>;
}
} // namespace ZChart
