#pragma once

#include "core/common/ZAssert.h"

#include <QPointF>

namespace ZChart {
namespace Abstract {

// Where a mark's data comes from: the live scan or one stored trace. What
// every family's sources share: the view and the mark, and the chart point
// of the mark's series as the view draws it.
template <typename Mark, typename View>
class TMarkSource {
public:
    explicit TMarkSource(Mark* target_mark)
        : _target_mark(target_mark)
    {
        Z_ASSERT_PTR(_target_mark);
        _chart_view = _target_mark ? qobject_cast<View*>(_target_mark->parent()) : nullptr;
        Z_ASSERT_PTR(_chart_view);
    }
    virtual ~TMarkSource() = default;
    TMarkSource(const TMarkSource&) = delete;
    TMarkSource& operator=(const TMarkSource&) = delete;

    // The point of the mark's series as the view draws it, either source.
    virtual QPointF chartPointAt(int index) const;

protected:
    View* _chart_view = nullptr;
    Mark* _target_mark = nullptr;
};

template <typename Mark, typename View>
QPointF TMarkSource<Mark, View>::chartPointAt(int index) const
{
    return _chart_view ? _chart_view->chartPointAt(_target_mark->state()->getSeriesIndex(), index) : QPointF();
}

} // namespace Abstract
} // namespace ZChart
