/*
 * Ties the movable flag to the mark type: minimum and maximum marks are placed automatically and
 * cannot be dragged, while any other type can.
 */
#include "ZKHMMarkState.h"

#include "core/common/ZAssert.h"

namespace ZChart {
namespace KHM {

ZKHMMarkState::ZKHMMarkState(ZKHMMark* target_mark)
    : _target_mark(target_mark)
{
    Z_ASSERT_PTR(_target_mark);
}

const QVector<EKHMMarkType>& ZKHMMarkState::getAutoPositionTypes()
{
    static const QVector<EKHMMarkType> types{EKHMMarkType::MIN_VALUE, EKHMMarkType::MAX_VALUE};
    return types;
}

void ZKHMMarkState::setType(EKHMMarkType type)
{
    _type = type;
    _movable = !getAutoPositionTypes().contains(type);
}

} // namespace KHM
} // namespace ZChart
