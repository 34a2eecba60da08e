#pragma once

#include "charts/abstract/TMarkProcess.h"
#include "core/common/TScanPoint.h"

#include <QString>

namespace ZChart {
namespace JNX {

class JNXDataMarkProcessor;
class ZJNXChartView;
class ZJNXMark;

// A JNX mark's read-out, its delta read-out against the reference mark and
// its lines in the marks table.
class AJNXMarkProcess : public Abstract::TMarkProcess<ZJNXMark, ZJNXChartView, JNXDataMarkProcessor> {
public:
    explicit AJNXMarkProcess(ZJNXMark* target_mark);
    ~AJNXMarkProcess() override;

    // The read-out of a mark without data.
    static QString noValue();

protected:
    // Whether the mark's source has a point at the mark's frequency index;
    // the point goes to point when given.
    bool pointOf(const ZJNXMark& mark, ZData::TScanPoint* point) const;
};

} // namespace JNX

namespace Abstract {
extern template class TMarkProcess<JNX::ZJNXMark, JNX::ZJNXChartView, JNX::JNXDataMarkProcessor>;
}
} // namespace ZChart
