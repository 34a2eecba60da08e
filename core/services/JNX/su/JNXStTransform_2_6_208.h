#pragma once

#include "core/services/abstract/su/AStTransform.h"

namespace ZCore {
namespace JNX {
namespace SU {

// 2.6.208 to 2.7.293: the profile shape did not change, only its version.
class JNXStTransform_2_6_208 : public ZCore::Abstract::SU::AStTransform {
public:
    JNXStTransform_2_6_208();
    ~JNXStTransform_2_6_208() override;

    qint16 transform(ZSettings* settings) override;
};

} // namespace SU
} // namespace JNX
} // namespace ZCore
