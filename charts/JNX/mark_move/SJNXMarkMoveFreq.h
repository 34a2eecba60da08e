#pragma once

#include "charts/JNX/AJNXMarkMove.h"
#include "charts/abstract/TMarkMoveFreq.h"

namespace ZChart {
namespace JNX {
namespace MarkMove {

// Along the frequency axis (MHz) of the mark's source.
class SJNXMarkMoveFreq : public Abstract::TMarkMoveFreq<AJNXMarkMove> {
public:
    explicit SJNXMarkMoveFreq(ZJNXMark* target_mark);
    ~SJNXMarkMoveFreq() override;
};

} // namespace MarkMove
} // namespace JNX

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkMoveFreq<JNX::AJNXMarkMove>;
}
} // namespace ZChart
