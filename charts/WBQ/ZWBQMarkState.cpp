#include "ZWBQMarkState.h"

namespace ZChart {
namespace WBQ {

ZWBQMarkState::ZWBQMarkState(ZWBQMark* target_mark)
    : TMarkState(target_mark)
{
}

} // namespace WBQ
} // namespace ZChart
