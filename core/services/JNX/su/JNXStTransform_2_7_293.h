#pragma once

#include "core/services/abstract/su/AVnaStTransform_2_7_293.h"

namespace ZCore {
namespace JNX {
namespace SU {

// 2.7.293 to the running version: checks the profile is a reflectometer one,
// records its device class and adds the reference-resistance keys.
class JNXStTransform_2_7_293 : public ZCore::Abstract::SU::AVnaStTransform_2_7_293 {
public:
    JNXStTransform_2_7_293();
    ~JNXStTransform_2_7_293() override;

    qint16 transform(ZSettings* settings) override;

protected:
    void reportMissingChart() override;
};

} // namespace SU
} // namespace JNX
} // namespace ZCore
