#include "SJNXMarkProcessFreq.h"

#include "charts/JNX/JNXDataMarkProcessor.h"
#include "charts/JNX/ZJNXMark.h"

namespace ZChart {
namespace JNX {
namespace MarkProcess {

SJNXMarkProcessFreq::SJNXMarkProcessFreq(ZJNXMark* target_mark)
    : TMarkProcessFreq(target_mark)
{
}

SJNXMarkProcessFreq::~SJNXMarkProcessFreq() = default;

} // namespace MarkProcess
} // namespace JNX

namespace Abstract {
template class TMarkProcessFreq<JNX::AJNXMarkProcess>;
}
} // namespace ZChart
