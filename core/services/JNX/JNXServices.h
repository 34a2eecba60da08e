#pragma once

#include "core/configurator/TClassServices.h"

namespace ZData {
namespace JNX {

// The services the JNX device class runs with.
ZCore::TClassServices classServices();

} // namespace JNX
} // namespace ZData
