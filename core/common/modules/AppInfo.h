#pragma once

#include <QString>

namespace ZCore {
namespace UtilityModules {
namespace Generics {

// Application and platform facts, one per line, for bug reports.
QString logAppInfo();

} // namespace Generics
} // namespace UtilityModules
} // namespace ZCore
