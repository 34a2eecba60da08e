#pragma once

#include "charts/abstract/TMarkSource.h"
#include "core/common/TScanPoint.h"

namespace ZData {
namespace JNX {
class SJNXDataScan;
}
}

namespace ZChart {
namespace JNX {

class ZJNXChartView;
class ZJNXMark;

// Where a JNX mark's data comes from: the live scan or one stored trace.
// Values are in MHz; an index below 0 reads as point 0.
class AJNXMarkSource : public Abstract::TMarkSource<ZJNXMark, ZJNXChartView> {
public:
    explicit AJNXMarkSource(ZJNXMark* target_mark);
    ~AJNXMarkSource() override;

    virtual ZData::TScanPoint scanPointAt(int index) const = 0;
    virtual bool hasPoint(int index) const = 0;
    virtual double startValue() const = 0;
    virtual double stopValue() const = 0;
    virtual double spanValue() const = 0;
    virtual quint32 pointCount() const = 0;

protected:
    ZData::JNX::SJNXDataScan* _jnx_ds = nullptr;
};

} // namespace JNX

namespace Abstract {
extern template class TMarkSource<JNX::ZJNXMark, JNX::ZJNXChartView>;
}
} // namespace ZChart
