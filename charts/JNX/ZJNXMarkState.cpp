#include "ZJNXMarkState.h"

namespace ZChart {
namespace JNX {

ZJNXMarkState::ZJNXMarkState(ZJNXMark* target_mark)
    : TMarkState(target_mark)
{
}

} // namespace JNX
} // namespace ZChart
