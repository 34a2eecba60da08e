#pragma once

#include "charts/JNX/AJNXMarkMove.h"
#include "charts/abstract/TMarkMoveDTF.h"

namespace ZChart {
namespace JNX {
namespace MarkMove {

// Along the distance-to-fault axis, in the DTF domain's unit.
class SJNXMarkMoveDTF : public Abstract::TMarkMoveDTF<AJNXMarkMove> {
public:
    explicit SJNXMarkMoveDTF(ZJNXMark* target_mark);
    ~SJNXMarkMoveDTF() override;
};

} // namespace MarkMove
} // namespace JNX

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkMoveDTF<JNX::AJNXMarkMove>;
}
} // namespace ZChart
