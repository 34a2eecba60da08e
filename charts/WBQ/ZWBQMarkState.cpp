#include "ZWBQMarkState.h"

#include "core/common/ZAssert.h"

namespace ZChart {
namespace WBQ {

ZWBQMarkState::ZWBQMarkState(ZWBQMark* target_mark)
    : _target_mark(target_mark)
{
    Z_ASSERT_PTR(_target_mark);
}

const QVector<EWBQMarkType>& ZWBQMarkState::autoPositionedMarkTypes()
{
    static const QVector<EWBQMarkType> types{EWBQMarkType::DTF_PEAK, EWBQMarkType::MIN_VALUE,
                                             EWBQMarkType::MAX_VALUE};
    return types;
}

void ZWBQMarkState::setType(EWBQMarkType type)
{
    _type = type;
    _movable = !autoPositionedMarkTypes().contains(type);
}

} // namespace WBQ
} // namespace ZChart
