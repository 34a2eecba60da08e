#pragma once

#include "charts/abstract/TMarkMove.h"
#include "core/common/TScanPoint.h"

namespace ZChart {
namespace JNX {

class ZJNXChartView;
class ZJNXMark;

// Keeps a JNX mark on one point of its series along one x axis.
class AJNXMarkMove : public Abstract::TMarkMove<ZJNXMark, ZJNXChartView> {
public:
    explicit AJNXMarkMove(ZJNXMark* target_mark);
    ~AJNXMarkMove() override;

protected:
    ZData::TScanPoint sourcePointAt(int index) const;
    // Whether the mark's source holds that point yet.
    bool sourceHasPoint(int index) const;
};

} // namespace JNX

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkMove<JNX::ZJNXMark, JNX::ZJNXChartView>;
}
} // namespace ZChart
