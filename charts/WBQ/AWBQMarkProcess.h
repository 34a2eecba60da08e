#pragma once

#include "charts/abstract/TMarkProcess.h"
#include "core/common/TScanPoint.h"

#include <QString>

namespace ZChart {
namespace WBQ {

class WBQDataMarkProcessor;
class ZWBQChartView;
class ZWBQMark;

namespace MarkProcess {
// The read-out of a mark without data.
QString noValueText();
}

// A WBQ mark's read-out, its delta read-out against the reference mark and
// its lines in the marks table, on the view's scan channel.
class AWBQMarkProcess : public Abstract::TMarkProcess<ZWBQMark, ZWBQChartView, WBQDataMarkProcessor> {
public:
    explicit AWBQMarkProcess(ZWBQMark* target_mark);
    ~AWBQMarkProcess() override;

    static QString noValue() { return MarkProcess::noValueText(); }

protected:
    // Whether the mark's source has a point of the view's channel at the
    // mark's frequency index; the point goes to point when given.
    bool pointOf(const ZWBQMark& mark, ZData::TScanPoint* point) const;
};

} // namespace WBQ

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkProcess<WBQ::ZWBQMark, WBQ::ZWBQChartView, WBQ::WBQDataMarkProcessor>;
}
} // namespace ZChart
