#pragma once

#include "core/services/abstract/pipeline/AScanRefResistStep.h"

namespace ZData {
namespace JNX {

class SJNXDataScan;

namespace DS {

// The reference resistance step over the JNX data scan's value.
class JNXPSRefResist : public ZData::Abstract::AScanRefResistStep {
public:
    // Takes the JNX data scan from the JNX preset.
    JNXPSRefResist();
    ~JNXPSRefResist() override;

protected:
    bool readOhms(quint16& ohms) const override;

private:
    SJNXDataScan* _jnx_ds = nullptr;
};

} // namespace DS
} // namespace JNX
} // namespace ZData
