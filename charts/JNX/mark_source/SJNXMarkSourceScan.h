#pragma once

#include "charts/JNX/AJNXMarkSource.h"

namespace ZChart {
namespace JNX {
namespace MarkSource {

// The live scan: the whole sweep's range, received or not.
class SJNXMarkSourceScan : public AJNXMarkSource {
public:
    explicit SJNXMarkSourceScan(ZJNXMark* target_mark);

    ZData::TScanPoint scanPointAt(int index) const override;
    bool hasPoint(int index) const override;
    double startValue() const override;
    double stopValue() const override;
    double spanValue() const override;
    quint32 pointCount() const override;
};

} // namespace MarkSource
} // namespace JNX
} // namespace ZChart
