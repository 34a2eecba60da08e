#pragma once

#include "core/common/EDeviceOptions.h"

namespace ZData {
namespace DP {

// Outcome of parsing one device option: which option was filled, and
// whether it was. The option is meaningful only when ok is true.
struct DPResult {
    EDeviceOptions option = EDeviceOptions(0);
    bool ok = false;
};

} // namespace DP
} // namespace ZData
