#pragma once

#include "core/services/abstract/su/AVnaStTransform_2_7_293.h"

namespace ZCore {
namespace WBQ {
namespace SU {

// 2.7.293 to the running version: checks the profile is a two-port one,
// records its device class and adds the reference-resistance keys.
class WBQStTransform_2_7_293 : public ZCore::Abstract::SU::AVnaStTransform_2_7_293 {
public:
    WBQStTransform_2_7_293();
    ~WBQStTransform_2_7_293() override;

    qint16 transform(ZSettings* settings) override;
};

} // namespace SU
} // namespace WBQ
} // namespace ZCore
