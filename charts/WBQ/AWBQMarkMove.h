#pragma once

#include "charts/abstract/TMarkMove.h"
#include "core/common/TScanPoint.h"

namespace ZChart {
namespace WBQ {

class ZWBQChartView;
class ZWBQMark;

// Keeps a WBQ mark on one point of its series along one x axis; the
// view's scan channel picks the scan point of the mark's source.
class AWBQMarkMove : public Abstract::TMarkMove<ZWBQMark, ZWBQChartView> {
public:
    explicit AWBQMarkMove(ZWBQMark* target_mark);
    ~AWBQMarkMove() override;

protected:
    ZData::TScanPoint sourcePointAt(int index) const;
    // Whether the mark's source holds that point yet.
    bool sourceHasPoint(int index) const;
};

} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkMove<WBQ::ZWBQMark, WBQ::ZWBQChartView>;
}
} // namespace ZChart
