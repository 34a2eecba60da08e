#pragma once

#include "core/configurator/TClassServices.h"

namespace ZData {
namespace NullImpl {

// The services of a class with no family of its own (DEFAULT, MYB): null
// services and the default settings upgrader.
ZCore::TClassServices defaultClassServices();

} // namespace NullImpl
} // namespace ZData
