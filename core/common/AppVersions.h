#pragma once

#include "core/common/TVersion.h"

namespace ZCore {
namespace AppVersions {

// The running program version; what a saved profile's app_ver holds.
const TVersion& appVersion();

// Program versions at which the settings profiles changed shape.
const TVersion& v2_6_208();
const TVersion& v2_7_293();
const TVersion& v2_8_209();
const TVersion& v2_9_82();

// Parsed from the empty text, so it is the failed version, above every real
// one. A settings transform aimed at it leads to the running version.
const TVersion& latest();

} // namespace AppVersions
} // namespace ZCore
