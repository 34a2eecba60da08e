#pragma once

#include "core/services/abstract/su/AStTransform.h"

namespace ZCore {
namespace Default {
namespace SU {

// 2.6.208 to 2.7.293: the profile shape did not change, only its version.
class DefStTransform_2_6_208 : public ZCore::Abstract::SU::AStTransform {
public:
    DefStTransform_2_6_208();
    ~DefStTransform_2_6_208() override;

    qint16 transform(ZSettings* settings) override;
};

} // namespace SU
} // namespace Default
} // namespace ZCore
