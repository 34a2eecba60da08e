#pragma once

#include "charts/JNX/AJNXMarkProcess.h"
#include "charts/abstract/TMarkProcessDTF.h"

namespace ZChart {
namespace JNX {
namespace MarkProcess {

// Read-outs of a mark's chart point on the distance-to-fault axis.
class SJNXMarkProcessDTF : public Abstract::TMarkProcessDTF<AJNXMarkProcess> {
public:
    explicit SJNXMarkProcessDTF(ZJNXMark* target_mark);
    ~SJNXMarkProcessDTF() override;
};

} // namespace MarkProcess
} // namespace JNX

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkProcessDTF<JNX::AJNXMarkProcess>;
}
} // namespace ZChart
