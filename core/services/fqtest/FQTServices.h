#pragma once

#include "core/configurator/TClassServices.h"

namespace ZData {
namespace FQT {

// The services the FQT device class runs with: its own data scan, null
// services otherwise, and a settings upgrader that never upgrades.
ZCore::TClassServices classServices();

} // namespace FQT
} // namespace ZData
