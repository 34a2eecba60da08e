#pragma once

#include "core/services/abstract/su/AStTransform.h"

namespace ZCore {
namespace Default {
namespace SU {

// 2.7.293 to the running version: records the device class the profile belongs to.
class DefStTransform_2_7_293 : public ZCore::Abstract::SU::AStTransform {
public:
    DefStTransform_2_7_293();
    ~DefStTransform_2_7_293() override;

    qint16 transform(ZSettings* settings) override;
};

} // namespace SU
} // namespace Default
} // namespace ZCore
