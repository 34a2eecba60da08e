#pragma once

#include "core/common/ZAssert.h"

namespace ZChart {
namespace Abstract {

// A mark's read-out, its delta read-out against the reference mark and its
// lines in the marks table, through the view's data-mark processor. Mark,
// View and Processor are the family's mark, chart view and data-mark
// processor.
template <typename Mark, typename View, typename Processor>
class TMarkProcess {
public:
    using MarkType = Mark;
    using ViewType = View;

    explicit TMarkProcess(Mark* target_mark)
        : _target_mark(target_mark)
    {
        Z_ASSERT_PTR(_target_mark);
        _chart_view = _target_mark ? qobject_cast<View*>(_target_mark->parent()) : nullptr;
        Z_ASSERT_PTR(_chart_view);
        _mark_processor = _chart_view ? _chart_view->getDataMarkProcessor() : nullptr;
        Z_ASSERT_PTR(_mark_processor);
    }
    virtual ~TMarkProcess() = default;
    TMarkProcess(const TMarkProcess&) = delete;
    TMarkProcess& operator=(const TMarkProcess&) = delete;

    virtual void updateReferenceOffset() = 0;
    virtual QString readout() const = 0;
    virtual QString deltaReadout() const = 0;
    virtual QString tableLine() const = 0;

protected:
    View* _chart_view = nullptr;
    Mark* _target_mark = nullptr;
    Processor* _mark_processor = nullptr;
};

} // namespace Abstract
} // namespace ZChart
