#pragma once

#include "charts/JNX/AJNXMarkProcess.h"
#include "charts/abstract/TMarkProcessFreq.h"

namespace ZChart {
namespace JNX {
namespace MarkProcess {

// Read-outs of the scan point under a mark on a frequency axis.
class SJNXMarkProcessFreq : public Abstract::TMarkProcessFreq<AJNXMarkProcess> {
public:
    explicit SJNXMarkProcessFreq(ZJNXMark* target_mark);
    ~SJNXMarkProcessFreq() override;
};

} // namespace MarkProcess
} // namespace JNX

// Built once, in the source, where every class it uses is known.
namespace Abstract {
extern template class TMarkProcessFreq<JNX::AJNXMarkProcess>;
}
} // namespace ZChart
