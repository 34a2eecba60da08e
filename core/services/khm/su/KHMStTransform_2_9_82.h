#pragma once

#include "core/services/abstract/su/AStTransform.h"

namespace ZCore {
namespace KHM {
namespace SU {

// 2.9.82 to the running version: only the version stamp changes.
class KHMStTransform_2_9_82 : public ZCore::Abstract::SU::AStTransform {
public:
    KHMStTransform_2_9_82();
    ~KHMStTransform_2_9_82() override;

    qint16 transform(ZSettings* settings) override;
};

} // namespace SU
} // namespace KHM
} // namespace ZCore
