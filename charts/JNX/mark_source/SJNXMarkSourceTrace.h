#pragma once

#include "charts/JNX/AJNXMarkSource.h"

#include <QPointer>

namespace ZData {
namespace JNX {
namespace TrM {
class JNXTraceData;
}
}
}

namespace ZChart {
namespace JNX {
namespace MarkSource {

// One stored trace of the traces store: the one at the mark's series index
// minus one when the source was made. Guarded: once the store deletes the
// trace the source reads as empty.
class SJNXMarkSourceTrace : public AJNXMarkSource {
public:
    explicit SJNXMarkSourceTrace(ZJNXMark* target_mark);

    ZData::TScanPoint scanPointAt(int index) const override;
    bool hasPoint(int index) const override;
    double startValue() const override;
    double stopValue() const override;
    double spanValue() const override;
    quint32 pointCount() const override;

private:
    QPointer<ZData::JNX::TrM::JNXTraceData> _trace_data;
};

} // namespace MarkSource
} // namespace JNX
} // namespace ZChart
