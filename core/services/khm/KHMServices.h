#pragma once

#include "core/configurator/TClassServices.h"

namespace ZData {
namespace KHM {

// The services the KHM device class runs with.
ZCore::TClassServices classServices();

} // namespace KHM
} // namespace ZData
