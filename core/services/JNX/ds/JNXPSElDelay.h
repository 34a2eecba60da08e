#pragma once

#include "core/services/abstract/pipeline/AScanElDelayStep.h"

namespace ZData {
namespace JNX {

class SJNXDataScan;

namespace DS {

// The electrical delay step over the JNX data scan's value.
class JNXPSElDelay : public ZData::Abstract::AScanElDelayStep {
public:
    // Takes the JNX data scan from the JNX preset.
    JNXPSElDelay();
    ~JNXPSElDelay() override;

protected:
    bool readDelay(qint32& picoseconds) const override;

private:
    SJNXDataScan* _jnx_ds = nullptr;
};

} // namespace DS
} // namespace JNX
} // namespace ZData
